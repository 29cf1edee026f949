// The imaging reader on JPEG and GIF files: JPEG within its error of the source, progressive as
// baseline, damaged files refused; every GIF frame one array slice, composed as the disposal
// methods say, within the decoded-set budget.
#include "image/TextureKit.h"

#include "../support/JpegGifFiles.h"
#include "../support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace DirectX;
using namespace testimages;

namespace
{

uint32_t PixelAt(const Image& img, size_t x, size_t y)
{
    uint32_t v;
    std::memcpy(&v, img.pixels + y * img.rowPitch + x * 4, 4);
    return v;
}

HRESULT Read(const std::vector<uint8_t>& bytes, TexMetadata& md, ScratchImage& img,
             WIC_FLAGS flags = WIC_FLAGS_ALL_FRAMES)
{
    return LoadFromWICMemory(bytes.data(), bytes.size(), flags, &md, img);
}

// A smooth RGB picture, the kind JPEG keeps well.
std::vector<uint8_t> Gradient(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {uint8_t(40 + x * 5), uint8_t(30 + y * 6), uint8_t(200 - x * 3)});
    return rgb;
}

// The largest difference of any channel between the decoded image and the source samples.
int WorstError(const Image& img, const std::vector<uint8_t>& samples, int components)
{
    int worst = 0;
    for (size_t y = 0; y < img.height; ++y)
        for (size_t x = 0; x < img.width; ++x)
        {
            const uint8_t* px = img.pixels + y * img.rowPitch + x * 4;
            const uint8_t* src = samples.data() + (y * img.width + x) * components;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(px[c]) - int(src[components == 1 ? 0 : c])));
        }
    return worst;
}

TEST(TextureKitJpeg, BaselineProgressiveAndGreyReadWithinJpegErrorOfTheSource)
{
    const std::vector<uint8_t> rgb = Gradient(24, 16);
    std::vector<uint8_t> grey;
    for (int i = 0; i < 24 * 16; ++i)
        grey.push_back(uint8_t(i * 255 / (24 * 16 - 1)));
    const struct
    {
        const char* name;
        int components;
        const std::vector<uint8_t>& samples;
        bool progressive;
    } cases[] = {
        {"baseline", 3, rgb, false},
        {"progressive", 3, rgb, true},
        {"grey", 1, grey, false},
    };
    for (const auto& c : cases)
    {
        JpegOptions options;
        options.progressive = c.progressive;
        TexMetadata md;
        ScratchImage img;
        ASSERT_EQ(Read(MakeJpeg(24, 16, c.components, c.samples, options), md, img), S_OK) << c.name;
        EXPECT_EQ(md.width, 24u) << c.name;
        EXPECT_EQ(md.height, 16u) << c.name;
        EXPECT_EQ(md.arraySize, 1u) << c.name;
        EXPECT_EQ(md.mipLevels, 1u) << c.name;
        EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM) << c.name;
        const Image& im = *img.GetImage(0, 0, 0);
        EXPECT_LE(WorstError(im, c.samples, c.components), 8) << c.name;
        for (size_t y = 0; y < 16; ++y)
            for (size_t x = 0; x < 24; ++x)
                ASSERT_EQ(PixelAt(im, x, y) >> 24, 0xFFu) << c.name << " alpha at " << x << "," << y;
    }
}

TEST(TextureKitJpeg, ProgressiveDecodesToTheSameTexelsAsBaseline)
{
    // The same quantised coefficients, only sent in another order.
    const std::vector<uint8_t> rgb = Gradient(40, 24);
    JpegOptions progressive;
    progressive.progressive = true;
    TexMetadata md;
    ScratchImage baseline, layered;
    ASSERT_EQ(Read(MakeJpeg(40, 24, 3, rgb), md, baseline), S_OK);
    ASSERT_EQ(Read(MakeJpeg(40, 24, 3, rgb, progressive), md, layered), S_OK);
    ASSERT_EQ(baseline.GetPixelsSize(), layered.GetPixelsSize());
    EXPECT_EQ(0, std::memcmp(baseline.GetPixels(), layered.GetPixels(), baseline.GetPixelsSize()));
}

