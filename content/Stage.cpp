// The stage model, built from the course tables: level tops, vertical sides, glowing trims
// under each platform edge, wire-target bands, ramps for sliding, chamfers on the wall-jumped
// tops, supports and far scenery.
// Writes Data/Object/StageObject/Stage.gltf with its two textures beside it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ContentCommon.h"
#include "Course.h"
#include "Image.h"
#include "MeshBuilder.h"

namespace content {
namespace {

constexpr float kTrim = 0.8f;   // height of the glowing band under a platform's edge
constexpr float kUvUnit = 32.f; // world units per texture repeat
constexpr float kSlabDepth = 12.f;  // thicker platforms are walls, not floor slabs

struct Mats {
    int floor, wall, front, trim, target, ramp, dark, decor, glow, goal;
};

// One side face of a box, split into horizontal bands of their own materials.
struct Band {
    float lo, hi;
    int material;
};

void SideFace(MeshBuilder& mb, Vec3 a, Vec3 b, float y0, float y1, Vec3 out, int wallMat,
              std::vector<Band> bands, Rgba tint) {
    // Bands are clipped to the face; the rest of the face takes the wall material.
    std::vector<Band> all;
    std::sort(bands.begin(), bands.end(), [](const Band& p, const Band& q) { return p.lo < q.lo; });
    float y = y0;
    for (Band bd : bands) {
        bd.lo = std::max(bd.lo, y);
        bd.hi = std::min(bd.hi, y1);
        if (bd.hi <= bd.lo) continue;
        if (bd.lo > y) all.push_back({y, bd.lo, wallMat});
        all.push_back(bd);
        y = bd.hi;
    }
    if (y < y1) all.push_back({y, y1, wallMat});
    for (const Band& bd : all) {
        Rgba c = bd.material == wallMat ? tint : Rgba{1, 1, 1, 1};
        mb.FlatQuad(bd.material, {a.x, bd.lo, a.z}, {b.x, bd.lo, b.z}, {b.x, bd.hi, b.z}, {a.x, bd.hi, a.z}, out, c,
                    kUvUnit);
    }
}

void AddBlock(MeshBuilder& mb, const Mats& m, const course::Block& k, Rgba tint) {
    using course::Kind;
    float x0 = k.x0, x1 = k.x1, y0 = k.y0, y1 = k.y1, z0 = k.z0, z1 = k.z1;
    int top = m.floor, wall = m.wall, bottom = m.wall, front = m.front;
    std::vector<Band> rim;
    switch (k.kind) {
    case Kind::Platform:
        rim.push_back({y1 - kTrim, y1, m.trim});
        // Only slabs (floors with a gap before them) get the dark front; walls keep their tint.
        if (y1 - y0 > kSlabDepth) front = wall;
        break;
    case Kind::Column: top = wall = bottom = front = m.dark; break;
    case Kind::Decor:
        top = wall = bottom = front = m.decor;
        for (float y = y1 - 10; y > -150; y -= 90) rim.push_back({y - 1.5f, y, m.glow});
        break;
    case Kind::Goal: top = wall = bottom = front = m.goal; break;
    }
    Rgba white{1, 1, 1, 1};
    Rgba tTop = k.kind == Kind::Goal ? white : tint;
    mb.FlatQuad(top, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0}, tTop, kUvUnit);
    mb.FlatQuad(bottom, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}, tTop, kUvUnit);
    std::vector<Band> frontBands = rim;
    if (k.bandHi > k.bandLo) frontBands.push_back({k.bandLo, k.bandHi, m.target});
    Rgba tw = k.kind == Kind::Goal ? white : tint;
    SideFace(mb, {x0, 0, z0}, {x1, 0, z0}, y0, y1, {0, 0, -1}, front, frontBands, tw);
    SideFace(mb, {x0, 0, z1}, {x1, 0, z1}, y0, y1, {0, 0, 1}, wall, rim, tw);
    SideFace(mb, {x0, 0, z0}, {x0, 0, z1}, y0, y1, {-1, 0, 0}, wall, rim, tw);
    SideFace(mb, {x1, 0, z0}, {x1, 0, z1}, y0, y1, {1, 0, 0}, wall, rim, tw);
}

