// The sprite and billboard images under Data/Texture/: title, captions, reticles, effects,
// the game-over and result screens, digits and grades. Text is DejaVu through stb_truetype.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ContentCommon.h"
#include "Image.h"

namespace content {
namespace {

// Draws the pictures in memory from formulas and font outlines, then saves each as a PNG.
// WriteTextures loads the fonts, builds the whole list of images and only then writes them,
// stopping at the first failure. Text passes through a coverage mask: TextMask fills it, BoxBlur
// turns a copy into a halo, and Paint blends halo and letters onto the image. Reticles and glows
// are computed pixel by pixel from the distance to a centre. The random generators have fixed
// seeds, so adding or moving a draw changes everything drawn after it in that picture.
constexpr float kPi = 3.14159265f;

// Coverage per pixel in row order, kept apart from colour so that the same letters can be painted
// once blurred and once crisp.
struct Mask {
    int w, h;
    std::vector<float> a;
    Mask(int width, int height) : w(width), h(height), a(size_t(width) * height, 0.f) {}
    float& At(int x, int y) { return a[size_t(y) * w + x]; }
    // Reads outside the mask give 0, which lets BoxBlur slide its window over the edges; At has no
    // such check.
    float Get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : a[size_t(y) * w + x]; }
};

// Text coverage into a mask (baseline y; centred on x when centred).
void TextMask(Mask& m, const Font& f, const std::string& s, float x, float y, float px, bool centred,
              float tracking = 0) {
    // White text at full alpha on a scratch image of the mask's size leaves the coverage in the
    // alpha channel, and both arrays share one index.
    Image tmp(m.w, m.h);
    f.Draw(tmp, s, x, y, px, {1, 1, 1, 1}, centred, tracking);
    // The larger value wins instead of the sum, so overlapping glyphs or repeated calls on one
    // mask do not add up beyond full coverage.
    for (size_t i = 0; i < m.a.size(); ++i) m.a[i] = std::max(m.a[i], tmp.px[i][3]);
}

// Three box passes come close to a Gaussian. Each pass blurs rows from m into t, then columns from
// t back into m. The running sum makes the cost independent of r. The blur reaches 3 * r pixels,
// so radius 14 spreads 42; a radius of 0 or less leaves the mask alone.
void BoxBlur(Mask& m, int r) {
    if (r <= 0) return;
    for (int pass = 0; pass < 3; ++pass) {
        Mask t(m.w, m.h);
        for (int y = 0; y < m.h; ++y) {
            float sum = 0;
            for (int x = -r; x <= r; ++x) sum += m.Get(x, y);
            for (int x = 0; x < m.w; ++x) {
                t.At(x, y) = sum / float(2 * r + 1);
                // Moves the window one pixel right: with r = 2 at x = 5 it covers 3 to 7, so 8
                // comes in and 3 drops out. The divisor stays 2 * r + 1 at the borders, where the
                // blur therefore darkens.
                sum += m.Get(x + r + 1, y) - m.Get(x - r, y);
            }
        }
        for (int x = 0; x < m.w; ++x) {
            float sum = 0;
            for (int y = -r; y <= r; ++y) sum += t.Get(x, y);
            for (int y = 0; y < m.h; ++y) {
                m.At(x, y) = sum / float(2 * r + 1);
                sum += t.Get(x, y + r + 1) - t.Get(x, y - r);
            }
        }
    }
}

// The mask's width is the stride and nothing checks the index, so the mask must be at least as
// large as the image. A gain above 1 widens the solid part: at 1.6, coverage from 0.625 up counts
// as full.
void Paint(Image& img, const Mask& m, Rgba c, float gain = 1.0f) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.Blend(x, y, c, std::min(1.0f, m.a[size_t(y) * m.w + x] * gain));
}