// Offset of the start-of-frame segment's height field (the width follows it).
size_t FrameSizeAt(const std::vector<uint8_t>& jpeg)
{
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
            return i + 5;
    return 0;
}

std::vector<uint8_t> WithSize(std::vector<uint8_t> jpeg, uint32_t w, uint32_t h)
{
    const size_t at = FrameSizeAt(jpeg);
    jpeg[at] = uint8_t(h >> 8), jpeg[at + 1] = uint8_t(h);
    jpeg[at + 2] = uint8_t(w >> 8), jpeg[at + 3] = uint8_t(w);
    return jpeg;
}

TEST(TextureKitJpeg, TruncatedCorruptAndOversizedFilesAreRefused)
{
    const std::vector<uint8_t> good = MakeJpeg(32, 32, 3, Gradient(32, 32));
    JpegOptions progressive;
    progressive.progressive = true;
    const std::vector<uint8_t> layered = MakeJpeg(32, 32, 3, Gradient(32, 32), progressive);
    ASSERT_NE(FrameSizeAt(good), 0u);

    // Scrambles the entropy-coded data after the scan header, keeping the end marker.
    std::vector<uint8_t> scrambled = good;
    size_t sos = 0;
    for (size_t i = 2; i + 1 < scrambled.size() && !sos; ++i)
        if (scrambled[i] == 0xFF && scrambled[i + 1] == 0xDA)
            sos = i;
    ASSERT_NE(sos, 0u);
    for (size_t i = sos + 14; i + 2 < scrambled.size(); ++i)
        scrambled[i] = scrambled[i] == 0xFF ? 0xFF : uint8_t(scrambled[i] ^ 0x5A);

    auto cut = [](const std::vector<uint8_t>& v, size_t n) { return std::vector<uint8_t>(v.begin(), v.begin() + n); };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"cut in half", cut(good, good.size() / 2)},
        {"cut in the headers", cut(good, 40)},
        {"end marker missing", cut(good, good.size() - 2)},
        {"progressive cut after its first scans", cut(layered, layered.size() * 2 / 3)},
        {"start marker only", cut(good, 2)},
        {"scrambled data", scrambled},
        {"zero width", WithSize(good, 0, 32)},
        {"wider than a texture", WithSize(good, 20000, 32)},
        {"more texels than the budget", WithSize(good, 16384, 16384)},
        {"hundreds of scans", MakeManyScanJpeg(8, 8)},
    };
    for (const auto& [name, bytes] : cases)
    {
        TexMetadata md;
        md.width = 99;
        ScratchImage img;
        EXPECT_TRUE(FAILED(Read(bytes, md, img))) << name;
        EXPECT_EQ(img.GetImageCount(), 0u) << name;
        EXPECT_EQ(md.width, 0u) << name;
    }
    TexMetadata md;
    ScratchImage img;
    EXPECT_EQ(Read(good, md, img), S_OK);
    EXPECT_EQ(Read(layered, md, img), S_OK);
}

// Every texel of an image: the same RGBA8 value, or the first that differs.
uint32_t FirstTexelNot(const Image& img, uint32_t value)
{
    for (size_t y = 0; y < img.height; ++y)
        for (size_t x = 0; x < img.width; ++x)
            if (PixelAt(img, x, y) != value)
                return PixelAt(img, x, y);
    return value;
}