void AddRamp(MeshBuilder& mb, const Mats& m, const course::Ramp& r, Rgba tint) {
    float x0 = r.x0, x1 = r.x1, z0 = r.z0, z1 = r.z1, ya = r.yTop0, yb = r.yTop1, yB = r.yBottom;
    mb.FlatQuad(m.ramp, {x0, ya, z0}, {x1, ya, z0}, {x1, yb, z1}, {x0, yb, z1}, {0, 1, 0}, tint, kUvUnit);
    mb.FlatQuad(m.wall, {x0, yB, z0}, {x1, yB, z0}, {x1, yB, z1}, {x0, yB, z1}, {0, -1, 0}, tint, kUvUnit);
    for (float x : {x0, x1}) {
        Vec3 out{x == x0 ? -1.f : 1.f, 0, 0};
        mb.FlatQuad(m.wall, {x, yB, z0}, {x, yB, z1}, {x, yb - kTrim, z1}, {x, ya - kTrim, z0}, out, tint, kUvUnit);
        mb.FlatQuad(m.trim, {x, ya - kTrim, z0}, {x, yb - kTrim, z1}, {x, yb, z1}, {x, ya, z0}, out);
    }
    SideFace(mb, {x0, 0, z1}, {x1, 0, z1}, yB, yb, {0, 0, 1}, m.wall, {{yb - kTrim, yb, m.trim}}, tint);
    SideFace(mb, {x0, 0, z0}, {x1, 0, z0}, yB, ya, {0, 0, -1}, m.wall, {}, tint);
}

void AddChamfer(MeshBuilder& mb, const Mats& m, const course::Chamfer& c, Rgba tint) {
    const float x0 = c.x0, x1 = c.x1, z0 = c.z0, z1 = c.z1, lo = c.yLow, hi = c.yHigh;
    const float r = std::sqrt(0.5f);
    mb.FlatQuad(m.trim, {x0, lo, z0}, {x0, hi, z1}, {x1, hi, z1}, {x1, lo, z0}, {0, r, -r}, tint, kUvUnit);
    mb.FlatTriangle(m.wall, {x0, lo, z0}, {x0, lo, z1}, {x0, hi, z1}, {-1, 0, 0}, tint);
    mb.FlatTriangle(m.wall, {x1, lo, z0}, {x1, hi, z1}, {x1, lo, z1}, {1, 0, 0}, tint);
}

// Grey metal panels, 2 x 2 to a repeat, soft seams and rivets; tiles seamlessly.
Image PanelTexture() {
    const int n = 128;
    Image img(n, n, {0, 0, 0, 1});
    Rng rng(7);
    std::vector<float> noise(n * n);
    for (float& v : noise) v = rng.Range(-1, 1);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int px = x % 64, py = y % 64;
            int panel = (x / 64) + 2 * (y / 64);
            float base = 0.80f + 0.035f * float((panel * 5) % 3 - 1);
            // Seam: a dark groove with a lit upper-left lip.
            float dx = std::min<float>(px, 63 - px), dy = std::min<float>(py, 63 - py);
            float d = std::min(dx, dy);
            float groove = d < 1.0f ? 0.55f : d < 2.0f ? 0.8f : 1.0f;
            float lip = (px == 2 || py == 2) ? 1.08f : 1.0f;
            // Rivets near the corners.
            float rv = 1.0f;
            for (int cx : {6, 57})
                for (int cy : {6, 57}) {
                    float r = std::hypot(float(px - cx), float(py - cy));
                    if (r < 2.2f) rv = 1.12f - 0.1f * r;
                }
            // Fine brushed grain, blurred noise along x.
            float grain = 0;
            for (int k = -2; k <= 2; ++k) grain += noise[y * n + (x + k + n) % n];
            float v = base * groove * lip * rv * (1.0f + 0.012f * grain);
            img.At(x, y) = {v, v, v * 1.02f, 1};
        }
    return img;
}

// Ramp surface: panels with chevrons pointing down the slope (+v).
Image RampTexture() {
    const int n = 128;
    Image img = PanelTexture();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Two chevrons per repeat, each a V pointing to +y.
            float u = std::fabs(float(x) - 63.5f) / 64.0f;  // 0 centre .. 1 edge
            float phase = std::fmod(float(y) / 64.0f - u * 0.6f + 4.0f, 1.0f);
            float stripe = phase > 0.62f && phase < 0.82f ? 1.0f : 0.0f;
            float edge = phase > 0.60f && phase < 0.84f ? 0.5f : 0.0f;
            float k = std::max(stripe, edge * 0.6f);
            if (u > 0.9f) k = 0;
            Rgba& p = img.At(x, y);
            p = {p[0] * (1 - k) + 1.0f * k, p[1] * (1 - k) + 0.95f * k, p[2] * (1 - k) + 0.62f * k, 1};
        }
    return img;
}

}  // namespace

