// The texture kit's readers and mip builder on real files: formats become what Direct3D would
// sample, mip levels survive, and broken or hostile files are refused without a crash.
#include "image/TextureKit.h"

#include "../support/TestImages.h"
#include "../support/TgaBmpHdrFiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>

// The writers are declared by hand, so each signature has to match the linked stb_image_write
// functions; C linkage carries no parameter types, and the linker would not notice a difference.
// They return zero on failure, which is what the ASSERT_TRUE calls below test.
extern "C" int stbi_write_tga(const char* filename, int w, int h, int comp, const void* data);
extern "C" int stbi_write_hdr(const char* filename, int w, int h, int comp, const float* data);
extern "C" int stbi_write_jpg(const char* filename, int w, int h, int comp, const void* data, int quality);
extern "C" int stbi_write_bmp(const char* filename, int w, int h, int comp, const void* data);

using namespace DirectX;
using namespace testimages;

namespace
{

std::wstring Wide(const std::filesystem::path& p)
{
    // Paths here are ASCII; the Japanese case builds its own UTF-16 text.
    const std::string s = p.string();
    // Each byte becomes one wide character with no decoding. A three-byte UTF-8 character would
    // turn into three wrong units, so the scratch folder's own path must be ASCII too.
    return std::wstring(s.begin(), s.end());
}

// The reader chain the framework uses: the imaging component first, then DDS, TGA, HDR.
HRESULT LoadAny(const std::wstring& path, TexMetadata& md, ScratchImage& img)
{
    // A later reader runs only after the one before it has failed, and the result is that of the
    // last reader tried. For a file nobody accepts, that is the HDR reader's error, and all four
    // readers have then seen the same md and img.
    HRESULT hr = LoadFromWICFile(path.c_str(), WIC_FLAGS_ALL_FRAMES, &md, img);
    if (FAILED(hr))
        hr = LoadFromDDSFile(path.c_str(), DDS_FLAGS_NONE, &md, img);
    if (FAILED(hr))
        hr = LoadFromTGAFile(path.c_str(), &md, img);
    if (FAILED(hr))
        hr = LoadFromHDRFile(path.c_str(), &md, img);
    return hr;
}

// Loads the four bytes of a texel as they lie in memory, so on a little-endian machine red is the
// lowest byte: bytes 1, 2, 3, 255 give 0xFF030201. It fits 4-byte formats only, and x and y are
// not checked against the image.
uint32_t PixelAt(const Image& img, size_t x, size_t y)
{
    uint32_t v;
    // memcpy avoids an unaligned or aliasing read through a cast pointer. Rows are found by
    // rowPitch, not width * 4, so padded rows would also work.
    std::memcpy(&v, img.pixels + y * img.rowPitch + x * 4, 4);
    return v;
}

class TextureKitReaders : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so each test has its own ScratchFolder
    // object.
    ScratchFolder m_dir{"qm-texturekit"};
    // Writes the bytes under the scratch folder and returns the wide path the readers take. Loops
    // below pass the same name again for each case, so a path is meant to be loaded before the
    // next Put. The name must be ASCII because it goes through Wide.
    std::wstring Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        WriteFile(m_dir.Path() / name, bytes);
        return Wide(m_dir.Path() / name);
    }
};

TEST_F(TextureKitReaders, RgbaPngReadsAsOneLevelOfItsPixels)
{
    // Width and height differ so that swapped dimensions or a transposed image would show.
    const auto path = Put("rgba.png", MakeRgbaPng(5, 3));
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadFromWICFile(path.c_str(), WIC_FLAGS_ALL_FRAMES, &md, img), S_OK);
    EXPECT_EQ(md.width, 5u);
    EXPECT_EQ(md.height, 3u);
    EXPECT_EQ(md.mipLevels, 1u);
    EXPECT_EQ(md.arraySize, 1u);
    EXPECT_EQ(md.dimension, TEX_DIMENSION_TEXTURE2D);
    EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM);
    ASSERT_EQ(img.GetImageCount(), 1u);
    const Image& im = *img.GetImage(0, 0, 0);
    // Five texels of four bytes, with no padding at the end of the row.
    EXPECT_EQ(im.rowPitch, 20u);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(im, x, y), Texel(x, y)) << x << "," << y;
}

// Grey, palette and RGB images must show as they were drawn, so all become RGBA8.
struct PaletteCase
{
    const char* name;
    // The PNG colour type: 0 is grey, 2 RGB, 3 palette and 4 grey with alpha.
    uint8_t colorType;
    // The 8-bit samples of a single row of three texels, so the length is three times the channel
    // count.
    std::vector<uint8_t> rows;
    // Red, green, blue triples; empty for the types that are not indexed.
    std::vector<uint8_t> palette;
    // One value per texel in PixelAt's byte order. For the palette case, index 2 picks 70, 80, 90,
    // which is 0x46, 0x50, 0x5A, and an opaque alpha is added: 0xFF5A5046.
    std::vector<uint32_t> expected;
};