// Glowing text: a soft halo under crisp letters.
void GlowText(Image& img, const Font& f, const std::string& s, float x, float y, float px, Rgba text, Rgba glow,
              int radius, float glowGain, float tracking = 0) {
    Mask m(img.w, img.h);
    TextMask(m, f, s, x, y, px, true, tracking);
    // The copy is taken before the blur so that m keeps the crisp letters. The halo is painted
    // first, or it would tint them.
    Mask g = m;
    BoxBlur(g, radius);
    Paint(img, g, glow, glowGain);
    Paint(img, m, text);
}

// Keeps faint texels out of the sprite shader's way: those below 0.1 alpha become clear.
void ClearFaint(Image& img) {
    for (auto& p : img.px)
        if (p[3] < 0.1f) p = {0, 0, 0, 0};
}

// Smoothstep: 0 up to e0, 1 from e1, with level ends; Smooth(2, 3, 2.5) is 0.5. The bounds must
// differ because their difference is the divisor. Callers use 1 - Smooth to fade something out.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Layers go on from back to front: sky and floor, monoliths, lettering, then scan lines that
// darken every third row of all of it.
Image Title(const Font& bold, const Font& sans) {
    Image img(1280, 720, {0, 0, 0, 1});
    const float horizon = 450;
    Rng rng(11);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            float fy = float(y);
            Rgba c;
            if (fy < horizon) {
                // Runs from 0 at the top row to 1 at the horizon; its square keeps most of the sky
                // dark and saves the brightening for the last stretch.
                float t = fy / horizon;
                c = {0.015f + 0.05f * t * t, 0.02f + 0.09f * t * t, 0.05f + 0.16f * t * t, 1};
            } else {
                // A floor grid in perspective, fading into the distance.
                float d = (fy - horizon) / (720 - horizon);
                // Depth is the inverse of the distance below the horizon: about 1 at the bottom
                // row, growing upwards. At row 450 d is 0, and the lower bound caps z at 500
                // instead of dividing by zero.
                float z = 1.0f / std::max(d, 0.002f);
                // Column 640 is the vanishing point. Grid lines lie at whole numbers of gx, so
                // they are 200 pixels apart at z = 1 and 100 at z = 2.
                float gx = (float(x) - 640) * z / 200.0f, gz = z * 1.2f;
                // Distance to the nearest grid line, from 0 on the line to 0.5 midway between two.
                float lx = std::fabs(gx - std::round(gx)), lz = std::fabs(gz - std::round(gz));
                // The width grows with z because a pixel spans z / 200 of the floor: 0.02 * z is 4
                // pixels across at any depth.
                float w = 0.02f * z;
                float line = std::max(1 - Smooth(0, w + 0.01f, lx), 1 - Smooth(0, w * 1.5f + 0.01f, lz));
                // Dims the grid from 0.85 at z = 1 to 0.04 at z = 20, before the lines crowd
                // together near the horizon.
                float fade = std::exp(-z * 0.16f);
                c = {0.01f + 0.02f * d, 0.02f + 0.03f * d, 0.04f + 0.05f * d, 1};
                c[0] += line * 0.10f * fade;
                c[1] += line * 0.55f * fade;
                c[2] += line * 0.75f * fade;
            }
            // Glow along the horizon.
            float hg = std::exp(-std::fabs(fy - horizon) / 26.0f);
            c[0] += 0.05f * hg;
            c[1] += 0.22f * hg;
            c[2] += 0.32f * hg;
            img.At(x, y) = c;
        }
    // Monoliths on the horizon.
    for (int i = 0; i < 14; ++i) {
        // The three draws happen in the order written, so centre, width and height come from the
        // generator in that sequence for each monolith.
        float cx = rng.Range(40, 1240), wdt = rng.Range(14, 46), top = horizon - rng.Range(40, 260);
        // Rows count downwards, so max lowers the top: a monolith within 330 pixels of the centre
        // starts at row 380 or below, clear of the title's baseline at 320.
        if (std::fabs(cx - 640) < 330) top = std::max(top, horizon - 70);
        for (int y = int(top); y < int(horizon); ++y)
            for (int x = int(cx - wdt / 2); x < int(cx + wdt / 2); ++x) {
                if (x < 0 || x >= 1280) continue;
                float t = (float(y) - top) / (horizon - top);
                Rgba c{0.02f + 0.03f * t, 0.04f + 0.07f * t, 0.07f + 0.12f * t, 1};
                // Two lit rows in every 60, starting 8 below the top; one nearly 260 rows tall
                // gets five such bands, at 8, 68, 128, 188 and 248.
                if (int(y - top) % 60 == 8 || int(y - top) % 60 == 9) c = {0.1f, 0.45f, 0.55f, 1};
                img.At(x, y) = c;
            }
    }
    GlowText(img, bold, "QUELLMARK", 640, 320, 150, {0.92f, 0.98f, 1.0f, 1}, {0.1f, 0.75f, 1.0f, 1}, 14, 1.6f, 8);
    // A thin rule and the subtitle.
    for (int x = 360; x < 920; ++x) {
        // Full strength at column 640, half at 500 and 0 at 360, so the rule tapers to nothing at
        // both ends.
        float a = 1 - std::fabs(float(x) - 640) / 280;
        img.Blend(x, 352, {0.3f, 0.9f, 1.0f, 1}, a);
        img.Blend(x, 353, {0.3f, 0.9f, 1.0f, 1}, a * 0.5f);
    }
    GlowText(img, sans, "WIRE  /  BLADE  /  RUN", 640, 392, 30, {0.7f, 0.9f, 1.0f, 1}, {0.1f, 0.5f, 0.8f, 1}, 6, 0.8f,
             6);
    // Scan lines.
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; ++x)
            for (int k = 0; k < 3; ++k) img.At(x, y)[k] *= 0.88f;
    return img;
}