bool WriteStage(const std::string& root) {
    std::string dir = root + "/Object/StageObject/";
    if (!WritePng(dir + "Panel.png", PanelTexture()) || !WritePng(dir + "Ramp.png", RampTexture())) return false;

    MeshBuilder mb;
    Mats m;
    m.floor = mb.AddMaterial({"Floor", {0.62f, 0.66f, 0.74f, 1}, 0.0f, 0.8f, {0, 0, 0}, "Panel.png"});
    m.wall = mb.AddMaterial({"Wall", {0.40f, 0.45f, 0.58f, 1}, 0.0f, 0.9f, {0, 0, 0}, "Panel.png"});
    // The faces of floor slabs towards the start are dark, so that a gap between two floors at
    // eye height shows as a dark band under the far floor's lit edge.
    m.front = mb.AddMaterial({"Front", {0.16f, 0.18f, 0.24f, 1}, 0.0f, 0.9f, {0, 0, 0}, "Panel.png"});
    m.trim = mb.AddMaterial({"Trim", {0.10f, 0.35f, 0.42f, 1}, 0.0f, 0.5f, {0.20f, 0.85f, 1.0f}, ""});
    m.target = mb.AddMaterial({"WireTarget", {0.65f, 0.38f, 0.12f, 1}, 0.0f, 0.7f, {0.55f, 0.26f, 0.04f}, "Panel.png"});
    m.ramp = mb.AddMaterial({"Ramp", {0.50f, 0.66f, 0.72f, 1}, 0.0f, 0.6f, {0, 0, 0}, "Ramp.png"});
    m.dark = mb.AddMaterial({"Support", {0.20f, 0.22f, 0.28f, 1}, 0.0f, 1.0f, {0, 0, 0}, "Panel.png"});
    m.decor = mb.AddMaterial({"Monolith", {0.13f, 0.14f, 0.19f, 1}, 0.0f, 1.0f, {0, 0, 0}, ""});
    m.glow = mb.AddMaterial({"MonolithGlow", {0.1f, 0.2f, 0.25f, 1}, 0.0f, 1.0f, {0.10f, 0.42f, 0.55f}, ""});
    m.goal = mb.AddMaterial({"Goal", {0.75f, 0.92f, 1.0f, 1}, 0.0f, 0.4f, {0.30f, 0.85f, 1.0f}, ""});

    // Each stretch of the run has a faint hue of its own, and each block a little variation,
    // so the player can tell where they are.
    struct Zone {
        float zEnd;
        Rgba tint;
    };
    const Zone zones[] = {{280, {0.92f, 0.97f, 1.08f, 1}},  {500, {0.9f, 1.04f, 1.04f, 1}},
                          {760, {1.0f, 1.0f, 1.0f, 1}},     {1160, {1.03f, 0.95f, 1.08f, 1}},
                          {1400, {1.06f, 1.0f, 0.93f, 1}},  {1e9f, {0.94f, 1.02f, 1.06f, 1}}};
    Rng rng(2024);
    for (const course::Block& b : course::kBlocks) {
        float t = rng.Range(0.9f, 1.06f), hue = rng.Range(-0.03f, 0.03f);
        float zc = 0.5f * (b.z0 + b.z1);
        Rgba zt = zones[0].tint;
        for (const Zone& zn : zones)
            if (zc < zn.zEnd) {
                zt = zn.tint;
                break;
            }
        t *= b.shade;
        AddBlock(mb, m, b, {t * (1 - hue) * zt[0], t * zt[1], t * (1 + hue) * zt[2], 1});
    }
    for (const course::Ramp& r : course::kRamps) AddRamp(mb, m, r, {1, 1, 1, 1});
    for (const course::Chamfer& c : course::kChamfers) AddChamfer(mb, m, c, {1, 1, 1, 1});
    return mb.Write(dir + "Stage.gltf");
}

}  // namespace content