TEST(TextureKitJpeg, ScansAndLibjpegsOwnMemoryCountInTheBudget)
{
    constexpr uint32_t kMidGrey = 0xFF808080;
    // A scan passes over the whole image: scans x texels stay within the budget's 2^28, so
    // 4096 x 4096 takes 16 scans. A progressive file keeps its coefficients (2 bytes each) in
    // libjpeg beside the image's 4 bytes a texel: 8192 x 8192 grey needs 384 MiB, and in 4:2:0
    // colour 448 MiB, past the 256 MiB budget.
    const struct
    {
        const char* name;
        uint32_t size;
        int components;
        int scans;
        HRESULT expected;
    } cases[] = {
        {"small colour, three scans", 24, 3, 3, S_OK},
        {"4096 grey, 16 scans", 4096, 1, 16, S_OK},
        {"4096 colour, 10 scans", 4096, 3, 10, S_OK},
        {"4096 grey, 17 scans", 4096, 1, 17, E_OUTOFMEMORY},
        {"4096 grey, 499 scans", 4096, 1, 499, E_OUTOFMEMORY},
        {"8192 grey, 499 scans", 8192, 1, 499, E_OUTOFMEMORY},
        {"8192 colour, 2 scans", 8192, 3, 2, E_OUTOFMEMORY},
    };
    for (const auto& c : cases)
    {
        TexMetadata md;
        md.width = 99;
        ScratchImage img;
        ASSERT_EQ(Read(MakeEmptyProgressiveJpeg(c.size, c.size, c.components, c.scans), md, img), c.expected) << c.name;
        if (c.expected == S_OK)
        {
            ASSERT_EQ(md.width, c.size) << c.name;
            EXPECT_EQ(FirstTexelNot(*img.GetImage(0, 0, 0), kMidGrey), kMidGrey) << c.name;
        }
        else
        {
            EXPECT_EQ(img.GetImageCount(), 0u) << c.name;
            EXPECT_EQ(md.width, 0u) << c.name;
        }
    }
    // A baseline file needs no coefficient store: the largest image the budget holds reads.
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(Read(MakeEmptyBaselineJpeg(8192, 8192, 3), md, img), S_OK);
    EXPECT_EQ(md.width, 8192u);
    EXPECT_EQ(FirstTexelNot(*img.GetImage(0, 0, 0), kMidGrey), kMidGrey);
}

TEST(TextureKitJpeg, FileFormReadsAJpegFile)
{
    ScratchFolder dir("qm-texturekit-jpeg");
    const std::vector<uint8_t> rgb = Gradient(8, 8);
    WriteFile(dir.Path() / "a.jpg", MakeJpeg(8, 8, 3, rgb));
    const std::string path = (dir.Path() / "a.jpg").string();
    const std::wstring wide(path.begin(), path.end());
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadFromWICFile(wide.c_str(), WIC_FLAGS_ALL_FRAMES, &md, img), S_OK);
    EXPECT_EQ(md.width, 8u);
    EXPECT_LE(WorstError(*img.GetImage(0, 0, 0), rgb, 3), 8);
}

// Colours of the test palette, as RGBA8 texels (red in the lowest byte).
constexpr uint32_t kClear = 0x00000000, kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000,
                   kWhite = 0xFFFFFFFF;
const std::vector<uint8_t> kPalette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
enum : uint8_t
{
    iBlack,
    iRed,
    iGreen,
    iBlue,
    iWhite
};

GifFrame Frame(uint32_t left, uint32_t top, uint32_t w, uint32_t h, uint8_t index, int disposal = 0)
{
    GifFrame f;
    f.left = left, f.top = top, f.width = w, f.height = h;
    f.indices.assign(size_t(w) * h, index);
    f.disposal = disposal;
    return f;
}

std::vector<uint32_t> Row(const ScratchImage& img, size_t slice, size_t y)
{
    const Image& im = *img.GetImage(0, slice, 0);
    std::vector<uint32_t> row;
    for (size_t x = 0; x < im.width; ++x)
        row.push_back(PixelAt(im, x, y));
    return row;
}