TEST_F(TextureKitReaders, GreyPaletteAndRgbBecomeRgba8)
{
    const std::vector<PaletteCase> cases = {
        {"grey", 0, {0x00, 0x80, 0xFF}, {}, {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"greyalpha", 4, {0x40, 0x10, 0x80, 0x20, 0xFF, 0x30}, {}, {0x10404040, 0x20808080, 0x30FFFFFF}},
        {"rgb", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {0xFF030201, 0xFF060504, 0xFF090807}},
        {"palette", 3, {2, 0, 1}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0xFF5A5046, 0xFF1E140A, 0xFF3C3228}},
    };
    for (const auto& c : cases)
    {
        const auto path = Put(std::string(c.name) + ".png", MakePng(3, 1, c.colorType, 8, c.rows, c.palette));
        TexMetadata md;
        ScratchImage img;
        // An assertion that fails here ends the whole test, so the later cases do not run; the
        // name in the message tells which case stopped it.
        ASSERT_EQ(LoadFromWICFile(path.c_str(), WIC_FLAGS_NONE, &md, img), S_OK) << c.name;
        EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM) << c.name;
        for (size_t x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), x, 0), c.expected[x]) << c.name << " texel " << x;
    }
}

TEST_F(TextureKitReaders, SixteenBitPngKeepsItsPrecision)
{
    // Big-endian samples in the file, native 16-bit channels in the image.
    const auto path = Put("deep.png", MakePng(1, 1, 6, 16, {0x12, 0x34, 0xAB, 0xCD, 0x00, 0x01, 0xFF, 0xFF}));
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadFromWICFile(path.c_str(), WIC_FLAGS_NONE, &md, img), S_OK);
    EXPECT_EQ(md.format, DXGI_FORMAT_R16G16B16A16_UNORM);
    uint16_t px[4];
    // One texel is four 16-bit channels, 8 bytes. The file's 0x12, 0x34 must arrive as 0x1234;
    // without the byte swap a little-endian machine would read 0x3412, and an 8-bit path would
    // lose the low byte.
    std::memcpy(px, img.GetImage(0, 0, 0)->pixels, 8);
    EXPECT_EQ(px[0], 0x1234);
    EXPECT_EQ(px[1], 0xABCD);
    EXPECT_EQ(px[2], 0x0001);
    EXPECT_EQ(px[3], 0xFFFF);
}

TEST_F(TextureKitReaders, OtherImagingFormatsTgaAndHdrRead)
{
    // Top row red and green, bottom row blue and white. Four different colours make a flipped or
    // mirrored image visible.
    const uint8_t rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(stbi_write_bmp((m_dir.Path() / "a.bmp").c_str(), 2, 2, 3, rgb));
    ASSERT_TRUE(stbi_write_jpg((m_dir.Path() / "a.jpg").c_str(), 2, 2, 3, rgb, 95));
    ASSERT_TRUE(stbi_write_tga((m_dir.Path() / "a.tga").c_str(), 2, 2, 3, rgb));
    // The file stores one exponent for the three channels of a texel, so the largest sets the
    // step. At 4.0 the step is 1/32, about 0.031: red's tolerance of 0.05 covers one step, and 0.5
    // falls exactly on 16 steps.
    const float hdr[2 * 2 * 3] = {4.0f, 0.5f, 0.25f, 1, 1, 1, 0, 0, 0, 2, 2, 2};
    ASSERT_TRUE(stbi_write_hdr((m_dir.Path() / "a.hdr").c_str(), 2, 2, 3, hdr));

    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadFromWICFile(Wide(m_dir.Path() / "a.bmp").c_str(), WIC_FLAGS_NONE, &md, img), S_OK);
    // BMP files usually store the bottom row first. If the rows were not turned over, this texel
    // would be white, not green.
    EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), 1, 0), 0xFF00FF00u);
    // Another encoder's JPEG reads as well (JPEG has its own tests below).
    ASSERT_EQ(LoadAny(Wide(m_dir.Path() / "a.jpg"), md, img), S_OK);
    // JPEG is lossy, so the size and format are checked but no texel values.
    EXPECT_EQ(md.width, 2u);
    EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM);

    // Targa is not an imaging-component format: the chain reaches the TGA reader.
    EXPECT_TRUE(FAILED(LoadFromWICFile(Wide(m_dir.Path() / "a.tga").c_str(), WIC_FLAGS_NONE, &md, img)));
    ASSERT_EQ(LoadFromTGAFile(Wide(m_dir.Path() / "a.tga").c_str(), &md, img), S_OK);
    EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), 0, 1), 0xFFFF0000u); // blue, red in the lowest byte

    // HDR keeps values above 1 in float texels; the LDR readers refuse it.
    EXPECT_TRUE(FAILED(LoadFromTGAFile(Wide(m_dir.Path() / "a.hdr").c_str(), &md, img)));
    ASSERT_EQ(LoadAny(Wide(m_dir.Path() / "a.hdr"), md, img), S_OK);
    EXPECT_EQ(md.format, DXGI_FORMAT_R32G32B32A32_FLOAT);
    float px[4];
    std::memcpy(px, img.GetImage(0, 0, 0)->pixels, sizeof(px));
    EXPECT_NEAR(px[0], 4.0f, 0.05f);
    EXPECT_NEAR(px[1], 0.5f, 0.01f);
    // The file format has no alpha channel; the reader fills in 1.
    EXPECT_EQ(px[3], 1.0f);
}

