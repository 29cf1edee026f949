// The stage course as data: the blocks, ramps and chamfers the stage model is built from, and the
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
    float bandLo = 0, bandHi = 0;  // wire-target band on the -z face (y range), 0 = none
    float shade = 1;               // brightness, so that walls behind one another read apart
};

inline constexpr Block kBlocks[] = {
    // Start: a deck with a wall behind.
    {"start", Kind::Platform, -30, 30, -15.25f, -3.25f, -24, 80},
    {"backwall", Kind::Column, -30, 30, -3.25f, 36.75f, -24, -16},
    // Two jumps.
    {"jump1", Kind::Platform, -20, 20, -11.25f, -3.25f, 100, 150},
    {"jump2", Kind::Platform, -20, 20, 4.75f, 12.75f, 166, 200},
    // The chasm, crossed on the wire to the mesa's face.
    {"landing", Kind::Platform, -28, 52, 0.75f, 12.75f, 290, 330},
    {"mesa", Kind::Platform, -28, 52, -60, 56.75f, 334, 400, 0, 0, 1.15f},
    {"mesalip", Kind::Platform, -28, 52, -60, 52.75f, 330, 334, 40, 51.95f, 1.15f},
    // The ledge, a step up to the great wall, whose top is the plateau.
    {"ledge", Kind::Platform, -56, 24, -60, 100.75f, 404, 490, 0, 0, 0.9f},
    {"ledgelip", Kind::Platform, -56, 24, -60, 96.75f, 400, 404, 84, 95.95f, 0.9f},
    {"greatwall", Kind::Platform, -120, 120, -60, 188.75f, 494, 526, 0, 0, 0.6f},
    {"greatlip", Kind::Platform, -120, 120, -60, 184.75f, 490, 494, 172, 183.95f, 0.6f},
    {"plateau", Kind::Platform, -60, 60, 176.75f, 188.75f, 526, 760},
    // A cover wall along the plateau's left side, on past its end beside the ramp's left half.
    {"coverwall1", Kind::Platform, -36, -30, 188.75f, 216.75f, 540, 760},
    {"coverwall1b", Kind::Platform, -36, -30, 121.75f, 216.75f, 760, 800},
    // The first ramp ends against a parapet that stops the slide; the slide jump clears it and
    // the gap to the second checkpoint's deck.
    {"parapet1", Kind::Platform, -60, 60, 121.75f, 141.75f, 900, 906},
    {"deck2", Kind::Platform, -50, 50, 111.75f, 123.75f, 982, 1160},
    {"pillar2a", Kind::Platform, -40, -24, 123.75f, 171.75f, 1090, 1100},
    {"pillar2b", Kind::Platform, 24, 40, 123.75f, 171.75f, 1090, 1100},
    // The second enemy's arena, four below the deck, with a long cover wall on the left.
    {"arena", Kind::Platform, -50, 50, 107.75f, 119.75f, 1160, 1400},
    {"coverwall", Kind::Platform, -36, -30, 119.75f, 147.75f, 1164, 1392},
    // After the second slide: a run-out long enough to stop on, the last chasm and the terrace
    // in front of the tower, then a drop to the goal deck.
    {"runout2", Kind::Platform, -50, 50, 27.75f, 39.75f, 1500, 1620},
    {"terrace", Kind::Platform, -40, 40, 27.75f, 39.75f, 1740, 1770},
    {"goaldeck", Kind::Platform, -60, 60, -42, -30, 1720, 2040},
    {"tower", Kind::Platform, -20, 20, -30, 100, 1770, 1800, 44, 82},
    {"endwall", Kind::Column, -60, 60, -30, 40, 2040, 2048},
    {"archL", Kind::Goal, -38, -32, -30, 30, 1986, 1994},
    {"archR", Kind::Goal, 32, 38, -30, 30, 1986, 1994},
    {"archTop", Kind::Goal, -38, 38, 24, 30, 1986, 1994},
    // Supports reaching down into the void (the terrace's stands on the goal deck).
    {"support0", Kind::Column, -12, 12, -420, -15.25f, 10, 50},
    {"support1", Kind::Column, -6, 6, -420, -11.25f, 115, 135},
    {"support2", Kind::Column, -6, 6, -420, 4.75f, 177, 189},
    {"support3", Kind::Column, -8, 32, -420, 0.75f, 296, 324},
    {"support4", Kind::Column, -8, 32, -420, -60, 340, 396},
    {"support5", Kind::Column, -30, 10, -420, -60, 410, 516},
    {"support6", Kind::Column, -24, 24, -420, 176.75f, 600, 700},
    {"support7", Kind::Column, -20, 20, -420, 111.75f, 1020, 1130},
    {"support8", Kind::Column, -24, 24, -420, 107.75f, 1180, 1380},
    {"support9", Kind::Column, -20, 20, -420, 27.75f, 1530, 1600},
    {"support10", Kind::Column, -30, 30, -420, -42, 1800, 1960},
    {"support11", Kind::Column, -10, 10, -30, 27.75f, 1746, 1764},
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
    {"slide1", -60, 60, 760, 900, 188.75f, 133.75f, 121.75f},
    {"slide2", -50, 50, 1400, 1500, 119.75f, 39.75f, 27.75f},
};

