// Sprite-font files made in memory: the MakeSpriteFont binary layout, field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace testfonts
{

// Builds a sprite-font file as bytes, with header fields that can be set apart from the data they
// describe, so that inconsistent files can be made too. Bytes writes the magic, glyph count, glyph
// records, line spacing, default character, five texture fields, pixels and trailer in that order.
// With no glyphs and the defaults that is 72 bytes.
struct GlyphRecord
{
    uint32_t character;
    int32_t left, top, right, bottom;
    float xOffset, yOffset, xAdvance;
};

struct FontFile
{
    std::vector<GlyphRecord> glyphs;
    std::optional<uint32_t> glyphCount; // none: the number of records given
    float lineSpacing = 18.0f;
    uint32_t defaultCharacter = 0;
    uint32_t width = 4, height = 2, format = 28 /* R8G8B8A8_UNORM */, stride = 16, rows = 2;
    std::vector<uint8_t> pixels; // empty: stride x rows bytes of a pattern
    std::vector<uint8_t> trailer;

    // Records are copied whole, so padding between the eight 4-byte fields would end up in the
    // file.
    static_assert(sizeof(GlyphRecord) == 32);

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out = {'D', 'X', 'T', 'K', 'f', 'o', 'n', 't'};
        auto put = [&out](const void* p, size_t n) {
            // An empty vector may give a null pointer, which memcpy must not receive even for zero
            // bytes.
            if (n == 0)
                return;
            const size_t at = out.size();
            out.resize(at + n);
            std::memcpy(out.data() + at, p, n);
        };
        const uint32_t n = glyphCount.value_or(uint32_t(glyphs.size()));
        put(&n, 4);
        for (const auto& g : glyphs)
            put(&g, sizeof(g));
        put(&lineSpacing, 4);
        put(&defaultCharacter, 4);
        for (uint32_t v : {width, height, format, stride, rows})
            put(&v, 4);
        if (pixels.empty())
        {
            // The 64-bit product keeps large stride and rows values from wrapping. The pattern
            // starts 1, 8, 15.
            for (uint64_t i = 0; i < uint64_t(stride) * rows; ++i)
                out.push_back(uint8_t(i * 7 + 1));
        }
        else
            put(pixels.data(), pixels.size());
        put(trailer.data(), trailer.size());
        return out;
    }
};

inline GlyphRecord Glyph(uint32_t c)
{
    // The box is one texel wide and cycles through four columns: 'A' (65) gives left 1, right 2.
    return {c, int32_t(c % 4), 0, int32_t(c % 4) + 1, 2, 0.5f, 1.0f, 2.0f};
}

} // namespace testfonts