Image Caption(const Font& f, const std::string& s, int w, int h, float px, Rgba text, Rgba glow) {
    Image img(w, h);
    // Text is placed by its baseline, so it goes 0.36 of the letter size below the middle to look
    // centred: for height 64 and size 40 that is row 46.4.
    GlowText(img, f, s, w / 2.0f, h * 0.5f + px * 0.36f, px, text, glow, 5, 1.2f, 4);
    // Comes last because the blurred halo ends in a long faint tail, which this trims.
    ClearFaint(img);
    return img;
}

// Reticle for an aim beyond the wire's reach: a small point in a thin broken ring.
Image FarReticle() {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Half a pixel is added to measure from pixel centres; the middle of an even-sized
            // image lies between pixels, and the shape stays symmetrical.
            float dx = x + 0.5f - 16, dy = y + 0.5f - 16, r = std::hypot(dx, dy);
            float ang = std::atan2(dy, dx);
            float dot = 1 - Smooth(2.0f, 3.0f, r);
            // The sine of the doubled angle is near 0 on both axes, so the ring opens right, left,
            // up and down, about 22 degrees each, leaving four diagonal arcs.
            bool gap = std::fabs(std::sin(2 * ang)) < 0.38f;
            float ring = (!gap && r > 10.0f && r < 11.6f) ? 0.75f : 0.f;
            float a = std::max(dot, ring);
            if (a > 0) img.At(x, y) = {0.35f, 0.6f, 1.0f, a};
        }
    ClearFaint(img);
    return img;
}

// Reticle for an aim within reach: four bright brackets around a point.
Image NearReticle() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = x + 0.5f - 32, dy = y + 0.5f - 32, r = std::hypot(dx, dy);
            float a = 1 - Smooth(2.0f, 3.2f, r);
            float ax = std::fabs(dx), ay = std::fabs(dy);
            // Corner brackets.
            bool inBox = ax < 20 && ay < 20 && (ax > 17.5f || ay > 17.5f) && ax > 8 && ay > 8;
            // The box test keeps pixels 8 to 20 from both axes with at least one distance over
            // 17.5: four L shapes with arms 2.5 pixels thick and open sides between them.
            if (inBox) a = 1;
            // A faint inner ring.
            if (r > 11 && r < 12.3f) a = std::max(a, 0.55f);
            if (a > 0) img.At(x, y) = {0.35f, 0.95f, 1.0f, a};
        }
    ClearFaint(img);
    return img;
}

