// JPEG and GIF test files through libjpeg-turbo's and giflib's encoders.
#include "JpegGifFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>

namespace testimages
{

namespace
{
// Every libjpeg-turbo file goes through here. The standard error handler prints its message and
// ends the process, so an encoder failure never comes back to the caller; only a wrong sample
// count is thrown.
std::vector<uint8_t> Compress(uint32_t w, uint32_t h, int components, const std::vector<uint8_t>& samples,
                              int quality, bool progressive, const std::vector<jpeg_scan_info>& scans)
{
    // The row loop below steps through samples by w * components with no further check, so the
    // count must match exactly. The size_t cast keeps the product from wrapping at 32 bits.
    if (samples.size() != size_t(w) * h * components)
        throw std::invalid_argument("MakeJpeg: sample count");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Starting from null and 0 makes jpeg_mem_dest allocate the output with malloc and grow it as
    // needed. Both variables are final only after jpeg_finish_compress, and the buffer is ours to
    // free.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    // The colour space has to be set before jpeg_set_defaults, which picks the file's components
    // and sampling from it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    // A given script replaces the default scans and decides by itself whether the file is
    // progressive. It is set after jpeg_set_defaults, which would clear it, and the library keeps
    // only the pointer, so scans must live until the compression is finished.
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
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// giflib's output callback: UserData is the vector given to EGifOpen, and any return other than n
// would count as a failed write.
int WriteToVector(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

void PutSegment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& payload)
{
    // The length field counts its own two bytes but not the marker, high byte first: a payload of
    // 65 bytes is written as 00 43.
    const size_t length = payload.size() + 2;
    out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
    out.insert(out.end(), payload.begin(), payload.end());
}

// Entropy-coded bits, most significant first, with a 0 stuffed after each 0xFF byte; a scan
// ends padded with ones.
class ScanBits
{
public:
    explicit ScanBits(std::vector<uint8_t>& out) : m_out(out) {}
    void Put(uint32_t value, int count)
    {
        // Bits of value above count are ignored, and a count of 0 writes nothing, which a run of
        // one block relies on.
        for (int i = count - 1; i >= 0; --i)
            Bit((value >> i) & 1);
    }
    void Finish()
    {
        // Does nothing on a byte boundary; otherwise pads through Bit, so a last byte that comes
        // out as 0xFF is stuffed too.
        while (m_used)
            Bit(1);
    }

private:
    void Bit(uint32_t bit)
    {
        m_byte = uint8_t((m_byte << 1) | bit);
        if (++m_used < 8)
            return;
        m_out.push_back(m_byte);
        if (m_byte == 0xFF)
            m_out.push_back(0);
        m_byte = 0;
        m_used = 0;
    }
    std::vector<uint8_t>& m_out;
    uint8_t m_byte = 0;
    int m_used = 0;
};

// LZW codes, least significant bit first.
class CodeBits
{
public:
    void Put(uint32_t code, int bits)
    {
        // At most 7 bits wait here between calls and a code has at most 12, so 32 bits are enough.
        // Codes 4, 0 and 6 at three bits each give 0x184: byte 0x84 goes out and one bit stays.
        m_acc |= code << m_count;
        m_count += bits;
        for (; m_count >= 8; m_count -= 8, m_acc >>= 8)
            m_bytes.push_back(uint8_t(m_acc));
    }
    std::vector<uint8_t> Finish()
    {
        if (m_count > 0)
            m_bytes.push_back(uint8_t(m_acc));
        return m_bytes;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_acc = 0;
    int m_count = 0;
};

// The LZW data of count pixels of index 0, with a minimum code size of 2. After a clear code
// the n-th code can stand for n zeros (the entry the decoder is making from the code before);
// the table is cleared again well before it fills.
std::vector<uint8_t> ZeroRunCodes(uint64_t count)
{
    // Both follow from the minimum code size of 2: colours take codes 0 to 3, then come clear and
    // end, and the first table entry is 6.
    constexpr uint32_t kClear = 4, kEnd = 5;
    CodeBits out;
    int bits = 3;
    uint32_t next = kEnd + 1, limit = 8, sinceClear = 0;
    // The code size grows as giflib's decoder grows it: after a code that takes the next entry
    // past the current size.
    auto put = [&](uint32_t code) {
        out.Put(code, bits);
        if (next < 4097 && ++next > limit && bits < 12)
        {
            limit <<= 1;
            ++bits;
        }
    };
    auto clear = [&] {
        // The clear code itself still goes out at the old width, since the decoder resets only
        // after reading it.
        put(kClear);
        bits = 3, next = kEnd + 1, limit = 8, sinceClear = 0;
    };
    clear();
    while (count > 0)
    {
        // The last run may be shorter than the longest one possible and then uses an older entry:
        // 5 pixels become runs of 1, 2 and 2, codes 0, 6 and 6.
        const uint64_t run = std::min<uint64_t>(count, sinceClear + 1);
        // A single zero is the colour code 0; a run of n from 2 up is entry n + 4. After a clear,
        // codes 0, 6 and 7 take three bits and 8 is the first to take four.
        put(run == 1 ? 0 : uint32_t(run) + 4);
        count -= run;
        // By then the highest code used is 4004, below the 4096 that twelve bits can hold, and
        // 4000 codes have covered 8,002,000 pixels. No clear is written when no pixels are left.
        if (++sinceClear == 4000 && count > 0)
            clear();
    }
    put(kEnd);
    return out.Finish();
}

ColorMapObject* MakeMap(const std::vector<uint8_t>& rgb)
{
    // giflib accepts only powers of two as a table size. Three colours (9 bytes) give a table of 4
    // whose last entry is black. The caller frees the map.
    int count = 2;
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

// The empty JPEG of MakeEmptyProgressiveJpeg; scans 0 makes it baseline.
std::vector<uint8_t> MakeEmptyJpeg(uint32_t w, uint32_t h, int components, int scans)
{
    // The upper limit is one DC scan plus ten scans for each of the 63 AC coefficients.
    if ((components != 1 && components != 3) || scans < 0 || scans > 1 + 63 * 10)
        throw std::invalid_argument("MakeEmptyJpeg: components or scans");
    const bool progressive = scans > 0;
    std::vector<uint8_t> out = {0xFF, 0xD8};
    std::vector<uint8_t> quant = {0};
    quant.resize(1 + 64, 1);
    PutSegment(out, 0xDB, quant);
    std::vector<uint8_t> frame = {8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), uint8_t(components)};
    // With three components the first is sampled 2x2 and the others 1x1, which is 4:2:0. All use
    // quantisation table 0.
    for (int c = 0; c < components; ++c)
        frame.insert(frame.end(), {uint8_t(c + 1), uint8_t(c == 0 && components == 3 ? 0x22 : 0x11), 0});
    PutSegment(out, progressive ? 0xC2 : 0xC0, frame);
    // DC: one code, '0', for a difference of nothing. AC: fifteen codes of four bits, code r
    // for an end-of-band run of 2^r blocks and more, its r extra bits after it.
    std::vector<uint8_t> dc = {0x00, 1};
    dc.resize(1 + 16, 0);
    dc.push_back(0);
    PutSegment(out, 0xC4, dc);
    std::vector<uint8_t> ac = {0x10, 0, 0, 0, 15};
    ac.resize(1 + 16, 0);
    // Stopping at 14 leaves the code 1111 unused, as JPEG forbids a code of all ones. Codes are
    // handed out in order, so symbol r << 4 gets the four-bit code r.
    for (uint8_t r = 0; r < 15; ++r)
        ac.push_back(uint8_t(r << 4));
    PutSegment(out, 0xC4, ac);

    // The DC scan: every block of every component, in MCU order, at one bit each; in a
    // baseline file each block's end of band follows, code 0000.
    std::vector<uint8_t> sos = {uint8_t(components)};
    for (int c = 0; c < components; ++c)
        sos.insert(sos.end(), {uint8_t(c + 1), 0x00});
    sos.insert(sos.end(), {0, uint8_t(progressive ? 0 : 63), 0});
    PutSegment(out, 0xDA, sos);
    const uint64_t lumaBlocks = uint64_t((w + 7) / 8) * ((h + 7) / 8);
    // An interleaved scan pads to whole 16 x 16 units of four luma and two chroma blocks, while a
    // scan of one component covers just its own blocks. At 17 x 9 that is 12 blocks here but 6 in
    // lumaBlocks.
    const uint64_t blocks = components == 1 ? lumaBlocks : uint64_t((w + 15) / 16) * ((h + 15) / 16) * 6;
    {
        ScanBits bits(out);
        for (uint64_t i = 0; i < blocks; ++i)
            bits.Put(0, progressive ? 1 : 5);
        bits.Finish();
    }

    // AC scans of the first component: coefficient k first at point 9, then refined bit by bit.
    for (int scan = 1; scan < scans; ++scan)
    {
        // Ten scans per coefficient: scan 1 is k = 1 with ah 0 and al 9, scan 2 refines from 9 to
        // 8, scan 10 ends at 0, and scan 14 is k = 2 from 7 to 6.
        const int k = 1 + (scan - 1) / 10;
        const int step = (scan - 1) % 10;
        const int ah = step == 0 ? 0 : 10 - step;
        const int al = step == 0 ? 9 : ah - 1;
        PutSegment(out, 0xDA, {1, 1, 0x00, uint8_t(k), uint8_t(k), uint8_t(ah << 4 | al)});
        ScanBits bits(out);
        for (uint64_t left = lumaBlocks; left > 0;)
        {
            // The longest run the table can express: r = 14 gives 16384 plus 14 extra bits, up to
            // 32767.
            const uint32_t run = uint32_t(std::min<uint64_t>(left, 32767));
            int r = 0;
            while ((run >> (r + 1)) != 0)
                ++r;
            // r is the run's highest set bit and the extra bits hold the rest: a run of 6 is code
            // 0010, then 10. Refinement scans need no correction bits because no coefficient ever
            // became nonzero.
            bits.Put(uint32_t(r), 4);
            bits.Put(run - (1u << r), r);
            left -= run;
        }
        bits.Finish();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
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
    for (int k = 1; k < 64; ++k)
    {
        // Script fields are component count, component indices, first and last coefficient, then
        // the previous and new bit position. Each refinement must start where the scan before it
        // stopped.
        scans.push_back({1, {0}, k, k, 0, 9});
        for (int bit = 9; bit >= 1; --bit)
            scans.push_back({1, {0}, k, k, bit, bit - 1});
    }
    std::vector<uint8_t> samples(size_t(w) * h);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i * 7);
    return Compress(w, h, 1, samples, 95, false, scans);
}

std::vector<uint8_t> MakeEmptyProgressiveJpeg(uint32_t w, uint32_t h, int components, int scans)
{
    if (scans < 1)
        throw std::invalid_argument("MakeEmptyProgressiveJpeg: scans");
    return MakeEmptyJpeg(w, h, components, scans);
}

std::vector<uint8_t> MakeEmptyBaselineJpeg(uint32_t w, uint32_t h, int components)
{
    return MakeEmptyJpeg(w, h, components, 0);
}

std::vector<uint8_t> MakeZeroRunGif(uint32_t w, uint32_t h, const std::vector<uint8_t>& palette,
                                    const std::vector<ZeroRunFrame>& frames)
{
    auto le16 = [](std::vector<uint8_t>& v, uint32_t x) {
        v.push_back(uint8_t(x));
        v.push_back(uint8_t(x >> 8));
    };
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    le16(out, w);
    le16(out, h);
    // The flag for a global table of two entries, then background index 0 and no aspect ratio.
    out.insert(out.end(), {0x80, 0, 0});
    for (size_t i = 0; i < 6; ++i)
        out.push_back(i < palette.size() ? palette[i] : 0);
    for (const ZeroRunFrame& f : frames)
    {
        out.push_back(',');
        le16(out, f.left);
        le16(out, f.top);
        le16(out, f.width);
        le16(out, f.height);
        out.push_back(f.interlaced ? 0x40 : 0x00);
        // The minimum code size that ZeroRunCodes assumes; the two must change together.
        out.push_back(2);
        // Interlacing changes only the flag above, since rows of equal pixels give the same codes
        // in any order.
        const std::vector<uint8_t> codes = ZeroRunCodes(uint64_t(f.width) * f.height);
        // GIF data travels in sub-blocks of 1 to 255 bytes, each led by its length; the zero byte
        // after the loop ends the chain.
        for (size_t at = 0; at < codes.size(); at += 255)
        {
            const size_t n = std::min<size_t>(255, codes.size() - at);
            out.push_back(uint8_t(n));
            out.insert(out.end(), codes.begin() + at, codes.begin() + at + n);
        }
        out.push_back(0);
    }
    out.push_back(';');
    return out;
}

std::vector<uint8_t> MakeGif(uint32_t w, uint32_t h, const std::vector<uint8_t>& palette,
                             const std::vector<GifFrame>& frames, bool trailer)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, &WriteToVector, &error);
    if (!gif)
        throw std::runtime_error("MakeGif: EGifOpen");
    // Must come before EGifPutScreenDesc, which writes the signature.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = MakeMap(palette);
    EGifPutScreenDesc(gif, int(w), int(h), 8, 0, global);
    GifFreeMapObject(global);
    for (const GifFrame& f : frames)
    {
        // A graphics control extension applies to the image that follows it, so it is written
        // before the descriptor.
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
        // The encoder writes lines in the order it gets them, so interlacing is done here: a frame
        // of height 8 goes out as rows 0, 4, 2, 6, 1, 3, 5, 7.
        std::vector<uint32_t> rows;
        if (f.interlaced)
        {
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
            // EGifPutLine wants a line it may modify, hence the copy. f.indices must hold width x
            // height entries.
            std::vector<GifPixelType> line(f.indices.begin() + size_t(y) * f.width,
                                           f.indices.begin() + size_t(y + 1) * f.width);
            EGifPutLine(gif, line.data(), int(f.width));
        }
    }
    EGifCloseFile(gif, &error);
    // Closing writes the trailer, so it can be taken off only afterwards.
    if (!trailer && !out.empty() && out.back() == ';')
        out.pop_back();
    return out;
}

} // namespace testimages