// A chamfer along a wall's top front edge: a 45-degree slope from yLow at z0 up to yHigh at z1,
// standing on the lip below it, with vertical triangular ends. An eye that reaches it pressing
// W is pushed up it onto the top, and a wall jump that barely clears the edge cannot carry the
// eye into the wall's solid (the collision rule sees no faces from inside).
struct Chamfer {
    const char* name;
    float x0, x1, z0, z1, yLow, yHigh;
};

inline constexpr Chamfer kChamfers[] = {
    {"mesaedge", -28, 52, 330, 334, 52.75f, 56.75f},
    {"ledgeedge", -56, 24, 400, 404, 96.75f, 100.75f},
    {"greatedge", -120, 120, 490, 494, 184.75f, 188.75f},
};

inline const Block* FindBlock(const char* name) {
    for (const Block& b : kBlocks) {
        const char *a = b.name, *c = name;
        while (*a && *a == *c) ++a, ++c;
        if (*a == *c) return &b;
    }
    return nullptr;
}

// The route, segment by segment: where each move starts, where the eye looks, the input that
// makes it (runner script lines, frames counted from the move's first update, separated by
// ';') and the block it ends on. The content test plays every segment with the game's player
// on the built stage.
enum class Move { Walk, Jump, Wire, WallJump, Slide, SlideJump, Drop };

struct Segment {
    Move move;
    const char* from;  // block the move starts on
    const char* to;    // block the move ends on, or, for a slide, the parapet it rests against
    Point stand;       // eye position where the move starts, looking along +z
    float pitch;       // degrees, positive looks down
    Point target;      // wire anchor (Wire, WallJump), or where the move ends
    const char* input;
    int frames;        // updates the move is given
    const char* note;
};

inline constexpr Segment kRoute[] = {
    {Move::Walk, "start", "start", {0, 8, 0}, 0, {0, 8, 77.5f}, "1-62 W", 80, "run to the end of the deck"},
    {Move::Jump, "start", "jump1", {0, 8, 70}, 0, {0, 8, 130}, "1-50 W; 6-9 SPACE", 90, "20 gap, level"},
    {Move::Jump, "jump1", "jump2", {0, 8, 140}, 0, {0, 24, 182}, "1-38 W; 6-9 SPACE", 90, "16 gap, 16 up"},
    {Move::Wire, "jump2", "landing", {0, 24, 185}, -9, {0, 46.97f, 330}, "1-3 LBUTTON; 110 W", 140,
     "wire across the chasm to the mesa's band; W lets go onto the landing (or wall jump from the hang)"},
    {Move::WallJump, "landing", "mesa", {0, 24, 305}, -38, {0, 43.5f, 330}, "1-3 LBUTTON; 40-43 SPACE; 44-100 W", 140,
     "wire to the mesa's band, hang, Space, then W over the top"},
    {Move::WallJump, "mesa", "ledge", {0, 68, 360}, -26, {0, 87.5f, 400}, "1-3 LBUTTON; 45-48 SPACE; 49-110 W", 150,
     "wire to the ledge's band, hang, Space, then W over the top"},
    {Move::WallJump, "ledge", "plateau", {0, 112, 430}, -46, {0, 174.1f, 490}, "1-3 LBUTTON; 70-73 SPACE; 74-140 W", 180,
     "from the ledge's front half, wire to the great wall's band, hang, Space, then W over the top"},
    {Move::Walk, "plateau", "plateau", {0, 200, 530}, 0, {-45, 200, 530}, "1-36 A", 60,
     "to the left, behind the cover wall before the first enemy wakes"},
    {Move::Walk, "plateau", "plateau", {-45, 200, 530}, 0, {-45, 200, 755}, "1-180 W", 200,
     "along the cover wall past the first enemy, out of its line"},
    {Move::Slide, "plateau", "parapet1", {-45, 200, 755}, 0, {-45, 137.93f, 896}, "1-200 W", 200,
     "down the ramp's left half; W may stay held; the slide comes to rest against the parapet"},
    {Move::SlideJump, "plateau", "deck2", {-45, 200, 755}, 0, {-45, 135, 1110}, "1-20 W; 60-66 SPACE", 200,
     "jump at the parapet (the slide speed there climbs to 4): over it and the 76 gap"},
    {Move::Walk, "deck2", "arena", {0, 135, 1110}, 0, {-45, 131, 1395}, "1-36 A; 37-264 W", 290,
     "keep left: step down behind the cover wall and walk its length, out of the second enemy's line"},
    {Move::Slide, "arena", "runout2", {-45, 131, 1395}, 0, {-45, 51, 1575}, "1-10 W", 150,
     "slide down the second ramp; the run-out is long enough to stop on"},
    {Move::Wire, "runout2", "terrace", {0, 51, 1600}, 0, {0, 51, 1770}, "1-3 LBUTTON; 100 W", 140,
     "wire across the last chasm to the tower's band; W lets go onto the terrace"},
    {Move::Drop, "terrace", "goaldeck", {0, 51, 1755}, 0, {30, -18.75f, 1808}, "1-24 D; 25-66 W", 120,
     "round the tower and off the terrace's back edge down to the goal deck"},
    {Move::Walk, "goaldeck", "goaldeck", {30, -18.75f, 1808}, 0, {7.5f, -18.75f, 2009.25f}, "1-18 A; 19-179 W", 200,
     "through the arch past the goal line"},
};

}  // namespace course