TEST_F(TextureKitReaders, DdsKeepsItsMipLevels)
{
    // RGBA8 4 x 2 with three levels: 4x2, 2x1, 1x1.
    auto file = MakeDdsHeader(4, 2, 3, kDdsRgba8);
    // The levels hold 8 + 2 + 1 = 11 texels, 44 bytes. Counting in threes ends at 129, below 256,
    // so no byte value repeats and a level read from the wrong offset cannot compare equal.
    std::vector<uint8_t> texels;
    for (int i = 0; i < (8 + 2 + 1) * 4; ++i)
        texels.push_back(uint8_t(i * 3));
    file.insert(file.end(), texels.begin(), texels.end());
    const auto path = Put("mips.dds", file);

    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadAny(path, md, img), S_OK);
    EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(md.mipLevels, 3u);
    ASSERT_EQ(img.GetImageCount(), 3u);
    EXPECT_EQ(img.GetImage(1, 0, 0)->width, 2u);
    EXPECT_EQ(img.GetImage(1, 0, 0)->height, 1u);
    EXPECT_EQ(img.GetImage(2, 0, 0)->width, 1u);
    // Level 0 takes 4 * 2 * 4 = 32 bytes, so level 1 starts at 32 and its two texels put level 2
    // at 40. Both levels are one row high, so a plain memcmp needs no care for row pitch.
    EXPECT_EQ(0, std::memcmp(img.GetImage(1, 0, 0)->pixels, texels.data() + 32, 8));
    EXPECT_EQ(0, std::memcmp(img.GetImage(2, 0, 0)->pixels, texels.data() + 40, 4));
}

TEST_F(TextureKitReaders, DdsBlockCompressedAndDx10AndBgr24)
{
    // BC1 8 x 8 with four levels: 4, 1, 1, 1 blocks of 8 bytes.
    auto bc1 = MakeDdsHeader(8, 8, 4, kDdsDxt1);
    // An 8 x 8 level is 2 x 2 blocks. The 4 x 4, 2 x 2 and 1 x 1 levels take one whole block each,
    // since a block is never split, which makes 56 bytes in all.
    bc1.resize(bc1.size() + (4 + 1 + 1 + 1) * 8, 0x5A);
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadFromDDSMemory(bc1.data(), bc1.size(), DDS_FLAGS_NONE, &md, img), S_OK);
    EXPECT_EQ(md.format, DXGI_FORMAT_BC1_UNORM);
    EXPECT_EQ(md.mipLevels, 4u);
    // For block formats the pitch counts a row of blocks, not of texels: two blocks of 8 bytes.
    EXPECT_EQ(img.GetImage(0, 0, 0)->rowPitch, 16u);
    EXPECT_EQ(img.GetImage(3, 0, 0)->slicePitch, 8u);

    auto dx10 = MakeDdsHeader(4, 4, 1, kDdsDx10);
    const auto ext = MakeDx10Header(DXGI_FORMAT_BC7_UNORM, 3, 0, 1);
    dx10.insert(dx10.end(), ext.begin(), ext.end());
    // BC7 uses 16 bytes for each 4 x 4 block, so this image is exactly one block.
    dx10.resize(dx10.size() + 16, 1);
    ASSERT_EQ(LoadFromDDSMemory(dx10.data(), dx10.size(), DDS_FLAGS_NONE, &md, img), S_OK);
    EXPECT_EQ(md.format, DXGI_FORMAT_BC7_UNORM);

    // 24-bit BGR has no Direct3D 11 format: it is widened to RGBA8.
    auto bgr = MakeDdsHeader(2, 1, 1, kDdsBgr24);
    // The file's first byte is blue, so 1, 2, 3 means red 3, green 2, blue 1. Widened with alpha
    // 255 and read in PixelAt's order, that is 0xFF010203.
    bgr.insert(bgr.end(), {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(LoadFromDDSMemory(bgr.data(), bgr.size(), DDS_FLAGS_NONE, &md, img), S_OK);
    EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), 0, 0), 0xFF010203u);
    EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), 1, 0), 0xFF040506u);
}

