// Fuzzes the sprite-font file reader: any input is accepted or refused with an exception, never
// read past.
#include "toolkit/SpriteFontKit.h"

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        const DirectX::SpriteFontFile file = DirectX::ReadSpriteFontFile(data, size);
        // Touch what a texture creation would read.
        volatile uint8_t sink = 0;
        const uint64_t bytes = uint64_t(file.textureStride) * file.textureRows;
        for (uint64_t i = 0; i < bytes; i += 61)
            sink = sink + file.pixels[i];
        if (file.defaultGlyph != size_t(-1))
            sink = sink + uint8_t(file.glyphs.at(file.defaultGlyph).Character);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
