// Texture files become textures on the device: the views and levels the loader makes, mip
// chains, DDS levels kept, JPEG files, every frame of a GIF as one array slice, code-page 932
// names, and what sampling the result returns.
#include "TzDirect3D.h"
#include "TzTexture.h"
#include "TzTextureLoad.h"

#include "../support/FrameworkDeviceSuite.h"
#include "../support/JpegGifFiles.h"
#include "../support/TestImages.h"
#include "../support/TextureDraw.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testimages;

namespace
{

// Each test writes its own files into a scratch folder, loads them by full path through
// TzTexture::Load, then checks the description, the views, or the pixels read back from a draw on
// the suite's shared s_device. Because the paths are full, the working directory is left alone.
class TzTextureLoadGL : public FrameworkDeviceSuite
{
protected:
    // Returns the same path text that the file was written under, so a test can hand it to Load
    // and later compare it with m_filepath.
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        WriteFile(m_dir.Path() / name, bytes);
        return (m_dir.Path() / name).string();
    }

    ScratchFolder m_dir{"qm-textureload"};
};

// Only the path is passed, so this also pins down the default arguments: no render target or depth
// view, and one level. The image is not square, so swapped width and height would show.
TEST_F(TzTextureLoadGL, PngLoadsWithOneLevelAndOnlyAShaderResourceView)
{
    const std::string path = Put("tex.png", MakeRgbaPng(8, 4));
    TzTexture tex;
    ASSERT_TRUE(tex.Load(path));
    EXPECT_NE(tex.m_srv, nullptr);
    EXPECT_EQ(tex.m_rtv, nullptr);
    EXPECT_EQ(tex.m_dsv, nullptr);
    EXPECT_EQ(tex.m_desc.Width, 8u);
    EXPECT_EQ(tex.m_desc.Height, 4u);
    EXPECT_EQ(tex.m_desc.MipLevels, 1u);
    EXPECT_EQ(tex.m_desc.ArraySize, 1u);
    EXPECT_EQ(tex.m_desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(tex.m_desc.Usage, D3D11_USAGE_DEFAULT);
    EXPECT_EQ(tex.m_desc.BindFlags, UINT(D3D11_BIND_SHADER_RESOURCE));
    EXPECT_EQ(tex.m_desc.CPUAccessFlags, 0u);
    EXPECT_EQ(tex.m_filepath, path);
}

TEST_F(TzTextureLoadGL, LoadedTextureSamplesAsItsFilesPixels)
{
    const std::string path = Put("tex.png", MakeRgbaPng(8, 4));
    TzTexture tex;
    ASSERT_TRUE(tex.Load(path));
    // The draw has the texture's own size, 8 x 4, so output pixel (x, y) can be compared with
    // texel (x, y) without scaling.
    const auto pixels = texturedraw::DrawAndRead(s_device.device, s_device.context, tex.m_srv, 8, 4);
    // Four bytes a pixel, 128 in all. The assert stops the test before the loop could index a
    // short or empty buffer.
    ASSERT_EQ(pixels.size(), 8u * 4 * 4);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 8; ++x)
            EXPECT_EQ(texturedraw::PixelAt(pixels, 8, x, y), Texel(x, y)) << x << "," << y;
}

TEST_F(TzTextureLoadGL, GreyPngSamplesGrey)
{
    // A greyscale image must not come out red, as an R8 texture would.
    const std::string path = Put("grey.png", MakePng(2, 1, 0, 8, {0x40, 0xC0}));
    TzTexture tex;
    ASSERT_TRUE(tex.Load(path));
    const auto pixels = texturedraw::DrawAndRead(s_device.device, s_device.context, tex.m_srv, 2, 1);
    ASSERT_EQ(pixels.size(), 8u);
    // PixelAt gives alpha in the top byte and red in the lowest. Grey 0x40 must fill all three
    // colours, 0xFF404040; a red-only texture would give 0xFF000040.
    EXPECT_EQ(texturedraw::PixelAt(pixels, 2, 0, 0), 0xFF404040u);
    EXPECT_EQ(texturedraw::PixelAt(pixels, 2, 1, 0), 0xFFC0C0C0u);
}