TEST(TextureKitGif, EveryFrameBecomesOneSliceComposedOnTheScreen)
{
    // Red over the whole 4 x 2 screen, then green over two texels of the top row, then one blue
    // texel on the bottom row; each frame is drawn over what the one before left.
    const auto file = MakeGif(4, 2, kPalette, {Frame(0, 0, 4, 2, iRed), Frame(1, 0, 2, 1, iGreen),
                                               Frame(0, 1, 1, 1, iBlue)});
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(Read(file, md, img), S_OK);
    EXPECT_EQ(md.width, 4u);
    EXPECT_EQ(md.height, 2u);
    EXPECT_EQ(md.arraySize, 3u);
    EXPECT_EQ(md.mipLevels, 1u);
    EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM);
    ASSERT_EQ(img.GetImageCount(), 3u);
    using V = std::vector<uint32_t>;
    EXPECT_EQ(Row(img, 0, 0), (V{kRed, kRed, kRed, kRed}));
    EXPECT_EQ(Row(img, 0, 1), (V{kRed, kRed, kRed, kRed}));
    EXPECT_EQ(Row(img, 1, 0), (V{kRed, kGreen, kGreen, kRed}));
    EXPECT_EQ(Row(img, 1, 1), (V{kRed, kRed, kRed, kRed}));
    EXPECT_EQ(Row(img, 2, 0), (V{kRed, kGreen, kGreen, kRed}));
    EXPECT_EQ(Row(img, 2, 1), (V{kBlue, kRed, kRed, kRed}));

    // Without the all-frames flag only the first frame is read.
    ASSERT_EQ(Read(file, md, img, WIC_FLAGS_NONE), S_OK);
    EXPECT_EQ(md.arraySize, 1u);
    ASSERT_EQ(img.GetImageCount(), 1u);
    EXPECT_EQ(Row(img, 0, 0), (V{kRed, kRed, kRed, kRed}));
}

TEST(TextureKitGif, DisposalDecidesWhatTheNextFrameStartsFrom)
{
    // Red over the 3 x 1 screen, green on texel 1 with the disposal under test, blue on texel 2.
    const struct
    {
        const char* name;
        int disposal;
        uint32_t texel1;
    } cases[] = {
        {"none given", 0, kGreen},
        {"leave in place", 1, kGreen},
        {"restore to background", 2, kClear},
        {"restore to previous", 3, kRed},
        {"undefined method", 5, kGreen},
    };
    for (const auto& c : cases)
    {
        const auto file = MakeGif(3, 1, kPalette, {Frame(0, 0, 3, 1, iRed), Frame(1, 0, 1, 1, iGreen, c.disposal),
                                                   Frame(2, 0, 1, 1, iBlue)});
        TexMetadata md;
        ScratchImage img;
        ASSERT_EQ(Read(file, md, img), S_OK) << c.name;
        ASSERT_EQ(md.arraySize, 3u) << c.name;
        EXPECT_EQ(Row(img, 1, 0), (std::vector<uint32_t>{kRed, kGreen, kRed})) << c.name;
        EXPECT_EQ(Row(img, 2, 0), (std::vector<uint32_t>{kRed, c.texel1, kBlue})) << c.name;
    }

    // The first frame's own disposal: "previous" and "background" both leave the screen clear.
    for (int disposal : {2, 3})
    {
        const auto file = MakeGif(2, 1, kPalette, {Frame(0, 0, 2, 1, iRed, disposal), Frame(1, 0, 1, 1, iBlue)});
        TexMetadata md;
        ScratchImage img;
        ASSERT_EQ(Read(file, md, img), S_OK) << disposal;
        EXPECT_EQ(Row(img, 1, 0), (std::vector<uint32_t>{kClear, kBlue})) << disposal;
    }
}