TEST_F(TextureKitReaders, DdsKindsOutsideTwoDimensionalAreRefused)
{
    // Takes the file by value and appends zero bytes, so each case is a complete vector of its
    // own.
    auto withData = [](std::vector<uint8_t> f, size_t bytes) {
        f.resize(f.size() + bytes, 0);
        return f;
    };
    // Appends enough data for six 4 x 4 faces of four bytes a texel, 384 bytes. The cube and array
    // cases therefore cannot be refused merely for lacking data; the header itself must be the
    // reason.
    auto dx10 = [&](uint32_t fmt, uint32_t dim, uint32_t misc, uint32_t array) {
        auto f = MakeDdsHeader(4, 4, 1, kDdsDx10);
        const auto ext = MakeDx10Header(fmt, dim, misc, array);
        f.insert(f.end(), ext.begin(), ext.end());
        return withData(f, 4 * 4 * 4 * 6);
    };
    // The sizes sit next to their limits. Three levels of 4 x 4 need 64 + 16 + 4 = 84 bytes and
    // the cut file gives 83; a 4 x 4 image has three levels, so a claim of four is too many. In
    // the absurd case one row is 2^30 texels of 4 bytes, 2^32 bytes, which wraps to 0 in 32-bit
    // arithmetic.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"cube", withData(MakeDdsHeader(4, 4, 1, kDdsRgba8, 0x200 | 0xFC00), 4 * 4 * 4 * 6)},
        {"volume", withData(MakeDdsHeader(4, 4, 1, kDdsRgba8, 0x200000, 4), 4 * 4 * 4 * 4)},
        {"dx10 cube", dx10(DXGI_FORMAT_R8G8B8A8_UNORM, 3, 0x4, 1)},
        {"dx10 1d", dx10(DXGI_FORMAT_R8G8B8A8_UNORM, 2, 0, 1)},
        {"dx10 3d", dx10(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 0, 1)},
        {"dx10 array", dx10(DXGI_FORMAT_R8G8B8A8_UNORM, 3, 0, 2)},
        {"dx10 unknown format", dx10(200, 3, 0, 1)},
        {"dx10 packed format", dx10(DXGI_FORMAT_R8G8_B8G8_UNORM, 3, 0, 1)},
        {"unknown fourcc", withData(MakeDdsHeader(4, 4, 1, {0x4, FourCC("ABCD"), 0, 0, 0, 0, 0}), 64)},
        {"odd masks", withData(MakeDdsHeader(4, 4, 1, {0x40, 0, 32, 1, 2, 4, 8}), 64)},
        {"zero width", withData(MakeDdsHeader(0, 4, 1, kDdsRgba8), 64)},
        {"absurd size", withData(MakeDdsHeader(0x40000000, 0x40000000, 1, kDdsRgba8), 64)},
        {"more mips than the chain", withData(MakeDdsHeader(4, 4, 4, kDdsRgba8), 4096)},
        {"last mip cut off", withData(MakeDdsHeader(4, 4, 3, kDdsRgba8), 64 + 16 + 3)},
        {"pixels cut off", withData(MakeDdsHeader(4, 4, 1, kDdsRgba8), 63)},
        {"header cut off", withData(MakeDdsHeader(4, 4, 1, kDdsRgba8), 0)},
        {"dx10 header cut off", withData(MakeDdsHeader(4, 4, 1, kDdsDx10), 8)},
    };
    // The pair is copied, not referenced, because one case shortens its bytes below.
    for (auto [name, bytes] : cases)
    {
        // The file magic and the DDS header together take 128 bytes, so 100 ends inside the
        // header.
        if (std::string(name) == "header cut off")
            bytes.resize(100);
        TexMetadata md;
        // A value no case would produce: finding 0 afterwards proves that a failing reader clears
        // the metadata and does not just leave it alone.
        md.width = 99;
        ScratchImage img;
        EXPECT_TRUE(FAILED(LoadFromDDSMemory(bytes.data(), bytes.size(), DDS_FLAGS_NONE, &md, img))) << name;
        EXPECT_EQ(img.GetImageCount(), 0u) << name;
        EXPECT_EQ(md.width, 0u) << name;
    }
}