// Radial glow billboards, drawn additively: colour times alpha adds to the scene.
Image Glow(int n, Rgba core, Rgba halo, float coreR, float haloR, int spikes) {
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Coordinates run from -1 to 1 whatever n is, so coreR and haloR are fractions of half
            // the image width.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1, r = std::hypot(dx, dy);
            float c = std::exp(-(r * r) / (coreR * coreR));
            // The second factor brings the halo to 0 at r = 1; without it the square border of the
            // billboard would show.
            float h = std::exp(-(r * r) / (haloR * haloR)) * (1 - Smooth(0.8f, 1.0f, r));
            if (spikes > 0) {
                float ang = std::atan2(dy, dx);
                // The absolute cosine peaks as many times per turn as there are spikes: with 8 it
                // is cos(4 * ang), one ray every 45 degrees. The power of 24 narrows the rays.
                float s = std::pow(std::fabs(std::cos(ang * spikes * 0.5f)), 24.0f) * (1 - Smooth(0.2f, 0.95f, r));
                h = std::max(h, s * 0.8f);
            }
            // Lays the core over the halo, so the sum cannot pass 1: 0.5 and 0.5 give 0.75.
            float a = std::clamp(c + h * (1 - c), 0.0f, 1.0f);
            if (a < 0.004f) continue;
            Rgba col;
            // Divides the weighted colours by the alpha, because drawing multiplies by it again;
            // the product is then the intended light.
            for (int k = 0; k < 3; ++k) col[k] = (core[k] * c + halo[k] * h * (1 - c)) / std::max(a, 1e-4f);
            col[3] = a;
            img.At(x, y) = col;
        }
    return img;
}

// Charge glow: a bright ring closing on a hot core.
Image Energy() {
    Image img = Glow(128, {1.0f, 0.95f, 0.8f, 1}, {1.0f, 0.3f, 0.08f, 1}, 0.16f, 0.45f, 8);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float dx = (x + 0.5f) / 64 - 1, dy = (y + 0.5f) / 64 - 1, r = std::hypot(dx, dy);
            // A soft ring at 0.72 of the radius, down to 37 percent 0.05 away from it.
            float ring = std::exp(-std::pow((r - 0.72f) / 0.05f, 2.0f));
            img.Blend(x, y, {1.0f, 0.55f, 0.2f, 1}, ring * 0.9f);
        }
    return img;
}

// A spark: a streak along v, white-hot in the middle.
Image Spark() {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
            // Forces the streak to 0 at the image borders. Along dy the falloff alone would still
            // be about 0.06 there and end in a visible cut.
            float window = (1 - Smooth(0.7f, 1.0f, std::fabs(dx))) * (1 - Smooth(0.6f, 1.0f, std::fabs(dy)));
            float a = std::exp(-dx * dx / 0.025f) * std::exp(-dy * dy / 0.35f) * window;
            if (a < 0.004f) continue;
            // A narrower version of the same falloff, used for colour only: 1 gives white in the
            // middle, 0 gives the cyan of the rim.
            float hot = std::exp(-dx * dx / 0.008f) * std::exp(-dy * dy / 0.12f);
            img.At(x, y) = {0.55f + 0.45f * hot, 0.9f + 0.1f * hot, 1.0f, std::min(1.0f, a * 1.2f)};
        }
    return img;
}