TEST(TextureKitGif, TransparencyInterlacingLocalTablesAndClipping)
{
    using V = std::vector<uint32_t>;
    // The transparent index shows what lies below; texels no frame covered stay clear.
    GifFrame holes = Frame(0, 0, 3, 1, iWhite);
    holes.indices = {iGreen, iBlack, iGreen};
    holes.transparent = iBlack;
    auto file = MakeGif(4, 1, kPalette, {Frame(0, 0, 3, 1, iRed), holes});
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(Read(file, md, img), S_OK);
    EXPECT_EQ(Row(img, 0, 0), (V{kRed, kRed, kRed, kClear}));
    EXPECT_EQ(Row(img, 1, 0), (V{kGreen, kRed, kGreen, kClear}));

    // Rows of an interlaced frame arrive out of order and land on their own rows.
    GifFrame tall = Frame(0, 0, 1, 11, iBlack);
    tall.interlaced = true;
    for (uint32_t y = 0; y < 11; ++y)
        tall.indices[y] = uint8_t(y % 5);
    ASSERT_EQ(Read(MakeGif(1, 11, kPalette, {tall}), md, img), S_OK);
    const uint32_t colours[5] = {0xFF000000, kRed, kGreen, kBlue, kWhite};
    for (size_t y = 0; y < 11; ++y)
        EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), 0, y), colours[y % 5]) << "row " << y;

    // A frame's own colour table replaces the global one for that frame only.
    GifFrame local = Frame(0, 0, 1, 1, 1);
    local.palette = {9, 9, 9, 10, 20, 30};
    file = MakeGif(2, 1, kPalette, {local, Frame(1, 0, 1, 1, 1)});
    ASSERT_EQ(Read(file, md, img), S_OK);
    EXPECT_EQ(Row(img, 1, 0), (V{0xFF1E140Au, kRed}));

    // A frame reaching past the screen is cut to it; one wholly outside draws nothing.
    file = MakeGif(3, 2, kPalette, {Frame(2, 1, 4, 3, iBlue), Frame(7, 7, 2, 2, iRed)});
    ASSERT_EQ(Read(file, md, img), S_OK);
    ASSERT_EQ(md.width, 3u);
    EXPECT_EQ(Row(img, 0, 0), (V{kClear, kClear, kClear}));
    EXPECT_EQ(Row(img, 0, 1), (V{kClear, kClear, kBlue}));
    EXPECT_EQ(Row(img, 1, 1), (V{kClear, kClear, kBlue}));

    // Nothing of a frame outside the screen is kept for "restore to previous" either.
    GifFrame outside = Frame(7, 7, 2, 2, iRed);
    outside.disposal = 3;
    file = MakeGif(2, 1, kPalette, {Frame(0, 0, 2, 1, iBlue), outside, Frame(0, 0, 1, 1, iGreen)});
    ASSERT_EQ(Read(file, md, img), S_OK);
    ASSERT_EQ(md.arraySize, 3u);
    EXPECT_EQ(Row(img, 2, 0), (V{kGreen, kBlue}));

    // The same for a frame of zero width within the screen (a file the fuzzer found).
    const std::vector<uint8_t> zeroWidth = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x06, 0x00, 0x04, 0x00, 0xf1, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xff, 0x00, 0x00, 0x02, 0xff, 0x00, 0x00, 0x00, 0xff, 0x2c, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00,
        0x00, 0x04, 0x00, 0x02, 0x04, 0x8c, 0x8f, 0xa9, 0x57, 0x00, 0x21, 0xf9, 0x04, 0x0d, 0x00, 0x00,
        0x00, 0x00, 0x2c, 0x01, 0x01, 0x01, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x14, 0x64,
        0x52, 0x00, 0x21, 0xf9, 0x04, 0x08, 0x00, 0x00, 0xff, 0x00, 0x2c, 0x42, 0x00, 0x00, 0x00, 0x04,
        0x00, 0x04, 0x00, 0xc0, 0x0a, 0x14, 0x1e, 0xc8, 0x64, 0x32, 0x02, 0x04, 0x44, 0x8c, 0xa7, 0x59,
        0x00, 0x3b};
    EXPECT_EQ(Read(zeroWidth, md, img), S_OK);
}