TEST_F(TextureKitReaders, BrokenAndMissingFilesFailEveryReader)
{
    const auto png = MakeRgbaPng(16, 16);
    std::vector<uint8_t> corrupt = png;
    // The first 33 bytes, signature and IHDR chunk, stay whole, so the size is still believable.
    // The last 12 bytes are the closing IEND chunk and are kept as well.
    for (size_t i = 40; i < corrupt.size() - 12; ++i)
        corrupt[i] ^= 0xA5; // scrambles the compressed pixels
    auto absurd = MakePng(1, 1, 6, 8, {1, 2, 3, 4});
    // The width is a big-endian number at bytes 16 to 19 of a PNG, with the height in the four
    // bytes after it: 0x000186A0 is 100000.
    absurd[16] = 0x00, absurd[17] = 0x01, absurd[18] = 0x86, absurd[19] = 0xA0; // 100000 wide
    auto huge = MakePng(1, 1, 6, 8, {1, 2, 3, 4});
    huge[16] = 0, huge[17] = 0, huge[18] = 0x20, huge[19] = 0; // 8192 x 8192 claimed, one texel given
    huge[20] = 0, huge[21] = 0, huge[22] = 0x20, huge[23] = 0;

    // A JPEG whose Huffman table counts more than 256 symbols, after fill bytes that a JPEG
    // decoder skips: stb_image 2.27 would write past its tables.
    const std::vector<uint8_t> jpeg = {0xff, 0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x11,
                                       0x0e, 0xa8, 0x01, 0x00, 0x60, 0xb0, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x01,
                                       0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x02, 0x01, 0x00, 0xff, 0x00, 0x00,
                                       0xa2, 0x00, 0x09};

    // An empty IDAT chunk before the pixel data.
    auto emptyData = MakePng(1, 1, 6, 8, {1, 2, 3, 4});
    // A complete chunk with no data: a length of zero, the type, and the checksum over the type
    // alone.
    const uint8_t emptyIdat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    // The 8-byte signature and the 25-byte IHDR chunk end at 33, so the empty chunk lands directly
    // before what follows the header.
    emptyData.insert(emptyData.begin() + 33, emptyIdat, emptyIdat + 12);

    // On Linux a directory can be opened for reading and fails only when read, so a successful
    // open is no proof of a file.
    std::filesystem::create_directories(m_dir.Path() / "folder.png");
    // Opening a pipe for reading normally blocks until a writer appears. A reader that did so
    // would hang the test here, not fail it, and LoadAny sends the pipe through all four readers.
    ASSERT_EQ(::mkfifo((m_dir.Path() / "pipe.png").c_str(), 0600), 0);
    // The second JPEG drops the first fill byte and so begins with the usual 0xFF, 0xD8 marker;
    // the first one has an extra 0xFF ahead of it.
    const std::vector<std::pair<const char*, std::wstring>> cases = {
        {"pipe without a writer", Wide(m_dir.Path() / "pipe.png")},
        {"missing", Wide(m_dir.Path() / "missing.png")},
        {"folder", Wide(m_dir.Path() / "folder.png")},
        {"empty", Put("empty.png", {})},
        {"truncated", Put("truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2))},
        {"signature only", Put("sig.png", std::vector<uint8_t>(png.begin(), png.begin() + 8))},
        {"corrupt", Put("corrupt.png", corrupt)},
        {"absurd width", Put("absurd.png", absurd)},
        {"claims more than it holds", Put("huge.png", huge)},
        {"empty first data chunk", Put("emptydata.png", emptyData)},
        {"jpeg table overflow", Put("table.jpg", jpeg)},
        {"jpeg table overflow at the start", Put("table2.jpg", std::vector<uint8_t>(jpeg.begin() + 1, jpeg.end()))},
    };
    for (const auto& [name, path] : cases)
    {
        TexMetadata md;
        ScratchImage img;
        // Refusal by the first reader is not enough, since the bytes then go on to the others.
        // Targa has no signature at its start, so its reader has to reject foreign data by
        // checking the header fields and the data length.
        EXPECT_TRUE(FAILED(LoadAny(path, md, img))) << name;
        EXPECT_EQ(img.GetImageCount(), 0u) << name;
    }
    TexMetadata md;
    ScratchImage img;
    EXPECT_TRUE(FAILED(LoadFromWICFile(L"", WIC_FLAGS_NONE, &md, img)));
    EXPECT_TRUE(FAILED(LoadFromWICFile(nullptr, WIC_FLAGS_NONE, &md, img)));
}

// Texel bytes as Targa and BMP store them (blue first), and as the reader gives them back.
std::vector<uint8_t> Bgra(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {b, g, r, a}; }
std::vector<uint8_t> Bgr(uint8_t r, uint8_t g, uint8_t b) { return {b, g, r}; }
// Packs a texel the way PixelAt returns it: Rgba(1, 2, 3, 4) is 0x04030201. Each channel is
// widened before its shift so that alpha does not reach the sign bit of an int.
constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t drop)
{
    // drop must not exceed the size; the unsigned subtraction would wrap and resize would throw.
    bytes.resize(bytes.size() - drop);
    return bytes;
}

TEST_F(TextureKitReaders, WholeTgaAndBmpFilesReadTheirTexels)
{
    TgaHeader rgb24;
    rgb24.width = 2, rgb24.height = 1, rgb24.bits = 24;
    // Run-length: a repeat of two, three raw texels across the row's end, and a repeat of four
    // of which the image holds one.
    TgaHeader rle;
    // A packet byte holds the count less one, with the top bit set for a repeat: 0x81 repeats two,
    // 0x02 is three raw texels, 0x83 repeats four. The six texels of 3 x 2 are filled by 2 + 3 +
    // 1, and the other three repeats must be dropped, not written past the image.
    rle.imageType = 10, rle.width = 3, rle.height = 2;
    TgaHeader mapped;
    // idLength must equal the bytes of the ID text placed before the colour map. If the reader did
    // not skip them, the palette would start three bytes early and each index would give a wrong
    // colour.
    mapped.colorMapType = 1, mapped.imageType = 1, mapped.paletteLength = 2, mapped.paletteBits = 24;
    mapped.width = 3, mapped.height = 1, mapped.bits = 8, mapped.idLength = 3;
    TgaHeader grey;
    grey.imageType = 3, grey.width = 2, grey.height = 1, grey.bits = 8;
    // BMP rows are padded to a multiple of four: three texels take 9 bytes and 3 of padding. The
    // bottom row comes first in the file, so the expected texels begin with 10, 11, 12.
    const std::vector<uint8_t> bmpRows = Join({Bgr(1, 2, 3), Bgr(4, 5, 6), Bgr(7, 8, 9), {0, 0, 0}, // bottom row
                                               Bgr(10, 11, 12), Bgr(13, 14, 15), Bgr(16, 17, 18), {0, 0, 0}});
    // Palette entries are four bytes with an unused last one. Its 0 must not become alpha; the
    // texels are expected back with 255.
    const std::vector<uint8_t> bmpPalette = Join({Bgra(200, 100, 50, 0), Bgra(5, 6, 7, 0)});

    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // No height is listed; it follows from the check that width times height equals the number
        // of expected texels.
        uint32_t width;
        std::vector<uint32_t> texels; // top row first
    } cases[] = {
        {"tga 24-bit", MakeTga(rgb24, Join({Bgr(10, 20, 30), Bgr(40, 50, 60)})), 2,
         {Rgba(10, 20, 30, 255), Rgba(40, 50, 60, 255)}},
        {"tga run-length", MakeTga(rle, Join({{0x81}, Bgra(1, 2, 3, 4), {0x02}, Bgra(5, 6, 7, 8), Bgra(9, 10, 11, 12),
                                              Bgra(13, 14, 15, 16), {0x83}, Bgra(17, 18, 19, 20)})),
         3,
         {Rgba(1, 2, 3, 4), Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 8), Rgba(9, 10, 11, 12), Rgba(13, 14, 15, 16),
          Rgba(17, 18, 19, 20)}},
        {"tga colour-mapped after an ID field", MakeTga(mapped, Join({{'i', 'd', '!'}, Bgr(1, 2, 3), Bgr(4, 5, 6), {1, 0, 1}})),
         3, {Rgba(4, 5, 6, 255), Rgba(1, 2, 3, 255), Rgba(4, 5, 6, 255)}},
        {"tga grey", MakeTga(grey, {0x40, 0xC0}), 2, {Rgba(0x40, 0x40, 0x40, 255), Rgba(0xC0, 0xC0, 0xC0, 255)}},
        {"bmp 24-bit", MakeBmp(3, 2, 24, {}, bmpRows), 3,
         {Rgba(10, 11, 12, 255), Rgba(13, 14, 15, 255), Rgba(16, 17, 18, 255), Rgba(1, 2, 3, 255), Rgba(4, 5, 6, 255),
          Rgba(7, 8, 9, 255)}},
        {"bmp without the last row's padding", Cut(MakeBmp(3, 2, 24, {}, bmpRows), 3), 3,
         {Rgba(10, 11, 12, 255), Rgba(13, 14, 15, 255), Rgba(16, 17, 18, 255), Rgba(1, 2, 3, 255), Rgba(4, 5, 6, 255),
          Rgba(7, 8, 9, 255)}},
        {"bmp 8-bit palette", MakeBmp(2, 2, 8, bmpPalette, {1, 0, 0, 0, 0, 1, 0, 0}), 2,
         {Rgba(200, 100, 50, 255), Rgba(5, 6, 7, 255), Rgba(5, 6, 7, 255), Rgba(200, 100, 50, 255)}},
        {"bmp 32-bit", MakeBmp(1, 1, 32, {}, Bgra(10, 20, 30, 0x80)), 1, {Rgba(10, 20, 30, 0x80)}},
    };
    for (const auto& c : cases)
    {
        // The extension names no format, so a reader has to be chosen by content, and the whole
        // chain is run for each file.
        const auto path = Put("whole.img", c.bytes);
        TexMetadata md;
        ScratchImage img;
        ASSERT_EQ(LoadAny(path, md, img), S_OK) << c.name;
        ASSERT_EQ(md.width, c.width) << c.name;
        ASSERT_EQ(md.width * md.height, c.texels.size()) << c.name;
        for (size_t i = 0; i < c.texels.size(); ++i)
            EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), i % c.width, i / c.width), c.texels[i]) << c.name << " texel " << i;
    }
}

