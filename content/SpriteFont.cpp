// Data/Font/SpriteFont.dat: the sprite kit's binary font ("DXTKfont"), the printable ASCII
// glyphs of DejaVu Sans packed into one premultiplied white R8G8B8A8 texture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ContentCommon.h"
#include "Image.h"

namespace content {
namespace {

constexpr uint32_t kFormatR8G8B8A8Unorm = 28;  // DXGI_FORMAT_R8G8B8A8_UNORM
constexpr float kPixelHeight = 24.0f;
constexpr int kTextureWidth = 256;

void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
}
void PutI32(std::vector<uint8_t>& b, int32_t v) { PutU32(b, uint32_t(v)); }
// Stores the float's bit pattern, not its rounded value: 1.0 becomes the bytes 00 00 80 3F.
// Copying with memcpy avoids an invalid pointer cast.
void PutF32(std::vector<uint8_t>& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(b, v);
}

}  // namespace

bool WriteFont(const std::string& root) {
    Font font;
    if (!font.Load(kFontSans)) return false;
    float ascent, descent, gap;
    font.Metrics(kPixelHeight, ascent, descent, gap);
    // Rounded up to a whole pixel so that glyphs share a baseline on the pixel grid.
    int asc = int(std::ceil(ascent));

    struct Placed {
        uint32_t ch;
        Font::Glyph g;
        int x = 0, y = 0;
    };
    std::vector<Placed> glyphs;
    for (uint32_t c = 32; c <= 126; ++c) glyphs.push_back({c, font.Rasterize(int(c), kPixelHeight)});

    // Shelf packing, one pixel of padding around each glyph.
    int x = 1, y = 1, shelf = 0;
    for (Placed& p : glyphs) {
        // The extra 1 keeps the padding column free at the right edge. A new shelf starts below
        // the tallest glyph of the last one.
        if (x + p.g.w + 1 > kTextureWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.g.w + 1;
        shelf = std::max(shelf, p.g.h);
    }
    int height = y + shelf + 1;
    // Rounds the height up to a power of two, so 150 rows become 256; the unused rows stay
    // transparent.
    int texH = 1;
    while (texH < height) texH *= 2;

    std::vector<uint8_t> pixels(size_t(kTextureWidth) * texH * 4, 0);
    for (const Placed& p : glyphs)
        for (int j = 0; j < p.g.h; ++j)
            for (int i = 0; i < p.g.w; ++i) {
                uint8_t a = p.g.alpha[size_t(j) * p.g.w + i];
                uint8_t* px = &pixels[(size_t(p.y + j) * kTextureWidth + p.x + i) * 4];
                px[0] = px[1] = px[2] = px[3] = a;  // premultiplied white
            }

    std::vector<uint8_t> b = {'D', 'X', 'T', 'K', 'f', 'o', 'n', 't'};
    PutU32(b, uint32_t(glyphs.size()));
    for (const Placed& p : glyphs) {
        PutU32(b, p.ch);
        PutI32(b, p.x);
        PutI32(b, p.y);
        // Right and bottom lie one past the last pixel.
        PutI32(b, p.x + p.g.w);
        PutI32(b, p.y + p.g.h);
        float xoff = float(p.g.xoff);
        PutF32(b, xoff);
        // Turns an offset from the baseline into one from the line's top: asc 23 and yoff -17 give
        // 6.
        PutF32(b, float(asc + p.g.yoff));
        // The kit advances by offset + width + XAdvance.
        PutF32(b, std::round(p.g.advance) - float(p.g.w) - xoff);
    }
    PutF32(b, std::ceil(ascent - descent + gap));
    // The fallback character; it must be among the glyphs above.
    PutU32(b, '?');
    PutU32(b, kTextureWidth);
    PutU32(b, uint32_t(texH));
    PutU32(b, kFormatR8G8B8A8Unorm);
    // Bytes per row, then the number of rows; together they must match the pixel data that
    // follows.
    PutU32(b, kTextureWidth * 4);
    PutU32(b, uint32_t(texH));
    b.insert(b.end(), pixels.begin(), pixels.end());
    return WriteFile(root + "/Font/SpriteFont.dat", b);
}

}  // namespace content