Image SystemDown(const Font& bold, const Font& sans) {
    Image img(1280, 720);
    Rng rng(404);
    for (int y = 0; y < 720; ++y) {
        // Drawn once per row, outside the x loop, so a whole row shares one brightness and the
        // picture gets faint horizontal streaks.
        float band = rng.Range(0.85f, 1.0f);
        for (int x = 0; x < 1280; ++x) {
            float vx = (float(x) - 640) / 640, vy = (float(y) - 360) / 360;
            // Darkens away from the centre: 1 in the middle, 0.1 in the corners, where both
            // squares are 1, so it stays positive.
            float vig = 1 - 0.45f * (vx * vx + vy * vy);
            float scan = (y % 4 < 2) ? 1.0f : 0.82f;
            float v = 0.09f * vig * scan * band;
            img.At(x, y) = {v * 1.6f, v * 0.25f, v * 0.3f, 0.92f};
        }
    }
    // Warning bars above and below the message.
    for (int y : {250, 452})
        for (int yy = 0; yy < 6; ++yy)
            for (int x = 0; x < 1280; ++x) {
                // Adding yy moves the 24-pixel stripes one pixel left per row, which slants them.
                bool stripe = ((x + yy + y) / 24) % 2 == 0;
                img.At(x, y + yy) = stripe ? Rgba{0.75f, 0.08f, 0.08f, 1} : Rgba{0.12f, 0.02f, 0.02f, 1};
            }
    GlowText(img, bold, "SYSTEM DOWN", 640, 385, 120, {1.0f, 0.82f, 0.8f, 1}, {0.95f, 0.08f, 0.05f, 1}, 16, 1.8f, 6);
    GlowText(img, sans, "CONNECTION TO THE BODY LOST", 640, 430, 24, {0.95f, 0.5f, 0.45f, 1}, {0.6f, 0.05f, 0.05f, 1},
             4, 0.8f, 5);
    GlowText(img, bold, "CLICK TO RETRY FROM THE LAST CHECKPOINT", 640, 560, 28, {1, 1, 1, 1},
             {0.9f, 0.2f, 0.1f, 1}, 5, 1.0f, 3);
    return img;
}

// The result screen. The digits the game draws end at the right edge: seconds with their top
// 130 above the centre (row 230), retries 70 above (row 290), the grade centred at (620, -9)
// (column 1260, row 369). The labels stand to their left.
Image Result(const Font& bold, const Font& sans) {
    Image img(1280, 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            // From column 560 to 760 the panel goes from alpha 0.45 to 0.9, leaving the dense side
            // behind the labels and digits.
            float t = std::clamp((float(x) - 560) / 200, 0.0f, 1.0f);
            float a = 0.45f + 0.45f * t;
            img.At(x, y) = {0.01f, 0.03f * (1 + t), 0.06f * (1 + t), a};
        }
    // Panel rules.
    auto rule = [&](int y, int x0, int x1, float a) {
        // Overwrites instead of blending, so a is the final alpha there. The end column is
        // excluded, which makes 1280 a valid x1.
        for (int x = x0; x < x1; ++x) img.At(x, y) = {0.3f, 0.85f, 1.0f, a};
    };
    rule(200, 780, 1280, 1.0f);
    rule(284, 900, 1280, 0.5f);
    rule(342, 900, 1280, 0.5f);
    rule(402, 780, 1280, 1.0f);
    GlowText(img, bold, "STAGE CLEAR", 1030, 180, 54, {0.95f, 1.0f, 1.0f, 1}, {0.1f, 0.7f, 1.0f, 1}, 9, 1.4f, 5);
    auto label = [&](const std::string& s, float right, float baseline) {
        // GlowText centres its text, so a right-aligned label needs its width. Size 34 and
        // tracking 4 must match the call below, or the right edge drifts.
        float w = bold.Measure(s, 34, 4);
        GlowText(img, bold, s, right - w / 2, baseline, 34, {0.75f, 0.92f, 1.0f, 1}, {0.1f, 0.5f, 0.8f, 1}, 4, 0.7f, 4);
    };
    // Ending at column 1115 leaves 165 pixels to the right edge, room for five 31-pixel digits.
    // RANK can end at 1200, since a 60-pixel badge centred on 1260 starts at 1230.
    label("TIME (SEC)", 1115, 268);
    label("RETRY", 1115, 328);
    label("RANK", 1200, 386);
    return img;
}

// Ten digits, one to a 31-pixel cell (the result screen steps 31 pixels a digit).
Image Numbers(const Font& mono) {
    Image img(310, 48);
    for (int d = 0; d < 10; ++d) {
        Mask m(310, 48);
        // Centres the digit in its cell: 3 occupies columns 93 to 123 and is centred at 108.5. The
        // 310-pixel width is exactly ten cells.
        TextMask(m, mono, std::string(1, char('0' + d)), 31 * d + 15.5f, 40, 46, true);
        Mask g = m;
        BoxBlur(g, 2);
        Paint(img, g, {0.1f, 0.7f, 1.0f, 1}, 1.2f);
        Paint(img, m, {0.95f, 1.0f, 1.0f, 1});
    }
    ClearFaint(img);
    return img;
}