TEST_F(TextureKitReaders, WholeHdrFilesReadTheirTexels)
{
    // Run-length scanlines of 8: red one run, green a dump, blue a run and a dump, the exponent
    // a run (129 puts a mantissa of 128 at 1.0, 130 at 2.0).
    auto scanline = [](uint8_t exponent) {
        // The first four bytes mark a run-length scanline and give its width, 8, high byte first.
        // The channels follow one after another: a count above 128 repeats the next byte count -
        // 128 times, a smaller one copies that many bytes. With exponent 129, mantissas 128, 64
        // and 32 become 1, 0.5 and 0.25; with 130 they double.
        return std::vector<uint8_t>{2, 2, 0, 8, 128 + 8, 128, 8, 128, 64, 128, 64, 128, 64, 128, 64,
                                    128 + 3, 32, 5, 32, 32, 32, 32, 32, 128 + 8, exponent};
    };
    // Width 8 allows run-length coding, but these texels begin with 128, 64 and not with the 2, 2
    // mark, so they must be read as plain four-byte texels.
    std::vector<uint8_t> flat8;
    for (int i = 0; i < 8; ++i)
        flat8.insert(flat8.end(), {128, 64, 32, 129});
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // Three floats a texel; alpha is left out and checked separately.
        std::vector<float> rgb; // texel after texel
    } cases[] = {
        {"run-length", MakeHdr(8, 2, Join({scanline(129), scanline(130)})),
         {1, 1, .25f, 1, .5f, .25f, 1, 1, .25f, 1, .5f, .25f, 1, 1, .25f, 1, .5f, .25f, 1, 1, .25f, 1, .5f, .25f,
          2, 2, .5f, 2, 1, .5f, 2, 2, .5f, 2, 1, .5f, 2, 2, .5f, 2, 1, .5f, 2, 2, .5f, 2, 1, .5f}},
        {"flat at a run-length width", MakeHdr(8, 1, flat8), {1, .5f, .25f, 1, .5f, .25f, 1, .5f, .25f, 1, .5f, .25f,
                                                              1, .5f, .25f, 1, .5f, .25f, 1, .5f, .25f, 1, .5f, .25f}},
        {"flat below it", MakeHdr(2, 1, {128, 64, 32, 129, 0, 0, 0, 0}), {1, .5f, .25f, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        TexMetadata md;
        ScratchImage img;
        ASSERT_EQ(LoadAny(Put("whole.hdr", c.bytes), md, img), S_OK) << c.name;
        EXPECT_EQ(md.format, DXGI_FORMAT_R32G32B32A32_FLOAT) << c.name;
        ASSERT_EQ(md.width * md.height * 3, c.rgb.size()) << c.name;
        // The index runs straight from one row into the next, which relies on rows of 16-byte
        // texels having no padding between them.
        const auto* texels = reinterpret_cast<const float*>(img.GetImage(0, 0, 0)->pixels);
        for (size_t i = 0; i < c.rgb.size() / 3; ++i)
        {
            // Exact comparison is sound because the expected values are powers of two, which a
            // float holds without rounding.
            for (size_t ch = 0; ch < 3; ++ch)
                EXPECT_EQ(texels[i * 4 + ch], c.rgb[i * 3 + ch]) << c.name << " texel " << i << " channel " << ch;
            EXPECT_EQ(texels[i * 4 + 3], 1.0f) << c.name << " texel " << i;
        }
    }
}

// Files whose data cannot hold what their headers claim. stb_image would allocate the image
// and read zeros past the end: a texture of zeros from a header alone, seconds spent expanding
// a few bytes of run-length data, or, for HDR, a run of length 0 that never ends.
TEST_F(TextureKitReaders, TgaBmpAndHdrDataShorterThanTheirHeadersIsRefused)
{
    TgaHeader huge;
    huge.width = 8192, huge.height = 8192;
    TgaHeader rleHuge;
    // The case data is one packet, 0xFF and a texel, which covers 128 texels of the 38 million
    // claimed.
    rleHuge.imageType = 10, rleHuge.width = 6168, rleHuge.height = 6168;
    TgaHeader small;
    small.width = 2, small.height = 2;
    TgaHeader rleRow;
    // Three texels are needed. One case promises three raw texels and holds two; the other ends
    // after a repeat of two.
    rleRow.imageType = 10, rleRow.width = 3, rleRow.height = 1;
    TgaHeader mapped;
    mapped.colorMapType = 1, mapped.imageType = 1, mapped.paletteLength = 256, mapped.paletteBits = 24;
    mapped.width = 1, mapped.height = 1, mapped.bits = 8;
    TgaHeader mappedRle = mapped;
    // The data is 5 bytes: one 3-byte entry, then a packet and its index. That would be complete
    // if the first-entry field were ignored, but with 4 bytes skipped first the file needs 7
    // before any packet, so the length check must count the skipped bytes.
    mappedRle.imageType = 9, mappedRle.paletteLength = 1, mappedRle.paletteStart = 4;
    // Two rows of 9 texel bytes and 3 of padding. Cutting 3 bytes, as in the test of whole files,
    // loses only padding and is accepted; cutting 4 takes a byte of the last texel.
    const std::vector<uint8_t> bmpRows(2 * 12, 7);

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"tga header claiming 8192 x 8192", MakeTga(huge)},
        {"tga run-length 6168 x 6168 in five bytes", MakeTga(rleHuge, Join({{0xFF}, Bgra(1, 2, 3, 4)}))},
        {"tga last texel cut", MakeTga(small, std::vector<uint8_t>(15, 9))},
        {"tga raw packet cut", MakeTga(rleRow, Join({{0x02}, Bgra(1, 2, 3, 4), Bgra(5, 6, 7, 8)}))},
        {"tga packets ending before the image", MakeTga(rleRow, Join({{0x81}, Bgra(1, 2, 3, 4)}))},
        {"tga colour map cut", MakeTga(mapped, std::vector<uint8_t>(10, 1))},
        // stb_image skips the first-entry field as bytes before the colour map.
        {"tga colour map after a skipped first entry cut", MakeTga(mappedRle, Join({Bgr(1, 2, 3), {0x80, 0}}))},
        {"bmp header claiming 8192 x 8192", MakeBmp(8192, 8192, 24, {}, {})},
        {"bmp last row cut", Cut(MakeBmp(3, 2, 24, {}, bmpRows), 4)},
        {"bmp 8-bit rows cut", MakeBmp(4, 4, 8, Bgra(1, 2, 3, 0), std::vector<uint8_t>(15, 0))},
        {"bmp palette offset inside the header", MakeBmp(1, 1, 8, {}, {0, 0, 0, 0}, 50)},
        {"hdr run-length start and nothing after it", MakeHdr(8, 1, {2, 2, 0, 8})},
        {"hdr run-length start and zero counts", MakeHdr(8, 1, Join({{2, 2, 0, 8}, std::vector<uint8_t>(16, 0)}))},
        {"hdr zero count after a run", MakeHdr(8, 1, {2, 2, 0, 8, 128 + 4, 1, 0, 128 + 4, 1})},
        {"hdr header claiming 4096 x 4096", MakeHdr(4096, 4096)},
        {"hdr second scanline missing",
         MakeHdr(8, 2, {2, 2, 0, 8, 128 + 8, 1, 128 + 8, 1, 128 + 8, 1, 128 + 8, 129})},
        {"hdr dump cut", MakeHdr(8, 1, {2, 2, 0, 8, 8, 1, 2, 3})},
        {"hdr flat texels cut", MakeHdr(2, 1, {128, 64, 32, 129, 0, 0, 0})},
        {"hdr flat after a scanline without the mark, cut", MakeHdr(8, 2, std::vector<uint8_t>(8 * 2 * 4 - 1, 1))},
    };
    for (const auto& [name, bytes] : cases)
    {
        TexMetadata md;
        // As in the DDS test, a stale 99 would show that the failure did not clear the metadata.
        md.width = 99;
        ScratchImage img;
        EXPECT_TRUE(FAILED(LoadAny(Put("short.img", bytes), md, img))) << name;
        EXPECT_EQ(img.GetImageCount(), 0u) << name;
        EXPECT_EQ(md.width, 0u) << name;
    }
}