TEST_F(TzTextureLoadGL, JpegSamplesWithinJpegErrorOfItsSource)
{
    // A smooth picture; baseline and progressive files of it draw the same within JPEG's error.
    const UINT w = 32, h = 16;
    // The gradients stay inside a byte, so no value wraps into a hard edge that JPEG would blur:
    // red runs from 30 to 216, green from 200 down to 65, blue from 90 to 197.
    std::vector<uint8_t> rgb;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {uint8_t(30 + x * 6), uint8_t(200 - y * 9), uint8_t(90 + x * 2 + y * 3)});
    for (bool progressive : {false, true})
    {
        JpegOptions options;
        options.progressive = progressive;
        const std::string path = Put(progressive ? "layers.jpg" : "plain.jpg", MakeJpeg(w, h, 3, rgb, options));
        TzTexture tex;
        ASSERT_TRUE(tex.Load(path)) << progressive;
        EXPECT_EQ(tex.m_desc.Width, w);
        EXPECT_EQ(tex.m_desc.Height, h);
        EXPECT_EQ(tex.m_desc.MipLevels, 1u);
        EXPECT_EQ(tex.m_desc.ArraySize, 1u);
        EXPECT_EQ(tex.m_desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
        const auto pixels = texturedraw::DrawAndRead(s_device.device, s_device.context, tex.m_srv, w, h);
        ASSERT_EQ(pixels.size(), size_t(w) * h * 4);
        // Largest difference in any colour channel of any texel. The drawn pixels step by 4 bytes
        // and the source by 3, so both are indexed from the texel number i.
        int worst = 0;
        for (size_t i = 0; i < size_t(w) * h; ++i)
        {
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(pixels[i * 4 + c]) - int(rgb[i * 3 + c])));
            // JPEG carries no alpha, so the loader has to fill it in, and it must be exactly
            // opaque; the error allowance below is for colour only.
            ASSERT_EQ(pixels[i * 4 + 3], 255) << "alpha of texel " << i;
        }
        EXPECT_LE(worst, 8) << progressive;
    }
}

