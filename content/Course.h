// The stage course as data: the blocks and ramps the stage model is built from, and the
// route through them with the move that crosses each segment. The stage generator builds the
// geometry from these tables and the content tests check the built model against them, so
// the two can never drift apart. Game frame: left-handed, +y up, the run goes towards +z.
#pragma once

#include <cmath>

namespace course {

// Figures of the player's movement (per frame at 60 frames a second).
inline constexpr float kEyeAboveFloor = 11.25f;  // clearance over an exactly level floor
inline constexpr float kEyeFromWall = 4.0f;      // clearance from every other surface
inline constexpr float kWalk = 1.25f;
inline constexpr float kJumpSpeed = 2.0f;
inline constexpr float kSlideJumpSpeed = 3.0f;  // when the slide speed is above 2
inline constexpr float kGravity = 0.1f;
inline constexpr float kWallJumpSpeed = 2.5f;
inline constexpr float kWireReach = 200.0f;
inline constexpr float kMaxSlideSpeed = 4.0f;

// Fixed points of the run.
struct Point {
    float x, y, z;
};
inline constexpr Point kStart{0, 8, 0};
inline constexpr Point kRespawn1{0, 200, 520};
inline constexpr Point kRespawn2{0, 135, 1050};
inline constexpr Point kEnemies[2] = {{0, 197.5f, 700}, {0, 130, 1300}};
inline constexpr float kEnemyRadius = 8.0f;
inline constexpr float kCheckpoint1Z = 500, kCheckpoint2Z = 1050, kGoalZ = 2000;

enum class Kind {
    Platform,  // walkable: level top, vertical sides with a glowing trim under the top edge
    Column,    // support or cover without trim
    Decor,     // far scenery
    Goal,      // the goal arch
};

// An axis-aligned block. A target band (wire target) may be painted on its face towards -z.
struct Block {
    const char* name;
    Kind kind;
    float x0, x1, y0, y1, z0, z1;
    float bandLo = 0, bandHi = 0;    // first target band on the -z face (y range), 0 = none
    float band2Lo = 0, band2Hi = 0;  // second band
};

inline constexpr Block kBlocks[] = {
    // Start: a deck with a wall behind.
    {"start", Kind::Platform, -30, 30, -15.25f, -3.25f, -24, 80},
    {"backwall", Kind::Column, -30, 30, -3.25f, 36.75f, -24, -16},
    // Two jumps.
    {"jump1", Kind::Platform, -20, 20, -11.25f, -3.25f, 100, 150},
    {"jump2", Kind::Platform, -20, 20, 4.75f, 12.75f, 166, 200},
    // The chasm, crossed on the wire to the mesa's face.
    {"landing", Kind::Platform, -40, 40, 0.75f, 12.75f, 290, 330},
    {"mesa", Kind::Platform, -40, 40, -60, 56.75f, 330, 380, 36, 53},
    // The ledge on the great wall and the wall itself, whose top is the plateau.
    {"ledge", Kind::Platform, -50, 50, 88.75f, 100.75f, 430, 470},
    {"greatwall", Kind::Platform, -60, 60, -60, 188.75f, 470, 500, 116, 146, 164, 184},
    {"plateau", Kind::Platform, -60, 60, 176.75f, 188.75f, 500, 760},
    {"cover1", Kind::Platform, -40, -22, 188.75f, 208.75f, 600, 608},
    {"cover2", Kind::Platform, -40, -22, 188.75f, 208.75f, 646, 654},
    {"cover3", Kind::Platform, 12, 34, 188.75f, 208.75f, 630, 640},
    // After the first slide: the run-out, the gap and the second checkpoint's deck.
    {"runout1", Kind::Platform, -30, 30, 121.75f, 133.75f, 900, 960},
    {"deck2", Kind::Platform, -40, 40, 111.75f, 123.75f, 1036, 1160},
    {"pillar2a", Kind::Platform, -40, -24, 123.75f, 171.75f, 1090, 1100, 136, 166},
    {"pillar2b", Kind::Platform, 24, 40, 123.75f, 171.75f, 1090, 1100, 136, 166},
    // The second enemy's arena, four below the deck.
    {"arena", Kind::Platform, -50, 50, 107.75f, 119.75f, 1160, 1400},
    {"cover4", Kind::Platform, -32, -18, 119.75f, 147.75f, 1220, 1232},
    {"cover5", Kind::Platform, 18, 32, 119.75f, 147.75f, 1250, 1262},
    // After the second slide: the run-out, then the last chasm to the goal deck.
    {"runout2", Kind::Platform, -25, 25, 27.75f, 39.75f, 1560, 1600},
    {"goaldeck", Kind::Platform, -60, 60, -42, -30, 1720, 2040},
    {"tower", Kind::Platform, -20, 20, -30, 100, 1760, 1790, 44, 82},
    {"endwall", Kind::Column, -60, 60, -30, 40, 2040, 2048},
    {"archL", Kind::Goal, -38, -32, -30, 30, 1986, 1994},
    {"archR", Kind::Goal, 32, 38, -30, 30, 1986, 1994},
    {"archTop", Kind::Goal, -38, 38, 24, 30, 1986, 1994},
    // Supports reaching down into the void.
    {"support0", Kind::Column, -12, 12, -420, -15.25f, 10, 50},
    {"support1", Kind::Column, -6, 6, -420, -11.25f, 115, 135},
    {"support2", Kind::Column, -6, 6, -420, 4.75f, 177, 189},
    {"support3", Kind::Column, -20, 20, -420, 0.75f, 296, 324},
    {"support4", Kind::Column, -20, 20, -420, -60, 340, 372},
    {"support5", Kind::Column, -30, 30, -420, -60, 474, 496},
    {"support6", Kind::Column, -24, 24, -420, 176.75f, 600, 700},
    {"support7", Kind::Column, -14, 14, -420, 121.75f, 910, 950},
    {"support8", Kind::Column, -24, 24, -420, 107.75f, 1180, 1380},
    {"support9", Kind::Column, -12, 12, -420, 27.75f, 1566, 1594},
    {"support10", Kind::Column, -30, 30, -420, -42, 1800, 1960},
    // Far scenery: monoliths on both sides.
    {"mono0", Kind::Decor, -330, -290, -420, 260, 180, 220},
    {"mono1", Kind::Decor, 280, 320, -420, 330, 420, 460},
    {"mono2", Kind::Decor, -360, -320, -420, 380, 820, 860},
    {"mono3", Kind::Decor, 300, 340, -420, 240, 1120, 1160},
    {"mono4", Kind::Decor, -320, -280, -420, 200, 1480, 1520},
    {"mono5", Kind::Decor, 260, 300, -420, 300, 1800, 1840},
    {"mono6", Kind::Decor, -250, -210, -420, 420, 2300, 2340},
    {"mono7", Kind::Decor, 200, 240, -420, 360, 2260, 2300},
};

// A ramp: level across x, falling along +z from yTop0 at z0 to yTop1 at z1, flat bottom,
// vertical sides.
struct Ramp {
    const char* name;
    float x0, x1, z0, z1, yTop0, yTop1, yBottom;
};

inline constexpr Ramp kRamps[] = {
    {"slide1", -30, 30, 760, 900, 188.75f, 133.75f, 121.75f},
    {"slide2", -25, 25, 1400, 1560, 119.75f, 39.75f, 27.75f},
};

inline const Block* FindBlock(const char* name) {
    for (const Block& b : kBlocks) {
        const char *a = b.name, *c = name;
        while (*a && *a == *c) ++a, ++c;
        if (*a == *c) return &b;
    }
    return nullptr;
}

// The route, segment by segment.
enum class Move { Walk, Jump, Wire, WallJump, Drop, Slide, SlideJump };

struct Segment {
    Move move;
    const char* from;  // block the move starts on
    const char* to;    // block the move ends on
    Point stand;       // eye position where the move starts
    Point target;      // wire anchor (Wire, WallJump), or a point on `to` where the move lands
    const char* note;
};

inline constexpr Segment kRoute[] = {
    {Move::Walk, "start", "start", {0, 8, 0}, {0, -3.25f, 78}, "run to the end of the deck"},
    {Move::Jump, "start", "jump1", {0, 8, 78}, {0, -3.25f, 110}, "20 gap, level"},
    {Move::Jump, "jump1", "jump2", {0, 8, 148}, {0, 12.75f, 175}, "16 gap, 16 up"},
    {Move::Wire, "jump2", "landing", {0, 24, 198}, {0, 44, 330}, "wire across the chasm to the mesa's band, let go onto the landing"},
    {Move::WallJump, "landing", "mesa", {0, 24, 316}, {0, 48, 330}, "wire to the band, hang, wall jump with W held over the top"},
    {Move::Wire, "mesa", "ledge", {0, 68, 340}, {0, 132, 470}, "wire over the ledge to the lower band, let go onto the ledge"},
    {Move::WallJump, "ledge", "plateau", {0, 112, 440}, {0, 180, 470}, "wire to the upper band, hang, wall jump over the top"},
    {Move::Walk, "plateau", "plateau", {0, 200, 520}, {-45, 188.75f, 570}, "to the left edge, away from the enemy's line"},
    {Move::Walk, "plateau", "plateau", {-45, 200, 570}, {-45, 188.75f, 740}, "along the left edge past the first enemy, ducking behind the cover blocks (or cut it down)"},
    {Move::Walk, "plateau", "plateau", {-45, 200, 740}, {0, 188.75f, 756}, "back to the ramp's head"},
    {Move::Slide, "plateau", "runout1", {0, 200, 758}, {0, 128.75f, 920}, "slide down the ramp, looking down it"},
    {Move::SlideJump, "runout1", "deck2", {0, 145, 958}, {0, 123.75f, 1050}, "76 gap: jump while the slide still carries (or wire to a pillar)"},
    {Move::Walk, "deck2", "arena", {0, 135, 1050}, {0, 119.75f, 1396}, "step down 4 into the second enemy's arena"},
    {Move::Slide, "arena", "runout2", {0, 131, 1398}, {0, 39.75f, 1580}, "slide down the second ramp"},
    {Move::Wire, "runout2", "goaldeck", {0, 51, 1598}, {0, 64, 1760}, "wire to the tower's band, let go onto the goal deck"},
    {Move::Walk, "goaldeck", "goaldeck", {0, -18.75f, 1756}, {30, -30, 1756}, "out from under the tower"},
    {Move::Walk, "goaldeck", "goaldeck", {30, -18.75f, 1756}, {0, -30, 2010}, "past the tower and through the arch"},
};

// Longest horizontal distance a jump covers: the eye starts kEyeAboveFloor over the take-off
// floor and must still be above the landing floor (rise higher) when over it. `speed` is the
// horizontal speed; `sink` a downward drift per frame (a slide's own direction).
inline float JumpReach(float rise, float vy0, float speed, float sink = 0.0f) {
    float h = 0, vy = vy0, x = 0, need = rise - kEyeAboveFloor;
    for (int t = 0; t < 2000; ++t) {
        float next = h + vy - sink;
        if (next < need && next < h) return x;
        h = next;
        vy -= kGravity;
        x += speed;
    }
    return x;
}

// Height a wall jump gains above the hanging point (2.5, 2.4, ... per frame).
inline float WallJumpRise() {
    float h = 0;
    for (float v = kWallJumpSpeed; v > 0; v -= kGravity) h += v;
    return h;
}

}  // namespace course
