// The enemy sentinel with its aiming hull, and the first-person parts: both arms, the kicking
// leg, the katana, the wire and its anchor. All in the game's frame (left-handed, +y up).
#include <cmath>
#include <vector>

#include "ContentCommon.h"
#include "MeshBuilder.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

// n points on a circle (or ellipse rx, ry) around `centre`, perpendicular to `axis`.
std::vector<Vec3> Ring(Vec3 centre, Vec3 axis, float rx, float ry, int n, float phase = 0) {
    axis = Normalize(axis);
    Vec3 ref = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 u = Normalize(Cross(ref, axis)), v = Cross(axis, u);
    std::vector<Vec3> r;
    for (int i = 0; i < n; ++i) {
        float a = phase + 2 * kPi * float(i) / float(n);
        r.push_back(centre + u * (std::cos(a) * rx) + v * (std::sin(a) * ry));
    }
    return r;
}

// A limb segment: a tapered tube between two centres, capped.
void Tube(MeshBuilder& mb, int mat, Vec3 a, Vec3 b, float ra, float rb, int n = 10, bool caps = true) {
    Vec3 axis = b - a;
    mb.Loft(mat, Ring(a, axis, ra, ra, n), Ring(b, axis, rb, rb, n), true, caps, caps);
}

Vec3 RotZ(Vec3 p, float deg) {
    float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

bool Enemy(const std::string& dir) {
    MeshBuilder mb;
    int shell = mb.AddMaterial({"Shell", {0.30f, 0.31f, 0.36f, 1}, 0.6f, 0.45f, {0, 0, 0}, ""});
    int plate = mb.AddMaterial({"Plate", {0.62f, 0.16f, 0.18f, 1}, 0.2f, 0.55f, {0, 0, 0}, ""});
    int dark = mb.AddMaterial({"Dark", {0.08f, 0.08f, 0.1f, 1}, 0.3f, 0.7f, {0, 0, 0}, ""});
    int eye = mb.AddMaterial({"Eye", {1.0f, 0.25f, 0.2f, 1}, 0.0f, 0.3f, {1.0f, 0.12f, 0.06f}, ""});
    int glow = mb.AddMaterial({"Glow", {1.0f, 0.5f, 0.3f, 1}, 0.0f, 0.5f, {1.0f, 0.35f, 0.1f}, ""});

    // Body: a sphere with an armoured band, the eye facing +z.
    mb.Sphere(shell, {0, 0, 0}, {5.4f, 5.4f, 5.4f}, 2);
    mb.Loft(plate, Ring({0, 0, -2.2f}, {0, 0, 1}, 5.6f, 5.6f, 16), Ring({0, 0, 2.6f}, {0, 0, 1}, 5.7f, 5.7f, 16), false,
            false, false);
    mb.Loft(plate, Ring({0, 0, 2.6f}, {0, 0, 1}, 5.7f, 5.7f, 16), Ring({0, 0, 3.6f}, {0, 0, 1}, 4.6f, 4.6f, 16), false,
            false, false);
    mb.Loft(plate, Ring({0, 0, -3.2f}, {0, 0, 1}, 4.6f, 4.6f, 16), Ring({0, 0, -2.2f}, {0, 0, 1}, 5.6f, 5.6f, 16),
            false, false, false);
    // Eye socket, lens and iris.
    mb.Loft(dark, Ring({0, 0, 3.5f}, {0, 0, 1}, 3.3f, 3.3f, 16), Ring({0, 0, 4.6f}, {0, 0, 1}, 2.9f, 2.9f, 16), false,
            false, true);
    mb.Sphere(eye, {0, 0, 4.7f}, {2.2f, 2.2f, 1.0f}, 2);
    mb.Sphere(glow, {0, 0, 5.55f}, {0.8f, 0.8f, 0.35f}, 1);
    // Four blades, reaching out to the body radius.
    for (int i = 0; i < 4; ++i) {
        float a = 45.0f + 90.0f * float(i);
        std::vector<Vec3> fin = {{4.6f, -0.28f, -1.8f}, {7.9f, -0.28f, -0.6f}, {7.2f, -0.28f, 1.2f}, {4.6f, -0.28f, 1.8f}};
        for (auto& p : fin) p = RotZ(p, a);
        mb.Prism(plate, fin, RotZ({0, 0.56f, 0}, a), false);
        std::vector<Vec3> tip = {{7.0f, -0.32f, -0.5f}, {7.9f, -0.32f, -0.45f}, {7.3f, -0.32f, 0.9f}, {6.8f, -0.32f, 0.8f}};
        for (auto& p : tip) p = RotZ(p, a);
        mb.Prism(glow, tip, RotZ({0, 0.64f, 0}, a), false);
    }
    // Thruster at the back.
    mb.Loft(dark, Ring({0, 0, -4.6f}, {0, 0, -1}, 2.4f, 2.4f, 12), Ring({0, 0, -6.4f}, {0, 0, -1}, 1.6f, 1.6f, 12),
            false, false, false);
    mb.Sphere(glow, {0, 0, -6.3f}, {1.3f, 1.3f, 0.4f}, 1);
    if (!mb.Write(dir + "Enemy.gltf")) return false;

    // The aiming hull: a closed sphere of the body radius.
    MeshBuilder hull;
    int m = hull.AddMaterial({"Hull", {1, 1, 1, 1}, 0.0f, 1.0f, {0, 0, 0}, ""});
    hull.Sphere(m, {0, 0, 0}, {8, 8, 8}, 1);
    return hull.Write(dir + "DummyEnemy.gltf");
}

struct BodyMats {
    int suit, glove, armour, glowCyan, dark;
};
BodyMats AddBodyMats(MeshBuilder& mb) {
    BodyMats m;
    m.suit = mb.AddMaterial({"Suit", {0.16f, 0.19f, 0.27f, 1}, 0.0f, 0.85f, {0, 0, 0}, ""});
    m.glove = mb.AddMaterial({"Glove", {0.2f, 0.2f, 0.23f, 1}, 0.1f, 0.6f, {0, 0, 0}, ""});
    m.armour = mb.AddMaterial({"Armour", {0.66f, 0.71f, 0.78f, 1}, 0.35f, 0.45f, {0, 0, 0}, ""});
    m.glowCyan = mb.AddMaterial({"Glow", {0.4f, 0.9f, 1.0f, 1}, 0.0f, 0.4f, {0.25f, 0.85f, 1.0f}, ""});
    m.dark = mb.AddMaterial({"Dark", {0.07f, 0.07f, 0.08f, 1}, 0.2f, 0.7f, {0, 0, 0}, ""});
    return m;
}

// A gloved fist closed round a grip along x through c, knuckles forward (+z), the wrist behind.
// `thumbSide` is +1 when the thumb lies on the +x side.
void Fist(MeshBuilder& mb, const BodyMats& m, Vec3 c, float thumbSide) {
    // Palm and the back of the hand, from the wrist to the knuckles.
    mb.Loft(m.glove, Ring(c + Vec3{0, 0.02f, -0.62f}, {0, 0, 1}, 0.3f, 0.22f, 10),
            Ring(c + Vec3{0, 0.04f, 0.02f}, {0, 0, 1}, 0.4f, 0.27f, 10), true, true, true);
    // Four fingers, each three joints curling over the grip and under it.
    for (int i = 0; i < 4; ++i) {
        float x = c.x - 0.27f + 0.18f * float(i);
        float r = 0.25f - (i == 3 ? 0.03f : 0.0f);
        Vec3 prev{};
        for (int k = 0; k <= 3; ++k) {
            float a = (80.0f - 62.0f * float(k)) * kPi / 180;
            Vec3 p{x, c.y + std::sin(a) * r, c.z + 0.05f + std::cos(a) * r};
            if (k > 0) Tube(mb, m.glove, prev, p, 0.085f, 0.08f, 8);
            prev = p;
        }
    }
    // Thumb, along the side and over the first finger.
    Vec3 t0{c.x + thumbSide * 0.34f, c.y - 0.02f, c.z - 0.35f}, t1{c.x + thumbSide * 0.42f, c.y + 0.12f, c.z - 0.05f},
        t2{c.x + thumbSide * 0.3f, c.y + 0.26f, c.z + 0.12f};
    Tube(mb, m.glove, t0, t1, 0.1f, 0.095f, 8);
    Tube(mb, m.glove, t1, t2, 0.095f, 0.085f, 8);
    // Armoured plate over the back of the hand.
    mb.Loft(m.armour, Ring(c + Vec3{0, 0.22f, -0.55f}, {0, 0.25f, 1}, 0.24f, 0.07f, 8),
            Ring(c + Vec3{0, 0.3f, -0.05f}, {0, 0.25f, 1}, 0.3f, 0.08f, 8), false, true, true);
}

// An open left hand, gloved, reaching along `forward` from the wrist at w; `back` is where the
// back of the hand faces, and the thumb lies towards back x forward.
void OpenHand(MeshBuilder& mb, const BodyMats& m, Vec3 w, Vec3 forward, Vec3 back) {
    Vec3 f = Normalize(forward), u = Normalize(back), l = Normalize(Cross(u, f));
    auto at = [&](float along, float side, float up) { return w + f * along + l * side + u * up; };
    Vec3 knuckles = at(0.9f, 0, 0);
    // Palm: wide across, thin from back to front; the ring's rx lies along l.
    auto palmRing = [&](Vec3 c, float across, float thick) {
        std::vector<Vec3> r;
        for (int i = 0; i < 10; ++i) {
            float a = 2 * kPi * float(i) / 10.0f;
            r.push_back(c + l * (std::cos(a) * across) + u * (std::sin(a) * thick));
        }
        return r;
    };
    mb.Loft(m.glove, palmRing(w, 0.34f, 0.15f), palmRing(knuckles, 0.42f, 0.13f), true, true, true);
    // Four fingers, spread and curling a little towards the palm.
    for (int i = 0; i < 4; ++i) {
        float spread = -1.5f + float(i);
        float reach = i == 0 ? 0.8f : 1.0f;
        Vec3 base = at(0.9f, 0.19f * spread, 0);
        Vec3 mid = at(0.9f + 0.42f * reach, 0.25f * spread, -0.04f);
        Vec3 tip = at(0.9f + 0.7f * reach, 0.29f * spread, -0.16f);
        Tube(mb, m.glove, base, mid, 0.095f, 0.085f, 8);
        Tube(mb, m.glove, mid, tip, 0.085f, 0.07f, 8);
    }
    Vec3 t0 = at(0.3f, 0.3f, -0.05f), t1 = at(0.68f, 0.52f, -0.08f), t2 = at(0.98f, 0.6f, -0.14f);
    Tube(mb, m.glove, t0, t1, 0.11f, 0.095f, 8);
    Tube(mb, m.glove, t1, t2, 0.095f, 0.08f, 8);
    // Armoured plate over the back of the hand with a light seam.
    auto plateRing = [&](Vec3 c, float across) {
        std::vector<Vec3> r;
        for (int i = 0; i < 8; ++i) {
            float a = 2 * kPi * float(i) / 8.0f;
            r.push_back(c + l * (std::cos(a) * across) + u * (std::sin(a) * 0.06f));
        }
        return r;
    };
    mb.Loft(m.armour, plateRing(at(0.1f, 0, 0.14f), 0.27f), plateRing(at(0.72f, 0, 0.13f), 0.33f), false, true, true);
    Tube(mb, m.glowCyan, at(0.15f, 0, 0.21f), at(0.68f, 0, 0.2f), 0.035f, 0.035f, 6);
}

bool LeftArm(const std::string& dir) {
    MeshBuilder mb;
    BodyMats m = AddBodyMats(mb);
    // The wire leaves from the launcher's muzzle at the origin, under the wrist. The raised arm
    // only comes 2.3 ahead of the eye and 2 to its left, so the hand reaches on forward past the
    // muzzle: it is what shows in the lower left, even with the view narrowed to 40 degrees.
    Vec3 wrist{0.05f, 0.5f, 0.05f}, elbow{-0.55f, -0.45f, -3.0f}, shoulder{-1.1f, -1.7f, -6.2f};
    Vec3 along = Normalize(wrist - elbow);
    Tube(mb, m.suit, elbow, wrist, 0.5f, 0.34f);
    Tube(mb, m.suit, shoulder, elbow, 0.68f, 0.55f);
    // Rolled so the back of the hand turns up and towards the eye, on the arm's right.
    OpenHand(mb, m, wrist, {0.08f, 0.11f, 1.0f}, {0.6f, 0.8f, 0.0f});
    // Bracer round the forearm, a light strip along its top.
    Vec3 b0 = wrist - along * 1.6f, b1 = wrist - along * 0.15f;
    mb.Loft(m.armour, Ring(b0, along, 0.47f, 0.45f, 10, 0.3f), Ring(b1, along, 0.4f, 0.38f, 10, 0.3f), false, true, true);
    Tube(mb, m.glowCyan, b0 + Vec3{0, 0.45f, 0.05f}, b1 + Vec3{0, 0.38f, 0}, 0.05f, 0.05f, 6);
    // Launcher under the forearm, its glowing muzzle at the origin facing the shot.
    Vec3 back = along * -1.1f;
    mb.Loft(m.dark, Ring(back, along, 0.21f, 0.21f, 8), Ring(along * -0.12f, along, 0.2f, 0.2f, 8), false, true, false);
    mb.Loft(m.glowCyan, Ring(along * -0.12f, along, 0.2f, 0.2f, 8), Ring({0, 0, 0}, along, 0.13f, 0.13f, 8), false,
            false, true);
    return mb.Write(dir + "LeftArm.gltf");
}

bool RightArm(const std::string& dir) {
    MeshBuilder mb;
    BodyMats m = AddBodyMats(mb);
    // The katana's grip runs along x through (-0.5, -0.25, 2); the hand closes on it by the guard.
    Fist(mb, m, {-0.62f, -0.25f, 1.95f}, 1.0f);
    Vec3 wrist{-0.55f, -0.28f, 1.3f}, elbow{0.55f, -1.3f, -1.4f}, shoulder{1.2f, -2.6f, -4.5f};
    Tube(mb, m.suit, wrist, elbow, 0.38f, 0.5f);
    Tube(mb, m.suit, elbow, shoulder, 0.55f, 0.68f);
    mb.Loft(m.armour, Ring(wrist + Vec3{0, 0.02f, -0.15f}, elbow - wrist, 0.44f, 0.42f, 10, 0.2f),
            Ring(wrist + (elbow - wrist) * 0.75f, elbow - wrist, 0.54f, 0.52f, 10, 0.2f), false, true, true);
    // A light strip on the bracer.
    Vec3 s0 = wrist + (elbow - wrist) * 0.2f, s1 = wrist + (elbow - wrist) * 0.6f;
    Tube(mb, m.glowCyan, s0 + Vec3{-0.45f, 0.1f, 0}, s1 + Vec3{-0.5f, 0.1f, 0}, 0.06f, 0.06f, 6);
    return mb.Write(dir + "RightArm.gltf");
}

bool Katana(const std::string& dir) {
    MeshBuilder mb;
    int steel = mb.AddMaterial({"Steel", {0.78f, 0.8f, 0.84f, 1}, 0.9f, 0.4f, {0, 0, 0}, ""});
    int edge = mb.AddMaterial({"Edge", {0.85f, 0.95f, 1.0f, 1}, 0.6f, 0.3f, {0.12f, 0.5f, 0.62f}, ""});
    int iron = mb.AddMaterial({"Guard", {0.16f, 0.15f, 0.14f, 1}, 0.7f, 0.5f, {0, 0, 0}, ""});
    int gold = mb.AddMaterial({"Collar", {0.85f, 0.66f, 0.3f, 1}, 1.0f, 0.35f, {0, 0, 0}, ""});
    int wrapA = mb.AddMaterial({"Wrap", {0.09f, 0.1f, 0.16f, 1}, 0.0f, 0.9f, {0, 0, 0}, ""});
    int wrapB = mb.AddMaterial({"WrapBinding", {0.55f, 0.6f, 0.7f, 1}, 0.0f, 0.8f, {0, 0, 0}, ""});

    // Blade along -x from 1 to 15: a flat diamond section, the edge down (-y), a gentle curve
    // and a point. The trail follows the points (-1, 0, 0) to (-15, 0, 0).
    auto section = [](float x, float height, float thick, float lift) {
        float top = lift + height * 0.5f, bottom = lift - height * 0.5f;
        return std::vector<Vec3>{{x, top, 0},
                                 {x, lift + height * 0.18f, thick},
                                 {x, bottom + height * 0.12f, thick * 0.35f},
                                 {x, bottom, 0},
                                 {x, bottom + height * 0.12f, -thick * 0.35f},
                                 {x, lift + height * 0.18f, -thick}};
    };
    const int stations = 12;
    std::vector<std::vector<Vec3>> rings;
    for (int i = 0; i <= stations; ++i) {
        float t = float(i) / stations;
        float x = -1.0f - 13.2f * t;
        float lift = 0.1f * t * t;  // a gentle curve, keeping the trail's line inside the blade
        rings.push_back(section(x, 0.34f - 0.06f * t, 0.05f - 0.012f * t, lift));
    }
    for (int i = 0; i < stations; ++i) {
        const auto& a = rings[i];
        const auto& b = rings[i + 1];
        for (int k = 0; k < 6; ++k) {
            int j = (k + 1) % 6;
            int mat = (k == 2 || k == 3) ? edge : steel;
            Vec3 mid = (a[k] + a[j] + b[k] + b[j]) * 0.25f;
            Vec3 c = (a[0] + a[3]) * 0.5f;
            mb.FlatQuad(mat, a[k], a[j], b[j], b[k], mid - c);
        }
    }
    // The point: the last section closes to the tip at -15.
    Vec3 tip{-15.0f, 0.02f, 0};
    const auto& last = rings.back();
    for (int k = 0; k < 6; ++k) {
        int j = (k + 1) % 6;
        Vec3 c = (last[0] + last[3]) * 0.5f;
        mb.FlatTriangle((k == 2 || k == 3) ? edge : steel, last[k], last[j], tip,
                        (last[k] + last[j]) * 0.5f - c + Vec3{-0.3f, 0, 0});
    }
    // Closing the blade's root (hidden in the collar).
    for (int k = 1; k < 5; ++k) mb.FlatTriangle(steel, rings[0][0], rings[0][k], rings[0][k + 1], {1, 0, 0});
    // Collar, guard, grip and pommel.
    mb.Box(gold, {-1.15f, -0.2f, -0.085f}, {-0.8f, 0.21f, 0.085f});
    mb.Prism(iron, Ring({-0.8f, 0, 0}, {1, 0, 0}, 0.55f, 0.48f, 8, kPi / 8), {0.14f, 0, 0}, false);
    mb.Loft(gold, Ring({-0.8f, 0, 0}, {1, 0, 0}, 0.58f, 0.51f, 8, kPi / 8),
            Ring({-0.78f, 0, 0}, {1, 0, 0}, 0.58f, 0.51f, 8, kPi / 8), false, false, false);
    const int wraps = 9;
    for (int i = 0; i < wraps; ++i) {
        float x0 = -0.66f + 3.6f * float(i) / wraps, x1 = -0.66f + 3.6f * float(i + 1) / wraps;
        float r0 = 0.2f - 0.01f * float(i) / wraps, r1 = 0.2f - 0.01f * float(i + 1) / wraps;
        mb.Loft(i % 2 ? wrapB : wrapA, Ring({x0, 0, 0}, {1, 0, 0}, r0, r0 * 0.8f, 8, kPi / 8),
                Ring({x1, 0, 0}, {1, 0, 0}, r1, r1 * 0.8f, 8, kPi / 8), false, i == 0, false);
    }
    mb.Loft(iron, Ring({2.94f, 0, 0}, {1, 0, 0}, 0.21f, 0.17f, 8, kPi / 8), Ring({3.2f, 0, 0}, {1, 0, 0}, 0.17f, 0.14f, 8, kPi / 8),
            false, true, true);
    return mb.Write(dir + "Katana.gltf");
}

bool Leg(const std::string& dir) {
    MeshBuilder mb;
    BodyMats m = AddBodyMats(mb);
    // Hip at the origin, the leg reaching forward (+z) and up into a front kick, toes up and the
    // sole forward. Seen from the eye, above and behind the hip: the shin and the boot's instep
    // must rise into view at the top of the kick, and stay below the view's lower edge at rest.
    Vec3 hip{0, 0, 0}, knee{0, 1.0f, 3.0f}, ankle{0, 1.9f, 5.6f};
    Tube(mb, m.suit, hip, knee, 0.95f, 0.72f, 12);
    Tube(mb, m.suit, knee, ankle, 0.68f, 0.48f, 12);
    // Knee guard, and a shin plate with a light strip along its top.
    Vec3 shin = Normalize(ankle - knee);
    mb.Loft(m.armour, Ring(knee - shin * 0.5f, shin, 0.8f, 0.74f, 10), Ring(knee + shin * 0.45f, shin, 0.78f, 0.72f, 10),
            false, true, true);
    Vec3 p0 = knee + shin * 0.8f + Vec3{0, 0.45f, 0}, p1 = ankle - shin * 0.3f + Vec3{0, 0.38f, 0};
    mb.Loft(m.armour, Ring(p0, shin, 0.42f, 0.16f, 8), Ring(p1, shin, 0.36f, 0.14f, 8), false, true, true);
    Tube(mb, m.glowCyan, p0 + Vec3{0, 0.15f, 0}, p1 + Vec3{0, 0.14f, 0}, 0.05f, 0.05f, 6);
    // Boot: from the heel up to a rounded toe cap; the instep faces back towards the eye.
    Vec3 heel{0, 1.5f, 5.95f}, toe{0, 2.72f, 6.18f};
    mb.Loft(m.glove, Ring(heel, toe - heel, 0.5f, 0.4f, 10), Ring(toe, toe - heel, 0.46f, 0.34f, 10), true, true, true);
    mb.Sphere(m.glove, toe, {0.46f, 0.2f, 0.34f}, 1);
    mb.Sphere(m.glove, heel, {0.5f, 0.32f, 0.4f}, 1);
    mb.Box(m.armour, {-0.34f, 1.75f, 5.62f}, {0.34f, 2.55f, 5.78f});
    mb.Box(m.glowCyan, {-0.05f, 1.85f, 5.58f}, {0.05f, 2.45f, 5.62f});
    // Sole plate on the front, the side that meets the wall, inside the foot's outline.
    mb.Box(m.dark, {-0.42f, 1.3f, 6.45f}, {0.42f, 2.85f, 6.6f});
    mb.Box(m.glowCyan, {-0.44f, 1.55f, 6.48f}, {0.44f, 1.63f, 6.58f});
    return mb.Write(dir + "Leg1.gltf");
}

bool Anchor(const std::string& dir) {
    MeshBuilder mb;
    int steel = mb.AddMaterial({"Steel", {0.82f, 0.85f, 0.9f, 1}, 0.8f, 0.35f, {0, 0, 0}, ""});
    int glow = mb.AddMaterial({"Glow", {0.4f, 0.9f, 1.0f, 1}, 0.0f, 0.4f, {0.25f, 0.85f, 1.0f}, ""});
    int dark = mb.AddMaterial({"Dark", {0.1f, 0.11f, 0.13f, 1}, 0.4f, 0.6f, {0, 0, 0}, ""});
    // Four-sided head, its point at the origin, pointing +z.
    Vec3 tip{0, 0, 0};
    float h = 0.34f, zb = -1.0f;
    Vec3 c[4] = {{-h, -h, zb}, {h, -h, zb}, {h, h, zb}, {-h, h, zb}};
    for (int i = 0; i < 4; ++i) {
        Vec3 a = c[i], b = c[(i + 1) % 4];
        mb.FlatTriangle(i % 2 ? steel : glow, a, b, tip, (a + b) * 0.5f + Vec3{0, 0, 0.4f});
    }
    mb.FlatQuad(steel, c[0], c[1], c[2], c[3], {0, 0, -1});
    // Barbs folded back from the head.
    for (int i = 0; i < 4; ++i) {
        float a = kPi / 4 + kPi / 2 * float(i);
        Vec3 d{std::cos(a), std::sin(a), 0};
        Vec3 p0 = d * 0.25f + Vec3{0, 0, -0.55f}, p1 = d * 0.62f + Vec3{0, 0, -1.35f}, p2 = d * 0.22f + Vec3{0, 0, -1.05f};
        Vec3 side = Cross(d, {0, 0, 1}) * 0.07f;
        mb.Prism(steel, {p0 - side, p1 - side, p2 - side}, side * 2.0f, false);
    }
    // Shaft and the ring the wire ties to.
    mb.Box(dark, {-0.14f, -0.14f, -1.9f}, {0.14f, 0.14f, -1.0f});
    mb.Box(glow, {-0.16f, -0.16f, -1.6f}, {0.16f, 0.16f, -1.45f});
    // Seen from behind in flight, the glowing ring is what marks the tip.
    mb.Loft(glow, Ring({0, 0, -2.05f}, {0, 0, 1}, 0.3f, 0.3f, 8), Ring({0, 0, -1.9f}, {0, 0, 1}, 0.3f, 0.3f, 8), false,
            true, true);
    return mb.Write(dir + "Anchor.gltf");
}

bool Wire(const std::string& dir) {
    MeshBuilder mb;
    int core = mb.AddMaterial({"Core", {0.5f, 0.95f, 1.0f, 1}, 0.0f, 0.4f, {0.3f, 0.9f, 1.0f}, ""});
    int strand = mb.AddMaterial({"Strand", {0.7f, 0.74f, 0.8f, 1}, 0.9f, 0.4f, {0, 0, 0}, ""});
    // One unit along +z: a glowing core beside a steel strand, so the spin shows.
    mb.Prism(core, Ring({0.05f, 0, 0}, {0, 0, 1}, 0.085f, 0.085f, 3), {0, 0, 1}, false);
    mb.Prism(strand, Ring({-0.07f, 0.02f, 0}, {0, 0, 1}, 0.06f, 0.06f, 4, kPi / 4), {0, 0, 1}, false);
    return mb.Write(dir + "Wire.gltf");
}

}  // namespace

bool WriteModels(const std::string& root) {
    std::string parts = root + "/Object/PlayerParts/";
    return Enemy(root + "/Object/Enemy/") && LeftArm(parts) && RightArm(parts) && Katana(parts) && Leg(parts) &&
           Anchor(parts) && Wire(parts);
}

}  // namespace content