TEST(TextureKitGif, FramesBeyondTheBudgetOrTheArrayLimitAreRefused)
{
    // A 4096 x 4096 screen is 64 MiB a slice: five one-texel frames would make 320 MiB.
    std::vector<GifFrame> five(5, Frame(0, 0, 1, 1, iRed));
    const auto large = MakeGif(4096, 4096, kPalette, five);
    ASSERT_LT(large.size(), 200u);
    TexMetadata md;
    md.width = 99;
    ScratchImage img;
    EXPECT_EQ(Read(large, md, img), E_OUTOFMEMORY);
    EXPECT_EQ(img.GetImageCount(), 0u);
    EXPECT_EQ(md.width, 0u);
    // Its first frame alone fits.
    ASSERT_EQ(Read(large, md, img, WIC_FLAGS_NONE), S_OK);
    EXPECT_EQ(md.arraySize, 1u);
    EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), 0, 0), kRed);
    EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), 4095, 4095), kClear);

    // A Direct3D 11 array holds at most 2048 slices.
    std::vector<GifFrame> frames(2048, Frame(0, 0, 1, 1, iGreen));
    ASSERT_EQ(Read(MakeGif(1, 1, kPalette, frames), md, img), S_OK);
    EXPECT_EQ(md.arraySize, 2048u);
    frames.push_back(Frame(0, 0, 1, 1, iBlue));
    EXPECT_TRUE(FAILED(Read(MakeGif(1, 1, kPalette, frames), md, img)));
    EXPECT_EQ(img.GetImageCount(), 0u);
}

TEST(TextureKitGif, FramesFarLargerThanTheScreenAreDecodedOnlyAsFarAsTheyShow)
{
    // Index 0 is this colour; frames of index 0 alone at any size cost little to write.
    const std::vector<uint8_t> palette = {0x11, 0x22, 0x33, 0, 0, 0};
    constexpr uint32_t kColour = 0xFF332211;
    auto frames = [](int count, uint32_t left, uint32_t top, uint32_t w, uint32_t h, bool interlaced) {
        ZeroRunFrame f;
        f.left = left, f.top = top, f.width = w, f.height = h, f.interlaced = interlaced;
        return std::vector<ZeroRunFrame>(size_t(count), f);
    };
    // Decoding goes as far as the last row that shows, and the texels decoded count four bytes
    // each against the budget: an interlaced frame's second row comes after three quarters of
    // the others, and a frame down a tall screen shows all of its 16384 rows of 16384.
    const struct
    {
        const char* name;
        uint32_t width, height;
        std::vector<ZeroRunFrame> frames;
        HRESULT expected;
        uint32_t texel; // all over every slice
    } cases[] = {
        {"a 4096 x 4096 frame on its own screen", 4096, 4096, frames(1, 0, 0, 4096, 4096, false), S_OK, kColour},
        {"five 16384 x 16384 frames over a 1 x 1 screen", 1, 1, frames(5, 0, 0, 16384, 16384, false), S_OK, kColour},
        {"five 16384 x 16384 frames beyond a 1 x 1 screen", 1, 1, frames(5, 30000, 30000, 16384, 16384, false), S_OK,
         kClear},
        {"an interlaced 16384 x 16384 frame over a 1 x 1 screen", 1, 1, frames(1, 0, 0, 16384, 16384, true), S_OK,
         kColour},
        {"an interlaced 16384 x 16384 frame over a 1 x 2 screen", 1, 2, frames(1, 0, 0, 16384, 16384, true),
         E_OUTOFMEMORY, 0},
        {"an interlaced 8192 x 8192 frame over a 1 x 2 screen", 1, 2, frames(1, 0, 0, 8192, 8192, true), S_OK, kColour},
        {"a 16384 x 16384 frame down a 1 x 16384 screen", 1, 16384, frames(1, 0, 0, 16384, 16384, false),
         E_OUTOFMEMORY, 0},
    };
    for (const auto& c : cases)
    {
        TexMetadata md;
        md.width = 99;
        ScratchImage img;
        ASSERT_EQ(Read(MakeZeroRunGif(c.width, c.height, palette, c.frames), md, img), c.expected) << c.name;
        if (c.expected != S_OK)
        {
            EXPECT_EQ(img.GetImageCount(), 0u) << c.name;
            EXPECT_EQ(md.width, 0u) << c.name;
            continue;
        }
        ASSERT_EQ(md.arraySize, c.frames.size()) << c.name;
        for (size_t slice = 0; slice < c.frames.size(); ++slice)
            EXPECT_EQ(FirstTexelNot(*img.GetImage(0, slice, 0), c.texel), c.texel) << c.name << " slice " << slice;
    }

    // A frame cut off by the screen's bottom: the rows that show are all there, interlaced or
    // not, and the next frame is read from where the cut one's data ends.
    for (bool interlaced : {false, true})
    {
        GifFrame tall = Frame(0, 0, 2, 11, iBlack);
        tall.interlaced = interlaced;
        for (uint32_t y = 0; y < 11; ++y)
            tall.indices[y * 2] = tall.indices[y * 2 + 1] = uint8_t(1 + y % 4);
        TexMetadata md;
        ScratchImage img;
        ASSERT_EQ(Read(MakeGif(2, 3, kPalette, {tall, Frame(1, 0, 1, 1, iWhite)}), md, img), S_OK) << interlaced;
        ASSERT_EQ(md.arraySize, 2u);
        const uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
        for (size_t y = 0; y < 3; ++y)
            EXPECT_EQ(Row(img, 0, y), (std::vector<uint32_t>{colours[y % 4], colours[y % 4]})) << interlaced << " row " << y;
        EXPECT_EQ(Row(img, 1, 0), (std::vector<uint32_t>{kRed, kWhite})) << interlaced;
    }
}