// A grade badge, 60 x 48; the screen cuts its right 10 pixels, so the letter sits left.
Image Rank(const Font& bold, char letter, Rgba colour) {
    Image img(60, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 60; ++x) {
            float dx = float(x) + 0.5f - 25, dy = float(y) + 0.5f - 24;
            // This distance makes a hexagon with flat top and bottom and points at the sides: at r
            // = 22 it is 23.9 wide each way on the middle row, but only 14.3 at the top.
            float r = std::max(std::fabs(dx) * 0.92f + std::fabs(dy) * 0.4f, std::fabs(dy));
            if (r < 22) img.At(x, y) = {colour[0] * 0.18f, colour[1] * 0.18f, colour[2] * 0.18f, 0.85f};
            // Must follow the fill, since the two overlap between 20.5 and 22 and the border has
            // to win.
            if (r >= 20.5f && r < 22.5f) img.At(x, y) = {colour[0], colour[1], colour[2], 1};
        }
    Mask m(60, 48);
    TextMask(m, bold, std::string(1, letter), 25, 39, 40, true);
    Mask g = m;
    BoxBlur(g, 2);
    Paint(img, g, colour, 1.0f);
    Paint(img, m, {1, 1, 1, 1});
    ClearFaint(img);
    return img;
}

}  // namespace

// Returns false before drawing anything if a font does not load, or at the first PNG that cannot
// be written; the files written before that stay on disk.
bool WriteTextures(const std::string& root) {
    Font bold, sans, mono;
    if (!bold.Load(kFontBold) || !sans.Load(kFontSans) || !mono.Load(kFontMonoBold)) return false;
    std::string t = root + "/Texture/";
    struct Out {
        const char* name;
        Image img;
    };
    std::vector<Out> outs;
    outs.push_back({"Title.png", Title(bold, sans)});
    outs.push_back({"TitleChar.png", Caption(bold, "CLICK TO START", 520, 64, 40, {1, 1, 1, 1}, {0.1f, 0.75f, 1, 1})});
    outs.push_back({"Black.png", Image(1280, 720, {0, 0, 0, 1})});
    outs.push_back({"BluePointReticle.png", FarReticle()});
    outs.push_back({"BlueReticle2.png", NearReticle()});
    // With 0 spikes Glow skips the rays and gives a plain round glow.
    outs.push_back({"EnemyBullet.png", Glow(64, {1.0f, 0.95f, 0.95f, 1}, {1.0f, 0.12f, 0.3f, 1}, 0.22f, 0.5f, 0)});
    outs.push_back({"EnemyEnergy.png", Energy()});
    outs.push_back({"HitEffect.png", Spark()});
    outs.push_back({"SystemDownScreen.png", SystemDown(bold, sans)});
    outs.push_back({"Result.png", Result(bold, sans)});
    outs.push_back({"ResultChar.png", Caption(bold, "CLICK TO TITLE", 320, 40, 26, {1, 1, 1, 1}, {0.1f, 0.75f, 1, 1})});
    outs.push_back({"Number.png", Numbers(mono)});
    outs.push_back({"RankS.png", Rank(bold, 'S', {1.0f, 0.78f, 0.2f, 1})});
    outs.push_back({"RankA.png", Rank(bold, 'A', {0.3f, 0.9f, 1.0f, 1})});
    outs.push_back({"RankB.png", Rank(bold, 'B', {0.4f, 1.0f, 0.5f, 1})});
    outs.push_back({"RankC.png", Rank(bold, 'C', {0.7f, 0.72f, 0.78f, 1})});
    for (const Out& o : outs)
        if (!WritePng(t + o.name, o.img)) return false;
    return true;
}

}  // namespace content
