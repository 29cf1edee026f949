// Float RGBA images for the texture generator, PNG output through stb_image_write and text
// through stb_truetype with the DejaVu fonts.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace content {

using Rgba = std::array<float, 4>;

struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Image(int width, int height, Rgba fill = {0, 0, 0, 0}) : w(width), h(height), px(size_t(width) * height, fill) {}
    Rgba& At(int x, int y) { return px[size_t(y) * w + x]; }
    // Straight-alpha "over" blend of colour c with coverage a.
    void Blend(int x, int y, Rgba c, float a);
};

// 8-bit RGBA PNG, alpha kept; false on failure.
bool WritePng(const std::string& path, const Image& img);

class Font {
public:
    bool Load(const std::string& path);
    // Draws text with its baseline at y; x is the left edge, or the centre when centred.
    // Returns the advance width in pixels.
    float Draw(Image& img, const std::string& text, float x, float y, float px, Rgba color,
               bool centred = false, float tracking = 0.0f) const;
    float Measure(const std::string& text, float px, float tracking = 0.0f) const;
    // Coverage bitmap of one glyph (for the sprite font): width, height, offsets, advance.
    struct Glyph {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        float advance = 0;
        std::vector<unsigned char> alpha;
    };
    Glyph Rasterize(int codepoint, float px) const;
    // Ascent, descent and line gap scaled to a pixel height.
    void Metrics(float px, float& ascent, float& descent, float& lineGap) const;

private:
    std::vector<unsigned char> m_data;
    std::vector<unsigned char> m_info;  // stbtt_fontinfo storage
};

inline constexpr const char* kFontSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kFontMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

}  // namespace content