// A 1 x 1 GIF written by hand: texel index 0, with or without a two-colour global table.
std::vector<uint8_t> OneTexel(bool globalTable)
{
    std::vector<uint8_t> v = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, uint8_t(globalTable ? 0x80 : 0x00), 0, 0};
    if (globalTable)
        v.insert(v.end(), {0x11, 0x22, 0x33, 0, 0, 0});
    // Image descriptor, then LZW codes of 3 bits: clear, 0, end.
    v.insert(v.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'});
    return v;
}

TEST(TextureKitGif, TruncatedAndBrokenFilesAreRefused)
{
    const std::vector<GifFrame> three = {Frame(0, 0, 8, 8, iRed), Frame(0, 0, 8, 8, iGreen), Frame(0, 0, 8, 8, iBlue)};
    const auto good = MakeGif(8, 8, kPalette, three);
    auto cut = [](const std::vector<uint8_t>& v, size_t n) { return std::vector<uint8_t>(v.begin(), v.begin() + n); };
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        auto v = good;
        std::copy(bytes.begin(), bytes.end(), v.begin() + at);
        return v;
    };
    // The screen descriptor: width and height at 6 and 8, little-endian; its flags at 10.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"cut inside the last frame", cut(good, good.size() - 4)},
        {"cut inside the first frame", cut(good, 40)},
        {"header only", cut(good, 6)},
        {"screen descriptor only", cut(good, 13)},
        {"zero-width screen", patched(6, {0, 0})},
        {"screen wider than a texture", patched(6, {0x20, 0x4E})},
        {"no colour table at all", OneTexel(false)},
        {"unknown record", [&] { auto v = good; v.back() = 0x00; return v; }()},
        {"no frame", MakeGif(8, 8, kPalette, {})},
    };
    for (const auto& [name, bytes] : cases)
    {
        TexMetadata md;
        ScratchImage img;
        EXPECT_TRUE(FAILED(Read(bytes, md, img))) << name;
        EXPECT_EQ(img.GetImageCount(), 0u) << name;
    }

    // The same one-texel file with a global colour table reads.
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(Read(OneTexel(true), md, img), S_OK);
    EXPECT_EQ(PixelAt(*img.GetImage(0, 0, 0), 0, 0), 0xFF332211u);

    // A file that ends after a whole frame, with only its trailer missing, keeps its frames.
    ASSERT_EQ(Read(MakeGif(8, 8, kPalette, three, false), md, img), S_OK);
    EXPECT_EQ(md.arraySize, 3u);
    EXPECT_EQ(PixelAt(*img.GetImage(0, 2, 0), 7, 7), kBlue);
}

} // namespace
