// Reader of the MakeSpriteFont binary: front to back, every read bounded by the buffer.
#include "toolkit/SpriteFontKit.h"

#include "image/TextureKit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace DirectX
{

namespace
{
constexpr char kMagic[] = "DXTKfont";

class BinaryReader
{
public:
    BinaryReader(const uint8_t* data, size_t size) : m_pData(data), m_size(size) {}

    template <typename T>
    T Read()
    {
        T value;
        std::memcpy(&value, ReadArray(1, sizeof(T)), sizeof(T));
        return value;
    }

    // Sizes are checked before they are used, so a forged count cannot wrap around. A read
    // whose end would lie beyond the address space is an overflow, not a short file.
    const uint8_t* ReadArray(uint64_t count, size_t elementSize)
    {
        if (count > std::numeric_limits<size_t>::max() / elementSize)
            throw std::overflow_error("ReadArray");
        const size_t bytes = size_t(count) * elementSize;
        const uintptr_t at = reinterpret_cast<uintptr_t>(m_pData) + m_pos;
        if (bytes > std::numeric_limits<uintptr_t>::max() - at)
            throw std::overflow_error("ReadArray");
        if (bytes > m_size - m_pos)
            throw std::runtime_error("End of file");
        const uint8_t* p = m_pData + m_pos;
        m_pos += bytes;
        return p;
    }

private:
    const uint8_t* m_pData;
    size_t m_size;
    size_t m_pos = 0;
};
} // namespace

com_exception::com_exception(HRESULT hr) noexcept : m_result(hr)
{
    std::snprintf(m_text, sizeof(m_text), "Failure with HRESULT of %08X", static_cast<unsigned int>(hr));
}

SpriteFontFile ReadSpriteFontFile(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, size);
    SpriteFontFile file;

    for (size_t i = 0; i < sizeof(kMagic) - 1; ++i)
    {
        if (reader.Read<uint8_t>() != uint8_t(kMagic[i]))
            throw std::runtime_error("Not a MakeSpriteFont output binary");
    }

    const uint32_t glyphCount = reader.Read<uint32_t>();
    const uint8_t* glyphData = reader.ReadArray(glyphCount, sizeof(SpriteFont::Glyph));
    file.glyphs.resize(glyphCount);
    if (glyphCount != 0)
        std::memcpy(file.glyphs.data(), glyphData, size_t(glyphCount) * sizeof(SpriteFont::Glyph));

    file.lineSpacing = reader.Read<float>();

    const uint32_t defaultCharacter = reader.Read<uint32_t>() & 0xFFFFu;
    if (defaultCharacter != 0)
    {
        const auto it = std::lower_bound(file.glyphs.begin(), file.glyphs.end(), defaultCharacter,
                                         [](const SpriteFont::Glyph& g, uint32_t c) { return g.Character < c; });
        if (it == file.glyphs.end() || it->Character != defaultCharacter)
            throw std::runtime_error("Character not in font");
        file.defaultGlyph = size_t(it - file.glyphs.begin());
    }

    file.textureWidth = reader.Read<uint32_t>();
    file.textureHeight = reader.Read<uint32_t>();
    file.textureFormat = DXGI_FORMAT(reader.Read<uint32_t>());
    file.textureStride = reader.Read<uint32_t>();
    file.textureRows = reader.Read<uint32_t>();
    file.pixels = reader.ReadArray(uint64_t(file.textureStride) * file.textureRows, 1);

    // The texture is made from stride x rows bytes: a block too small for the width, height
    // and format would be read past its end, so it is refused here. A format no texture can
    // have is the device's refusal.
    size_t rowPitch = 0, slicePitch = 0;
    if (FAILED(ComputePitch(file.textureFormat, file.textureWidth, file.textureHeight, rowPitch, slicePitch)))
        throw com_exception(E_INVALIDARG);
    if (file.textureStride < rowPitch || file.textureRows < ComputeScanlines(file.textureFormat, file.textureHeight))
        throw std::runtime_error("Pixel data too short for texture");
    return file;
}

} // namespace DirectX
