// JPEG and GIF test files through libjpeg-turbo's and giflib's encoders.
#include "JpegGifFiles.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>

namespace testimages
{

namespace
{
// Builds JPEG and GIF files in memory from raw samples or palette indices. Both JPEG makers end in
// Compress, which checks the sample count, takes libjpeg through its fixed order of calls and
// copies the result out of the library's buffer. MakeGif gets its colour tables from MakeMap and
// has giflib write through WriteToVector into the vector it returns. Wrong sample counts and a
// failed EGifOpen throw.
std::vector<uint8_t> Compress(uint32_t w, uint32_t h, int components, const std::vector<uint8_t>& samples,
                              int quality, bool progressive, const std::vector<jpeg_scan_info>& scans)
{
    if (samples.size() != size_t(w) * h * components)
        throw std::invalid_argument("MakeJpeg: sample count");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // Must be set before jpeg_create_compress, which can already report errors. This standard
    // handler ends the program on a fatal one.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    // A script given by the caller replaces the scans chosen above. libjpeg keeps only the
    // pointer, so scans must live until compression is finished.
    if (!scans.empty())
    {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<uint8_t*>(samples.data()) + size_t(cinfo.next_scanline) * w * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress. libjpeg allocates it with
    // malloc and leaves it to the caller, hence the free below.
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

int WriteToVector(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    // Any count other than n would tell giflib that the write failed.
    return n;
}

ColorMapObject* MakeMap(const std::vector<uint8_t>& rgb)
{
    int count = 2;
    // GIF colour tables hold a power of two of entries. Five colours are 15 bytes, so count goes
    // 2, 4, 8 and the last three entries are black.
    while (size_t(count) * 3 < rgb.size())
        count *= 2;
    ColorMapObject* map = GifMakeMapObject(count, nullptr);
    for (int i = 0; i < count; ++i)
    {
        const size_t at = size_t(i) * 3;
        map->Colors[i] = at + 2 < rgb.size() ? GifColorType{rgb[at], rgb[at + 1], rgb[at + 2]} : GifColorType{0, 0, 0};
    }
    return map;
}
} // namespace

std::vector<uint8_t> MakeJpeg(uint32_t w, uint32_t h, int components, const std::vector<uint8_t>& samples,
                              const JpegOptions& options)
{
    return Compress(w, h, components, samples, options.quality, options.progressive, {});
}

std::vector<uint8_t> MakeManyScanJpeg(uint32_t w, uint32_t h)
{
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    // Each of the 63 AC coefficients gets a first scan without its low 9 bits and nine more that
    // add one bit each. With the DC scan that makes 1 + 63 * 10 = 631 scans.
    for (int k = 1; k < 64; ++k)
    {
        scans.push_back({1, {0}, k, k, 0, 9});
        for (int bit = 9; bit >= 1; --bit)
            scans.push_back({1, {0}, k, k, bit, bit - 1});
    }
    std::vector<uint8_t> samples(size_t(w) * h);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i * 7);
    return Compress(w, h, 1, samples, 95, false, scans);
}

std::vector<uint8_t> MakeGif(uint32_t w, uint32_t h, const std::vector<uint8_t>& palette,
                             const std::vector<GifFrame>& frames, bool trailer)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, &WriteToVector, &error);
    if (!gif)
        throw std::runtime_error("MakeGif: EGifOpen");
    // Graphics control extensions belong to GIF89a, so the version is set before anything is
    // written.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = MakeMap(palette);
    EGifPutScreenDesc(gif, int(w), int(h), 8, 0, global);
    GifFreeMapObject(global);
    for (const GifFrame& f : frames)
    {
        // The extension applies to the image that follows, so it goes before the image descriptor.
        // A negative transparent index means none.
        if (f.disposal != 0 || f.transparent >= 0)
        {
            GraphicsControlBlock gcb = {f.disposal, false, 0, f.transparent};
            GifByteType ext[4];
            const size_t len = EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
        }
        ColorMapObject* local = f.palette.empty() ? nullptr : MakeMap(f.palette);
        // giflib's encoder drops the last frame's own table without freeing it when the next
        // frame has none.
        if (!local && gif->Image.ColorMap)
        {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        EGifPutImageDesc(gif, int(f.left), int(f.top), int(f.width), int(f.height), f.interlaced, local);
        if (local)
            GifFreeMapObject(local);
        std::vector<uint32_t> rows;
        if (f.interlaced)
        {
            // giflib writes lines in the order it is given them, so interlacing is done here: a
            // height of 10 gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            const uint32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (uint32_t y = start[pass]; y < f.height; y += step[pass])
                    rows.push_back(y);
        }
        else
            for (uint32_t y = 0; y < f.height; ++y)
                rows.push_back(y);
        for (uint32_t y : rows)
        {
            // EGifPutLine takes a writable line, so each row is copied out of the const frame.
            std::vector<GifPixelType> line(f.indices.begin() + size_t(y) * f.width,
                                           f.indices.begin() + size_t(y + 1) * f.width);
            EGifPutLine(gif, line.data(), int(f.width));
        }
    }
    EGifCloseFile(gif, &error);
    // Closing the file writes the trailer byte ';', so it can be taken off only after that.
    if (!trailer && !out.empty() && out.back() == ';')
        out.pop_back();
    return out;
}

} // namespace testimages