TEST_F(TextureKitReaders, WidePathsOpenTheirUtf8Names)
{
    // "テスト画像.png" as UTF-16 units, and a character outside the BMP as a surrogate pair.
    const std::wstring japanese = {0x30C6, 0x30B9, 0x30C8, 0x753B, 0x50CF, L'.', L'p', L'n', L'g'};
    // The two units must be joined into one code point, U+1F600, which is the four bytes F0 9F 98
    // 80 in UTF-8. Converting each half alone would name a file that does not exist.
    const std::wstring astral = {0xD83D, 0xDE00, L'.', L'p', L'n', L'g'};
    // The files are created through narrow UTF-8 names and opened through wide ones, so the
    // reader's conversion has to arrive at the same bytes. Their widths differ, 3 and 2, to show
    // that each path opened its own file.
    WriteFile(m_dir.Path() / "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE7\x94\xBB\xE5\x83\x8F.png", MakeRgbaPng(3, 2));
    WriteFile(m_dir.Path() / "\xF0\x9F\x98\x80.png", MakeRgbaPng(2, 2));
    for (const auto& [name, width] : {std::pair{japanese, 3u}, std::pair{astral, 2u}})
    {
        // Wide is applied to the folder alone; the name is already wide and joins after it.
        const std::wstring path = Wide(m_dir.Path()) + L"/" + name;
        TexMetadata md;
        ScratchImage img;
        ASSERT_EQ(LoadFromWICFile(path.c_str(), WIC_FLAGS_NONE, &md, img), S_OK);
        EXPECT_EQ(md.width, width);
    }
    EXPECT_EQ(WidePathToUtf8(japanese.c_str()), "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE7\x94\xBB\xE5\x83\x8F.png");
}