TEST_F(TzTextureLoadGL, GifFramesBecomeTheSlicesOfAnArray)
{
    // Three frames over a 4 x 2 screen: red everywhere, then green on the top row's middle, then
    // blue in the bottom-left corner, each drawn over what the frame before left.
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Builds a frame that fills its rectangle with one palette index: 0 is red, 1 green, 2 blue.
    // The position is relative to the 4 x 2 screen.
    auto frame = [](uint32_t left, uint32_t top, uint32_t fw, uint32_t fh, uint8_t index) {
        GifFrame f;
        f.left = left, f.top = top, f.width = fw, f.height = fh;
        f.indices.assign(size_t(fw) * fh, index);
        return f;
    };
    const std::string path =
        Put("three.gif", MakeGif(4, 2, palette, {frame(0, 0, 4, 2, 0), frame(1, 0, 2, 1, 1), frame(0, 1, 1, 1, 2)}));
    TzTexture tex;
    ASSERT_TRUE(tex.Load(path));
    EXPECT_EQ(tex.m_desc.Width, 4u);
    EXPECT_EQ(tex.m_desc.Height, 2u);
    EXPECT_EQ(tex.m_desc.ArraySize, 3u);
    EXPECT_EQ(tex.m_desc.MipLevels, 1u);
    // The view has to be an array view over all three slices; with a plain 2D view a shader could
    // not reach the later frames.
    D3D11_SHADER_RESOURCE_VIEW_DESC view = {};
    tex.m_srv->GetDesc(&view);
    EXPECT_EQ(view.ViewDimension, D3D11_SRV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(view.Texture2DArray.ArraySize, 3u);

    // Same packing as PixelAt, alpha highest and red lowest, so opaque red is 0xFF0000FF and
    // opaque blue 0xFFFF0000.
    constexpr uint32_t R = 0xFF0000FF, G = 0xFF00FF00, B = 0xFFFF0000;
    // One row per slice, texels counted left to right and then down. Texel 4 is (0, 1), the corner
    // the third frame paints; the green of texels 1 and 2 is still there because frames
    // accumulate.
    const uint32_t expected[3][8] = {
        {R, R, R, R, R, R, R, R},
        {R, G, G, R, R, R, R, R},
        {R, G, G, R, B, R, R, R},
    };
    for (int slice = 0; slice < 3; ++slice)
    {
        // The last two arguments pick the mip level, 0, and the array slice.
        const auto pixels = texturedraw::DrawAndRead(s_device.device, s_device.context, tex.m_srv, 4, 2, 0, slice);
        ASSERT_EQ(pixels.size(), 4u * 2 * 4);
        for (UINT i = 0; i < 8; ++i)
            EXPECT_EQ(texturedraw::PixelAt(pixels, 4, i % 4, i / 4), expected[slice][i]) << "slice " << slice << " texel " << i;
    }
}

// The file is tiny, since each frame stores a single texel, but every slice is a full screen: 4096
// x 4096 x 4 bytes, five times, is 320 MiB. The limit must therefore count the expanded size, not
// the file's.
TEST_F(TzTextureLoadGL, GifWhoseFramesExceedTheBudgetGivesFalse)
{
    // Five one-texel frames on a 4096 x 4096 screen: five 64 MiB slices.
    GifFrame dot;
    dot.width = dot.height = 1;
    dot.indices = {0};
    const std::string path = Put("many.gif", MakeGif(4096, 4096, {255, 255, 255}, std::vector<GifFrame>(5, dot)));
    TzTexture tex;
    EXPECT_FALSE(tex.Load(path));
    EXPECT_EQ(tex.m_srv, nullptr);
    // The free function refuses the same file and reports it as null instead of false.
    EXPECT_EQ(TzLoadTexture2D(path, D3D11_BIND_SHADER_RESOURCE, false, D3D11_USAGE_DEFAULT, 0, 0), nullptr);
}

TEST_F(TzTextureLoadGL, GeneratedMipsGiveAFullChain)
{
    const std::string path = Put("wide.png", MakeRgbaPng(256, 64));
    TzTexture tex;
    ASSERT_TRUE(tex.Load(path, false, false, true));
    // Halving 256 down to 1 gives 256, 128, ... 2, 1, which is nine levels. The height reaches 1
    // at level 6 and stays there while the width goes on shrinking.
    EXPECT_EQ(tex.m_desc.MipLevels, 9u);
    EXPECT_EQ(tex.m_desc.Width, 256u);
    D3D11_SHADER_RESOURCE_VIEW_DESC view = {};
    tex.m_srv->GetDesc(&view);
    EXPECT_EQ(view.ViewDimension, D3D11_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(view.Texture2D.MipLevels, 9u);

    // The last level is the average of the whole image, not a copy of the top level's texel.
    std::vector<uint8_t> flat;
    // The width is even, so i % 2 makes columns of red 100 and red 200, equally many of each. The
    // other channels are constant.
    for (int i = 0; i < 256 * 64; ++i)
        flat.insert(flat.end(), {uint8_t(i % 2 ? 200 : 100), 50, 0, 255});
    const std::string flatPath = Put("flat.png", MakePng(256, 64, 6, 8, flat));
    TzTexture mipped;
    ASSERT_TRUE(mipped.Load(flatPath, false, false, true));
    const auto pixels = texturedraw::DrawAndRead(s_device.device, s_device.context, mipped.m_srv, 1, 1, 8.0f);
    ASSERT_EQ(pixels.size(), 4u);
    // Red averages to (100 + 200) / 2 = 150 = 0x96, green stays 50 = 0x32, blue 0 and alpha 255. A
    // copied top-level texel would show 0x64 or 0xC8 in the low byte.
    EXPECT_EQ(texturedraw::PixelAt(pixels, 1, 0, 0), 0xFF003296u);

    TzTexture plain;
    ASSERT_TRUE(plain.Load(path, false, false, false));
    EXPECT_EQ(plain.m_desc.MipLevels, 1u);
}

TEST_F(TzTextureLoadGL, DdsKeepsItsLevelsWhateverGenerateMipmapSays)
{
    // 4 x 4 RGBA8 with three levels, each level one flat colour.
    auto file = MakeDdsHeader(4, 4, 3, kDdsRgba8);
    // A different colour per level tells stored levels from generated ones: a chain rebuilt from
    // the red top level would be red at levels 1 and 2 too.
    const uint32_t colours[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    const size_t counts[3] = {16, 4, 1};
    // DDS stores the levels one after another, largest first: 4 x 4, 2 x 2 and 1 x 1 give the 16,
    // 4 and 1 texels in counts.
    for (int level = 0; level < 3; ++level)
        for (size_t i = 0; i < counts[level]; ++i)
            PutLE32(file, colours[level]);
    const std::string path = Put("mips.dds", file);
    for (bool generate : {false, true})
    {
        TzTexture tex;
        ASSERT_TRUE(tex.Load(path, false, false, generate));
        EXPECT_EQ(tex.m_desc.MipLevels, 3u) << generate;
        for (int level = 0; level < 3; ++level)
        {
            const auto pixels =
                texturedraw::DrawAndRead(s_device.device, s_device.context, tex.m_srv, 1, 1, float(level));
            ASSERT_EQ(pixels.size(), 4u);
            EXPECT_EQ(texturedraw::PixelAt(pixels, 1, 0, 0), colours[level]) << "level " << level;
        }
    }
}

TEST_F(TzTextureLoadGL, BlockCompressedDdsWithoutMipsStaysOneLevel)
{
    // Four BC1 blocks whose two end colours are pure red: every texel is red. Mips cannot be
    // built from compressed blocks, so the single level is used as it was read.
    auto file = MakeDdsHeader(8, 8, 1, kDdsDxt1);
    // Each 8-byte block holds two little-endian RGB565 end colours, 00 F8 being 0xF800, full red,
    // then four bytes of 2-bit indices, all choosing the first colour. An 8 x 8 image needs 2 x 2
    // such blocks.
    for (int block = 0; block < 4; ++block)
        file.insert(file.end(), {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});
    const std::string path = Put("red.dds", file);
    TzTexture tex;
    ASSERT_TRUE(tex.Load(path, false, false, true));
    EXPECT_EQ(tex.m_desc.MipLevels, 1u);
    EXPECT_EQ(tex.m_desc.Format, DXGI_FORMAT_BC1_UNORM);
    const auto pixels = texturedraw::DrawAndRead(s_device.device, s_device.context, tex.m_srv, 8, 8);
    ASSERT_EQ(pixels.size(), 8u * 8 * 4);
    // Opposite corners lie in the first and the last block, so this shows that both ends of the
    // block data arrived.
    EXPECT_EQ(texturedraw::PixelAt(pixels, 8, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(texturedraw::PixelAt(pixels, 8, 7, 7), 0xFF0000FFu);
}

TEST_F(TzTextureLoadGL, EachReaderOfTheChainIsReached)
{
    // Small real files: imaging formats first, then DDS, TGA and Radiance HDR in turn.
    const std::filesystem::path corpus = std::filesystem::path(QM_SOURCE_DIR) / "tests/fuzz/corpus/ImageReader";
    // The expected results differ where the format matters: the GIF gives three slices, the DDS
    // keeps three levels without asking for mips, and the HDR file stays in floating point.
    const struct
    {
        const char* name;
        DXGI_FORMAT format;
        UINT mips;
        UINT slices;
    } files[] = {
        {"rgba.png", DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1},
        {"rgb.bmp", DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1},
        {"gradient.jpg", DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1},
        {"blink.gif", DXGI_FORMAT_R8G8B8A8_UNORM, 1, 3},
        {"mips.dds", DXGI_FORMAT_R8G8B8A8_UNORM, 3, 1},
        {"rgb.tga", DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1},
        {"light.hdr", DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 1},
    };
    for (const auto& f : files)
    {
        TzTexture tex;
        ASSERT_TRUE(tex.Load((corpus / f.name).string())) << f.name;
        EXPECT_NE(tex.m_srv, nullptr) << f.name;
        EXPECT_EQ(tex.m_desc.Format, f.format) << f.name;
        EXPECT_EQ(tex.m_desc.MipLevels, f.mips) << f.name;
        EXPECT_EQ(tex.m_desc.ArraySize, f.slices) << f.name;
    }
}

TEST_F(TzTextureLoadGL, UnreadableFilesGiveFalseAndAnEmptyTexture)
{
    const auto png = MakeRgbaPng(8, 8);
    std::vector<uint8_t> grey(64, 0x80);
    const auto jpeg = MakeJpeg(8, 8, 1, grey);
    std::filesystem::create_directories(m_dir.Path() / "folder.png");
    // Failures at different stages: nothing to open, a directory, no bytes, a PNG cut after its 33
    // bytes of signature and header, bytes of no image format, and a JPEG that stops at three
    // quarters.
    const std::vector<std::string> paths = {
        (m_dir.Path() / "missing.png").string(),
        (m_dir.Path() / "folder.png").string(),
        Put("empty.png", {}),
        Put("cut.png", std::vector<uint8_t>(png.begin(), png.begin() + 50)),
        Put("text.png", std::vector<uint8_t>(100, 'x')),
        Put("cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() * 3 / 4)),
    };
    const std::string good = Put("good.png", png);
    for (const auto& path : paths)
    {
        // A good load comes first, so the failed one must also drop the earlier view and path
        // instead of leaving the old picture in place.
        TzTexture tex;
        ASSERT_TRUE(tex.Load(good));
        EXPECT_FALSE(tex.Load(path)) << path;
        EXPECT_EQ(tex.m_srv, nullptr) << path;
        EXPECT_TRUE(tex.m_filepath.empty()) << path;

        // An object that has held no texture must still have a zero description after the failure.
        TzTexture fresh;
        EXPECT_FALSE(fresh.Load(path)) << path;
        EXPECT_EQ(fresh.m_desc.Width, 0u) << path;
        EXPECT_EQ(TzLoadTexture2D(path, D3D11_BIND_SHADER_RESOURCE, false, D3D11_USAGE_DEFAULT, 0, 0), nullptr);
    }
}

// A file decoded ahead loads as it would have been read: the next load of its path takes the
// decoded image, and the load after that reads the file again. Unreadable files decoded ahead
// still give nothing, and a decode never taken is waited for at exit.
TEST_F(TzTextureLoadGL, FilesDecodedAheadAreTakenOnceByTheirNextLoad)
{
    const std::string path = Put("ahead.png", MakeRgbaPng(8, 4));
    const std::string missing = (m_dir.Path() / "missing.png").string();
    const auto png = MakeRgbaPng(8, 8);
    const std::string cut = Put("cut.png", std::vector<uint8_t>(png.begin(), png.begin() + 50));
    TzDecodeAhead({path, path, missing, cut, Put("never-taken.png", MakeRgbaPng(16, 16))});
    TzTexture ahead;
    ASSERT_TRUE(ahead.Load(path));
    EXPECT_EQ(ahead.m_desc.Width, 8u);
    const auto pixels = texturedraw::DrawAndRead(s_device.device, s_device.context, ahead.m_srv, 8, 4);
    ASSERT_EQ(pixels.size(), 8u * 4 * 4);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 8; ++x)
            EXPECT_EQ(texturedraw::PixelAt(pixels, 8, x, y), Texel(x, y)) << x << "," << y;
    // Taken once: the next load sees the file as it is now.
    Put("ahead.png", MakeRgbaPng(2, 2));
    TzTexture again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.m_desc.Width, 2u);

    for (const std::string& bad : {missing, cut}) {
        TzTexture tex;
        EXPECT_FALSE(tex.Load(bad)) << bad;
        EXPECT_EQ(tex.m_srv, nullptr) << bad;
    }
}

TEST_F(TzTextureLoadGL, Cp932PathOpensTheFileOfThatName)
{
    // "テスト画像.png": on disk in UTF-8, asked for in code page 932.
    WriteFile(m_dir.Path() / "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE7\x94\xBB\xE5\x83\x8F.png", MakeRgbaPng(3, 5));
    // The five characters take two bytes each here and three each in the UTF-8 name on disk, so
    // the load can succeed only if the name is converted.
    const std::string cp932 = m_dir.Path().string() + "/\x83\x65\x83\x58\x83\x67\x89\xE6\x91\x9C.png";
    TzTexture tex;
    ASSERT_TRUE(tex.Load(cp932));
    EXPECT_EQ(tex.m_desc.Width, 3u);
    EXPECT_EQ(tex.m_desc.Height, 5u);
    // The path is kept as the caller gave it, in code page 932, not in the converted form.
    EXPECT_EQ(tex.m_filepath, cp932);
}

// What the alpha test leans on: every texel read has an alpha above 0. An RGB file has none of
// its own (opaque); one transparent texel, or a texture that may be drawn into, clears it.
TEST_F(TzTextureLoadGL, AlphaAboveZeroIsKnownFromTheTexelsRead)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        bool renderTarget;
        bool isAlphaPositive;
    } cases[] = {
        {"RGBA, all opaque", MakeRgbaPng(4, 2), false, true},
        {"RGB", MakePng(2, 1, 2, 8, {10, 20, 30, 40, 50, 60}), false, true},
        {"alpha 1 is above 0", MakePng(2, 1, 6, 8, {1, 2, 3, 255, 4, 5, 6, 1}), false, true},
        {"one texel of alpha 0", MakePng(2, 1, 6, 8, {1, 2, 3, 255, 4, 5, 6, 0}), false, false},
        {"a render target", MakeRgbaPng(4, 2), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzTexture tex;
        ASSERT_TRUE(tex.Load(Put("alpha.png", c.png), c.renderTarget, false, false));
        EXPECT_EQ(tex.m_isAlphaPositive, c.isAlphaPositive);
        tex.Release();
        EXPECT_FALSE(tex.m_isAlphaPositive) << "released, the texels are gone";
    }
}

// The second argument of Load asks for the render target. It must add to the shader view, not
// replace it, and the texture itself needs both bind flags for the two views to exist.
TEST_F(TzTextureLoadGL, RenderTargetFlagAddsItsView)
{
    const std::string path = Put("rt.png", MakeRgbaPng(4, 4));
    TzTexture tex;
    ASSERT_TRUE(tex.Load(path, true, false, false));
    EXPECT_NE(tex.m_srv, nullptr);
    EXPECT_NE(tex.m_rtv, nullptr);
    EXPECT_EQ(tex.m_desc.BindFlags, UINT(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET));
}

} // namespace
