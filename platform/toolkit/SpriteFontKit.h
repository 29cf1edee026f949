// The tool kit's sprite font: the MakeSpriteFont binary file ("DXTKfont") read into glyphs, a
// line spacing, a default glyph and one texture with its shader-resource view. The reader is
// kept apart from the device so the file checks can be exercised without one.
#pragma once

#include "d3d11/Direct3D11.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace DirectX
{

// A failing HRESULT turned into an exception, as the kit reports device failures.
class com_exception : public std::exception
{
public:
    explicit com_exception(HRESULT hr) noexcept;
    const char* what() const noexcept override { return m_text; }
    HRESULT get_result() const noexcept { return m_result; }

private:
    HRESULT m_result;
    char m_text[40];
};

inline void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr))
        throw com_exception(hr);
}

class SpriteFont
{
public:
    // One glyph record as the file stores it (32 bytes).
    struct Glyph
    {
        uint32_t Character;
        RECT Subrect;
        float XOffset;
        float YOffset;
        float XAdvance;
    };

    // Throws std::runtime_error / std::overflow_error with the reader's message, or
    // com_exception when the device refuses the texture or its view.
    SpriteFont(ID3D11Device* device, const wchar_t* fileName, bool forceSRGB = false);
    SpriteFont(ID3D11Device* device, const uint8_t* dataBlob, size_t dataSize, bool forceSRGB = false);
    SpriteFont(const SpriteFont&) = delete;
    SpriteFont& operator=(const SpriteFont&) = delete;
    ~SpriteFont();

    float GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
    wchar_t GetDefaultCharacter() const;
    bool ContainsCharacter(wchar_t character) const;
    // The glyph of a character, or the default glyph; throws "Character not in font" when
    // there is neither.
    const Glyph* FindGlyph(wchar_t character) const;
    const std::vector<Glyph>& GetGlyphs() const { return m_glyphs; }
    // Hands out a new reference to the font texture's view.
    void GetSpriteSheet(ID3D11ShaderResourceView** texture) const;

private:
    void Build(ID3D11Device* device, const uint8_t* data, size_t size, bool forceSRGB);

    ID3D11ShaderResourceView* m_pTexture = nullptr;
    std::vector<Glyph> m_glyphs;
    const Glyph* m_pDefaultGlyph = nullptr;
    float m_lineSpacing = 0;
};

static_assert(sizeof(SpriteFont::Glyph) == 32, "glyph records are read as the file stores them");

// The checked contents of a sprite-font file. pixels points into the buffer that was read.
struct SpriteFontFile
{
    std::vector<SpriteFont::Glyph> glyphs;
    float lineSpacing = 0;
    size_t defaultGlyph = size_t(-1); // index into glyphs, or none
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    DXGI_FORMAT textureFormat = DXGI_FORMAT_UNKNOWN;
    uint32_t textureStride = 0;
    uint32_t textureRows = 0;
    const uint8_t* pixels = nullptr;
};

// Parses and checks a whole file image. Throws std::runtime_error ("End of file",
// "Not a MakeSpriteFont output binary", "Character not in font", "Pixel data too short for
// texture"), std::overflow_error ("ReadArray") or com_exception for a format or size no
// texture can have.
SpriteFontFile ReadSpriteFontFile(const uint8_t* data, size_t size);

} // namespace DirectX