TEST(TextureKitMipMaps, FullChainAveragesTwoByTwo)
{
    ScratchImage base;
    ASSERT_EQ(base.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 256, 64, 1, 1), S_OK);
    const Image& top = *base.GetImage(0, 0, 0);
    // A checker of black and white texels: every level below is mid grey.
    for (size_t y = 0; y < 64; ++y)
        for (size_t x = 0; x < 256; ++x)
            std::memset(top.pixels + y * top.rowPitch + x * 4, ((x ^ y) & 1) ? 0xFF : 0x00, 4);
    ScratchImage chain;
    ASSERT_EQ(GenerateMipMaps(base.GetImages(), base.GetImageCount(), base.GetMetadata(), TEX_FILTER_DEFAULT, 0,
                              chain),
              S_OK);
    EXPECT_EQ(chain.GetMetadata().mipLevels, 9u);
    ASSERT_EQ(chain.GetImageCount(), 9u);
    // Each side halves until it reaches 1 and then stays there, so the height stops two levels
    // before the width.
    const size_t sizes[9][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (size_t mip = 0; mip < 9; ++mip)
    {
        const Image& im = *chain.GetImage(mip, 0, 0);
        EXPECT_EQ(im.width, sizes[mip][0]);
        EXPECT_EQ(im.height, sizes[mip][1]);
        if (mip > 0)
        {
            // Each 2 x 2 square has two black and two white texels: 510 / 4 = 127.5, which must
            // round up to 0x80. Truncation would give 0x7F. The levels below average equal values
            // and keep it.
            EXPECT_EQ(PixelAt(im, im.width - 1, im.height - 1), 0x80808080u) << mip;
        }
    }
    // Level 0 of the chain must be an unchanged copy of the source.
    EXPECT_EQ(0, std::memcmp(chain.GetImage(0, 0, 0)->pixels, top.pixels, top.slicePitch));
}

TEST(TextureKitMipMaps, OddSizesClampAndFloatsAverage)
{
    ScratchImage base;
    ASSERT_EQ(base.Initialize2D(DXGI_FORMAT_R32G32B32A32_FLOAT, 3, 1, 1, 1), S_OK);
    const float texels[12] = {1, 1, 1, 1, 3, 3, 3, 3, 8, 8, 8, 8};
    std::memcpy(base.GetImage(0, 0, 0)->pixels, texels, sizeof(texels));
    ScratchImage chain;
    ASSERT_EQ(GenerateMipMaps(*base.GetImage(0, 0, 0), TEX_FILTER_DEFAULT, 0, chain), S_OK);
    // A width of 3 halves to 1, rounding down, so there is one level below the base.
    ASSERT_EQ(chain.GetMetadata().mipLevels, 2u);
    float out[4];
    std::memcpy(out, chain.GetImage(1, 0, 0)->pixels, sizeof(out));
    EXPECT_FLOAT_EQ(out[0], 2.0f); // texels 0 and 1; texel 2 falls away at 1 x 1
}

TEST(TextureKitMipMaps, CompressedAndSingleTexelImagesAreRefused)
{
    ScratchImage bc;
    ASSERT_EQ(bc.Initialize2D(DXGI_FORMAT_BC1_UNORM, 8, 8, 1, 1), S_OK);
    ScratchImage chain;
    // The texels of a block format are not stored singly, so they cannot be averaged in place; the
    // call must fail and not treat blocks as pixels.
    EXPECT_TRUE(FAILED(GenerateMipMaps(bc.GetImages(), bc.GetImageCount(), bc.GetMetadata(), TEX_FILTER_DEFAULT, 0,
                                       chain)));
    ScratchImage one;
    ASSERT_EQ(one.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, 1, 1), S_OK);
    // A 1 x 1 image has no smaller level to build.
    EXPECT_TRUE(FAILED(GenerateMipMaps(*one.GetImage(0, 0, 0), TEX_FILTER_DEFAULT, 0, chain)));
    // Both refused calls were given this same chain, and it must still hold no images.
    EXPECT_EQ(chain.GetImageCount(), 0u);
}

} // namespace
