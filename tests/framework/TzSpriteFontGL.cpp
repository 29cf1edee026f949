// The sprite font made on a device from its file: the texture and view the file describes, the
// glyphs and default glyph, and device refusals reported as the kit's HRESULT exception.
#include "toolkit/SpriteFontKit.h"

#include "../support/TestFonts.h"
#include "../support/TestImages.h"
#include "../support/TextureDraw.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testfonts;

namespace
{

// One device serves the whole suite, made before the first test and released after the last, while
// each test gets its own scratch folder. What a test makes on the device it must release itself,
// or it stays there for the tests that follow.
class TzSpriteFontGL : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(s_device.Create()); }
    static void TearDownTestSuite() { s_device.Release(); }

    // Writes the file and returns its path in the wide form the font constructor takes. The bytes
    // are widened one by one, which holds for ASCII paths.
    std::wstring Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        testimages::WriteFile(m_dir.Path() / name, bytes);
        const std::string s = (m_dir.Path() / name).string();
        return std::wstring(s.begin(), s.end());
    }

    static texturedraw::Device s_device;
    testimages::ScratchFolder m_dir{"qm-spritefont-gl"};
};

texturedraw::Device TzSpriteFontGL::s_device;

TEST_F(TzSpriteFontGL, FontFileBecomesGlyphsAndAnImmutableTexture)
{
    FontFile f;
    f.glyphs = {Glyph(32), Glyph(65), Glyph(66)};
    f.defaultCharacter = 0x10041; // bit 16 set: the low 16 bits name 'A'
    f.lineSpacing = 17.0f;
    // Three pixels take 12 bytes, so 4 bytes of padding end each row. A loader that took rows as
    // tightly packed would shift the second one.
    f.width = 3, f.height = 2, f.stride = 16, f.rows = 2; // rows padded to 16 bytes
    f.pixels.clear();
    const std::wstring path = Put("font.dat", f.Bytes());

    DirectX::SpriteFont font(s_device.device, path.c_str(), false);
    EXPECT_EQ(font.GetLineSpacing(), 17.0f);
    EXPECT_EQ(font.GetDefaultCharacter(), L'A');
    ASSERT_EQ(font.GetGlyphs().size(), 3u);
    EXPECT_EQ(font.FindGlyph(L'B')->Character, 66u);
    EXPECT_EQ(font.FindGlyph(L'z')->Character, 65u); // the default glyph stands in
    EXPECT_TRUE(font.ContainsCharacter(L' '));
    EXPECT_FALSE(font.ContainsCharacter(L'z'));

    ID3D11ShaderResourceView* view = nullptr;
    // GetSpriteSheet, GetResource and QueryInterface each hand out a reference of their own,
    // matched by the three Release calls at the end.
    font.GetSpriteSheet(&view);
    ASSERT_NE(view, nullptr);
    ID3D11Resource* resource = nullptr;
    view->GetResource(&resource);
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(resource->QueryInterface(IID_PPV_ARGS(&texture)), S_OK);
    D3D11_TEXTURE2D_DESC desc = {};
    texture->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 3u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(desc.MipLevels, 1u);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(desc.Usage, D3D11_USAGE_IMMUTABLE);
    EXPECT_EQ(desc.BindFlags, UINT(D3D11_BIND_SHADER_RESOURCE));

    // Each row starts at its stride; the padding is not part of the image.
    const auto bytes = f.Bytes();
    // The expected pixels come from the file's own bytes, after the 12-byte start, three 32-byte
    // glyphs and seven 4-byte fields: offset 136.
    const uint8_t* block = bytes.data() + 12 + 3 * 32 + 28;
    // An immutable texture cannot be mapped for reading, so it is drawn and the target is read
    // back.
    const auto pixels = texturedraw::DrawAndRead(s_device.device, s_device.context, view, 3, 2);
    ASSERT_EQ(pixels.size(), 3u * 2 * 4);
    // The image read back is packed at 12 bytes a row, the file's at 16: pixel (2,1) is at byte 20
    // in the one and at 24 in the other.
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 0; x < 3; ++x)
            EXPECT_EQ(0, std::memcmp(pixels.data() + (y * 3 + x) * 4, block + y * 16 + x * 4, 4)) << x << "," << y;
    texture->Release();
    resource->Release();
    view->Release();
}

TEST_F(TzSpriteFontGL, DeviceRefusalsAreHresultExceptions)
{
    FontFile f;
    // The file itself is complete, and a font without glyphs is allowed, so the width is the one
    // thing to refuse. The code in the message is E_INVALIDARG.
    f.width = 0; // no texture has no width
    const std::wstring path = Put("zero.dat", f.Bytes());
    try
    {
        DirectX::SpriteFont font(s_device.device, path.c_str(), false);
        FAIL() << "a texture without width was made";
    }
    catch (const DirectX::com_exception& e)
    {
        EXPECT_STREQ(e.what(), "Failure with HRESULT of 80070057");
    }
}

TEST_F(TzSpriteFontGL, BrokenFilesThrowBeforeAnythingIsMade)
{
    FontFile f;
    // The font has no glyphs, so character 7 cannot be found. The device is a working one here,
    // which leaves the file as the cause.
    f.defaultCharacter = 7;
    const std::wstring missing = Put("missing-default.dat", f.Bytes());
    EXPECT_THROW(DirectX::SpriteFont(s_device.device, missing.c_str(), false), std::runtime_error);
    // A path that is built but not written, so opening it fails.
    const std::wstring nowhere = (m_dir.Path() / "nowhere.dat").wstring();
    try
    {
        DirectX::SpriteFont font(s_device.device, nowhere.c_str(), false);
        FAIL();
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "BinaryReader");
    }
}

} // namespace
