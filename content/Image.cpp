// PNG writing and text drawing for the generated images.
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include "ContentCommon.h"

namespace content {

// Pixels outside the image are dropped here, so Font::Draw can let glyphs run over an edge. Colour
// is stored unmultiplied by alpha: white at coverage 0.5 over a clear pixel gives outA 0.5 and
// colour (1 * 0.5 + 0) / 0.5 = 1, so only alpha is halved.
void Image::Blend(int x, int y, Rgba c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    a = std::min(a * c[3], 1.0f);
    Rgba& d = At(x, y);
    float outA = a + d[3] * (1 - a);
    // A colour with zero alpha over a clear pixel gets this far with outA 0, which the division
    // below could not take.
    if (outA <= 0) return;
    for (int k = 0; k < 3; ++k) d[k] = (c[k] * a + d[k] * d[3] * (1 - a)) / outA;
    d[3] = outA;
}

// The PNG encoder hands its output over through this callback; context is the vector the bytes are
// appended to.
static void CollectBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

bool WritePng(const std::string& path, const Image& img) {
    std::vector<uint8_t> rgba(size_t(img.w) * img.h * 4);
    for (size_t i = 0; i < img.px.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            // Without the clamp a value of 1.2 would round to 306 and wrap to 50 as a byte.
            float v = std::clamp(img.px[i][k], 0.0f, 1.0f);
            rgba[i * 4 + k] = uint8_t(std::lround(v * 255.0f));
        }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(CollectBytes, &png, img.w, img.h, 4, rgba.data(), img.w * 4)) return false;
    return WriteFile(path, png);
}

bool Font::Load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    m_data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // stbtt_InitFont keeps a pointer into m_data, so those bytes must stay in place for as long as
    // the font is used.
    m_info.assign(sizeof(stbtt_fontinfo), 0);
    auto* info = reinterpret_cast<stbtt_fontinfo*>(m_info.data());
    // The empty test has to come first: the offset lookup already reads the file's bytes.
    return !m_data.empty() && stbtt_InitFont(info, m_data.data(), stbtt_GetFontOffsetForIndex(m_data.data(), 0));
}

// The scale makes ascent minus descent equal px, so px is that full height and not the em size.
// Descent is normally negative, being below the baseline.
void Font::Metrics(float px, float& ascent, float& descent, float& lineGap) const {
    auto* info = reinterpret_cast<const stbtt_fontinfo*>(m_info.data());
    int a, d, g;
    stbtt_GetFontVMetrics(info, &a, &d, &g);
    float s = stbtt_ScaleForPixelHeight(info, px);
    ascent = a * s;
    descent = d * s;
    lineGap = g * s;
}

// A glyph without ink, such as a space, comes back with zero size and no alpha but keeps its
// advance. yoff counts from the baseline, negative upwards.
Font::Glyph Font::Rasterize(int codepoint, float px) const {
    auto* info = reinterpret_cast<const stbtt_fontinfo*>(m_info.data());
    float s = stbtt_ScaleForPixelHeight(info, px);
    Glyph g;
    int adv, lsb;
    stbtt_GetCodepointHMetrics(info, codepoint, &adv, &lsb);
    g.advance = adv * s;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(info, codepoint, s, s, &x0, &y0, &x1, &y1);
    g.w = std::max(0, x1 - x0);
    g.h = std::max(0, y1 - y0);
    g.xoff = x0;
    g.yoff = y0;
    g.alpha.assign(size_t(g.w) * g.h, 0);
    if (g.w > 0 && g.h > 0) stbtt_MakeCodepointBitmap(info, g.alpha.data(), g.w, g.h, g.w, s, s, codepoint);
    return g;
}

// Tracking goes between glyphs only: the loop adds it after each one and the return takes the last
// off, so three glyphs at tracking 2 gain 4.
float Font::Measure(const std::string& text, float px, float tracking) const {
    auto* info = reinterpret_cast<const stbtt_fontinfo*>(m_info.data());
    float s = stbtt_ScaleForPixelHeight(info, px), x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(info, text[i], &adv, &lsb);
        x += adv * s + tracking;
        if (i + 1 < text.size()) x += s * stbtt_GetCodepointKernAdvance(info, text[i], text[i + 1]);
    }
    return x - (text.empty() ? 0 : tracking);
}

float Font::Draw(Image& img, const std::string& text, float x, float y, float px, Rgba color, bool centred,
                 float tracking) const {
    auto* info = reinterpret_cast<const stbtt_fontinfo*>(m_info.data());
    float s = stbtt_ScaleForPixelHeight(info, px);
    float width = Measure(text, px, tracking);
    float pen = centred ? x - width / 2 : x;
    for (size_t i = 0; i < text.size(); ++i) {
        int cp = (unsigned char)text[i];
        // Render each glyph at its sub-pixel position, 3x3 supersampled coverage.
        int x0, y0, x1, y1;
        // The pen is split in two: at 10.25 the rasteriser gets the 0.25 and the bitmap is placed
        // from column 10. The baseline is rounded to a whole row instead.
        float fx = pen - std::floor(pen);
        stbtt_GetCodepointBitmapBoxSubpixel(info, cp, s, s, fx, 0, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> bmp(size_t(gw) * gh);
            stbtt_MakeCodepointBitmapSubpixel(info, bmp.data(), gw, gh, gw, s, s, fx, 0, cp);
            int ox = int(std::floor(pen)) + x0, oy = int(std::lround(y)) + y0;
            for (int j = 0; j < gh; ++j)
                for (int i2 = 0; i2 < gw; ++i2) img.Blend(ox + i2, oy + j, color, bmp[size_t(j) * gw + i2] / 255.0f);
        }
        int adv, lsb;
        stbtt_GetCodepointHMetrics(info, cp, &adv, &lsb);
        pen += adv * s + tracking;
        if (i + 1 < text.size()) pen += s * stbtt_GetCodepointKernAdvance(info, text[i], text[i + 1]);
    }
    return width;
}

}  // namespace content
