// The sprite-font object: a checked font file made into glyphs and an immutable texture.
#include "toolkit/SpriteFontKit.h"

#include "image/TextureKit.h"

#include <algorithm>
#include <stdexcept>

namespace DirectX
{

namespace
{
// Formats with no sRGB twin in this list, and those that are already sRGB, come back unchanged, so
// forcing sRGB on them has no effect and raises no error.
DXGI_FORMAT MakeSRGB(DXGI_FORMAT fmt)
{
    switch (fmt)
    {
    case DXGI_FORMAT_R8G8B8A8_UNORM: return DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    case DXGI_FORMAT_B8G8R8A8_UNORM: return DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
    case DXGI_FORMAT_B8G8R8X8_UNORM: return DXGI_FORMAT_B8G8R8X8_UNORM_SRGB;
    case DXGI_FORMAT_BC1_UNORM: return DXGI_FORMAT_BC1_UNORM_SRGB;
    case DXGI_FORMAT_BC2_UNORM: return DXGI_FORMAT_BC2_UNORM_SRGB;
    case DXGI_FORMAT_BC3_UNORM: return DXGI_FORMAT_BC3_UNORM_SRGB;
    case DXGI_FORMAT_BC7_UNORM: return DXGI_FORMAT_BC7_UNORM_SRGB;
    default: return fmt;
    }
}
} // namespace

SpriteFont::SpriteFont(ID3D11Device* device, const wchar_t* fileName, bool forceSRGB)
{
    // The buffer lives only until this constructor returns, so nothing Build keeps may point into
    // it.
    std::vector<uint8_t> data;
    if (FAILED(ReadWholeFile(fileName, data)))
        throw std::runtime_error("BinaryReader");
    Build(device, data.data(), data.size(), forceSRGB);
}

SpriteFont::SpriteFont(ID3D11Device* device, const uint8_t* dataBlob, size_t dataSize, bool forceSRGB)
{
    Build(device, dataBlob, dataSize, forceSRGB);
}

// Drops the font's own reference to the view; references handed out by GetSpriteSheet keep it
// alive until their holders release them.
SpriteFont::~SpriteFont()
{
    if (m_pTexture)
        m_pTexture->Release();
}

// Both constructors end here. When a step throws, the destructor does not run for the half-built
// object, so Build must leave no COM reference behind on a failing path.
void SpriteFont::Build(ID3D11Device* device, const uint8_t* data, size_t size, bool forceSRGB)
{
    SpriteFontFile file = ReadSpriteFontFile(data, size);
    if (!device)
        throw com_exception(E_INVALIDARG);

    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = file.textureWidth;
    desc.Height = file.textureHeight;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = forceSRGB ? MakeSRGB(file.textureFormat) : file.textureFormat;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    // An immutable texture takes its contents at creation and cannot be written later, so the
    // pixels must be supplied through init; Direct3D copies them during the call.
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA init = {};
    init.pSysMem = file.pixels;
    init.SysMemPitch = file.textureStride;
    init.SysMemSlicePitch = 0;
    ID3D11Texture2D* texture = nullptr;
    ThrowIfFailed(device->CreateTexture2D(&desc, &init, &texture));

    D3D11_SHADER_RESOURCE_VIEW_DESC view = {};
    // Taken from desc rather than the file, so that the view follows any sRGB switch made above.
    view.Format = desc.Format;
    view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    view.Texture2D.MostDetailedMip = 0;
    // -1 means every mip from the most detailed one down, which here is the single level.
    view.Texture2D.MipLevels = UINT(-1);
    const HRESULT hr = device->CreateShaderResourceView(texture, &view, &m_pTexture);
    // The view holds its own reference to the texture. Releasing before hr is checked frees the
    // local one on success and failure alike.
    texture->Release();
    ThrowIfFailed(hr);

    m_glyphs = std::move(file.glyphs);
    // The pointer refers to an element of m_glyphs, so it is taken after the move, and later
    // changes to that container could leave it dangling. An index outside the glyphs means no
    // default: with 95 glyphs, 94 is the last valid index and 95 gives null.
    m_pDefaultGlyph = file.defaultGlyph < m_glyphs.size() ? &m_glyphs[file.defaultGlyph] : nullptr;
    m_lineSpacing = file.lineSpacing;
}

wchar_t SpriteFont::GetDefaultCharacter() const
{
    return m_pDefaultGlyph ? wchar_t(m_pDefaultGlyph->Character) : 0;
}

bool SpriteFont::ContainsCharacter(wchar_t character) const
{
    // The binary search relies on m_glyphs being sorted by ascending Character. The default glyph
    // plays no part, so false can be returned for a character that FindGlyph still resolves.
    const auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), uint32_t(character),
                                     [](const Glyph& g, uint32_t c) { return g.Character < c; });
    return it != m_glyphs.end() && it->Character == uint32_t(character);
}

const SpriteFont::Glyph* SpriteFont::FindGlyph(wchar_t character) const
{
    // lower_bound yields the first glyph not below the character, so equality must be tested too:
    // with glyphs 65 and 67, a search for 66 lands on 67 and falls through to the default.
    const auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), uint32_t(character),
                                     [](const Glyph& g, uint32_t c) { return g.Character < c; });
    if (it != m_glyphs.end() && it->Character == uint32_t(character))
        return &*it;
    if (m_pDefaultGlyph)
        return m_pDefaultGlyph;
    // Reached only when the character is absent and the font has no default glyph.
    throw std::runtime_error("Character not in font");
}

void SpriteFont::GetSpriteSheet(ID3D11ShaderResourceView** texture) const
{
    if (!texture)
        return;
    *texture = m_pTexture;
    // The caller receives its own reference and must release it.
    if (m_pTexture)
        m_pTexture->AddRef();
}

} // namespace DirectX
