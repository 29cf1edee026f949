// The course as the game sees it: the generated stage model converted by the game's glTF
// reader and probed with its ray queries. Checks the geometry rules the player's collision
// relies on, the spawn points and the enemies' floors, and plays every segment of the route with
// the game's own player on the built stage.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../content/Course.h"
#include "GameWorld.h"
#include "LeftArm.h"
#include "RayModel.h"
#include "TzGLTFModel.h"
#include "TzRayToModel.h"
#include "Wire.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// The stage as TzModel::Load would hold it, built from the converted records without a device
// (the ray queries read only the CPU copies).
const TzModel& StageModel() {
    static std::unique_ptr<TzModel> model = [] {
        auto g = TzLoadGLTFModel("Data/Object/StageObject/Stage.gltf");
        return g ? std::make_unique<TzModel>(qmtest::RayModel(*g)) : std::make_unique<TzModel>();
    }();
    return *model;
}

struct Hit {
    bool hit = false;
    float dist = 0;
    Vector3 normal;
};

Hit Ray(Vector3 from, Vector3 dir) {
    Hit h;
    h.hit = TzRayToModelWithNormal(&StageModel(), Matrix::Identity, from, dir, h.dist, h.normal);
    return h;
}
Hit Down(Vector3 from) { return Ray(from, {0, -1, 0}); }
Vector3 V(course::Point p) { return {p.x, p.y, p.z}; }

// The player's clearance rule treats a floor as level only for this exact normal.
bool Level(const Vector3& n) { return n.x == 0 && n.y == 1 && n.z == 0; }

bool InsideSolid(Vector3 p) {
    for (const course::Block& b : course::kBlocks)
        if (p.x > b.x0 && p.x < b.x1 && p.y > b.y0 && p.y < b.y1 && p.z > b.z0 && p.z < b.z1) return true;
    for (const course::Ramp& r : course::kRamps) {
        if (p.x <= r.x0 || p.x >= r.x1 || p.z <= r.z0 || p.z >= r.z1) continue;
        float top = r.yTop0 + (r.yTop1 - r.yTop0) * (p.z - r.z0) / (r.z1 - r.z0);
        if (p.y > r.yBottom && p.y < top) return true;
    }
    for (const course::Chamfer& c : course::kChamfers) {
        if (p.x <= c.x0 || p.x >= c.x1 || p.z <= c.z0 || p.z >= c.z1) continue;
        if (p.y > c.yLow && p.y < c.yLow + (p.z - c.z0)) return true;
    }
    return false;
}

float TopOf(const char* name) {
    const course::Block* b = course::FindBlock(name);
    return b ? b->y1 : NAN;
}

}  // namespace

TEST(Course, StageLoadsWithAFewThousandTriangles) {
    ASSERT_EQ(StageModel().m_nodes.size(), 1u);
    ASSERT_TRUE(StageModel().m_nodes[0].Mesh);
    size_t faces = StageModel().m_nodes[0].Mesh->m_faces.size();
    EXPECT_GT(faces, 500u);
    EXPECT_LE(faces, 4000u);
    EXPECT_EQ(StageModel().m_nodes[0].LocalTransform, Matrix::Identity);
}

// Every face is exactly level, exactly vertical or a ramp's slope, and faces outward once the
// reader has mirrored z.
TEST(Course, FacesAreLevelVerticalOrRampsAndWoundOutward) {
    const TzMesh& mesh = *StageModel().m_nodes[0].Mesh;
    int bad = 0, slopes = 0;
    for (const TzMeshFace& f : mesh.m_faces) {
        Vector3 a = mesh.m_positions[f.Idx[0]], b = mesh.m_positions[f.Idx[1]], c = mesh.m_positions[f.Idx[2]];
        Vector3 n = (b - a).Cross(c - a);
        bool level = n.x == 0 && n.z == 0 && n.y != 0;
        bool vertical = n.y == 0;
        if (!level && !vertical) {
            ++slopes;
            if (n.y <= 0) ++bad;  // a slope facing down
        }
        n.Normalize();
        Vector3 centre = (a + b + c) / 3.0f;
        // Behind a face is always its own solid; in front is open space, or another block where
        // two touch (a hidden face).
        if (!InsideSolid(centre - n * 0.05f)) {
            ADD_FAILURE() << "face at (" << centre.x << ", " << centre.y << ", " << centre.z << ") normal (" << n.x
                          << ", " << n.y << ", " << n.z << ") is not wound outward";
            if (++bad > 5) break;
        }
    }
    EXPECT_EQ(bad, 0);
    // Two triangles for each ramp's slope and each chamfer's.
    EXPECT_EQ(slopes, 2 * static_cast<int>(std::size(course::kRamps) + std::size(course::kChamfers)));
}

TEST(Course, SpawnPointsStandOnLevelFloors) {
    for (course::Point p : {course::kStart, course::kRespawn1, course::kRespawn2}) {
        Hit h = Down(V(p));
        ASSERT_TRUE(h.hit) << p.z;
        EXPECT_TRUE(Level(h.normal)) << p.z;
        // The eye settles 11.25 above the floor after a short fall at most.
        EXPECT_GE(h.dist, course::kEyeAboveFloor - 1e-4f) << p.z;
        EXPECT_LE(h.dist, course::kEyeAboveFloor + 2.0f) << p.z;
    }
    // The checkpoints' spawn points lie beyond their lines, so reaching them sets the checkpoint.
    EXPECT_GE(course::kRespawn1.z, course::kCheckpoint1Z);
    EXPECT_GE(course::kRespawn2.z, course::kCheckpoint2Z);
    // Floor behind the start down to the z limit of -8.
    Hit back = Down({0, 8, -8});
    EXPECT_TRUE(back.hit && Level(back.normal));
}

TEST(Course, EnemiesHoverOverFloorsWithRoomForTheirBody) {
    for (course::Point e : course::kEnemies) {
        Hit h = Down(V(e));
        ASSERT_TRUE(h.hit) << e.z;
        EXPECT_TRUE(Level(h.normal)) << e.z;
        EXPECT_GE(h.dist, course::kEnemyRadius) << e.z;
        EXPECT_LE(h.dist, course::kEnemyRadius + 3.0f) << e.z;
        // Nothing else of the stage inside the body sphere.
        for (int i = 0; i < 26; ++i) {
            Vector3 d(float(i % 3) - 1, float(i / 3 % 3) - 1, float(i / 9) - 1);
            if (d == Vector3(0, 0, 0)) continue;
            d.Normalize();
            Hit r = Ray(V(e), d);
            if (r.hit) {
                EXPECT_GE(r.dist, course::kEnemyRadius - 1e-3f) << e.z << " dir " << i;
            }
        }
    }
}

TEST(Course, GoalDeckPastTheLineAndTheParticlesInTheOpen) {
    for (float z : {1980.0f, 2001.0f, 2030.0f}) {
        Hit h = Down({0, 0, z});
        ASSERT_TRUE(h.hit);
        EXPECT_TRUE(Level(h.normal));
        EXPECT_FLOAT_EQ(h.dist, 30.0f);
    }
    // The goal particles (x -25..24, y -30..19, quads of half-size 4) stand free of the arch.
    for (float x = -29; x <= 28; x += 3)
        for (float z = 1976; z <= 2003; z += 3) {
            Hit h = Down({x, 23, z});
            ASSERT_TRUE(h.hit);
            EXPECT_FLOAT_EQ(h.dist, 53.0f) << x << ", " << z;
        }
}

TEST(Course, RampsSlideAndMeetTheirFloors) {
    for (const course::Ramp& r : course::kRamps) {
        float mid = 0.5f * (r.x0 + r.x1);
        for (float t : {0.1f, 0.5f, 0.9f}) {
            float z = r.z0 + (r.z1 - r.z0) * t;
            Hit h = Down({mid, r.yTop0 + 20, z});
            ASSERT_TRUE(h.hit) << r.name;
            EXPECT_FALSE(Level(h.normal)) << r.name;
            EXPECT_GT(h.normal.y, 0) << r.name;
            // A slide needs a drop of less than 2 per unit ahead.
            float gradient = std::sqrt(h.normal.x * h.normal.x + h.normal.z * h.normal.z) / h.normal.y;
            EXPECT_GT(gradient, 0.2f) << r.name;
            EXPECT_LT(gradient, 2.0f) << r.name;
            EXPECT_GT(h.normal.z, 0) << r.name << " falls towards +z";
        }
        // A level floor meets the head at the same height; the foot meets either a level
        // run-out at its height or a parapet rising above the 4 the eye keeps from the slope
        // (so it stops the slide) but well within the slide jump's rise.
        Hit top = Down({mid, r.yTop0 + 20, r.z0 - 1});
        Hit bottom = Down({mid, r.yTop1 + 40, r.z1 + 1});
        ASSERT_TRUE(top.hit && bottom.hit) << r.name;
        EXPECT_TRUE(Level(top.normal) && Level(bottom.normal)) << r.name;
        EXPECT_FLOAT_EQ(r.yTop0 + 20 - top.dist, r.yTop0) << r.name;
        const float rise = r.yTop1 + 40 - bottom.dist - r.yTop1;
        EXPECT_TRUE(std::fabs(rise) < 1e-4f || (rise > 6.0f && rise < 12.0f)) << r.name << " foot rises " << rise;
    }
}


// --- The route played with the game's player -------------------------------------------------

namespace {

// Runner script lines joined by ';': "FRAMES HELD..." with FRAMES as N or N-M.
std::map<int, std::set<int>> ReadInput(const std::string& text) {
    std::map<int, std::set<int>> held;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line, ';')) {
        std::istringstream words(line);
        std::string range, key;
        if (!(words >> range)) continue;
        int first = std::stoi(range), last = first;
        if (auto dash = range.find('-'); dash != std::string::npos) last = std::stoi(range.substr(dash + 1));
        while (words >> key) {
            const int vk = key == "SPACE" ? VK_SPACE : key == "LBUTTON" ? VK_LBUTTON : key[0];
            for (int f = first; f <= last; ++f) held[f].insert(vk);
        }
    }
    return held;
}

struct Play {
    bool down = false;                 // fell below -150
    std::vector<Vector3> path;         // the eye after every update
    Vector3 pos;                       // where it ended
    bool airborne = true, attached = false, pulling = false;
    float slideSpeed = 0;
};

// Plays a move from `stand` looking along +z at `pitch` with the game's own player, left arm
// and wire, updated in the game's order (the wire's reach reaches the player a frame later).
// The enemies are left out: segment 13's cover is checked on its own below.
Play PlayMove(const Vector3& stand, float pitch, const std::string& input, int frames, float yaw = 0) {
    qmtest::GameWorld w(StageModel(), stand);
    Player& p = w.player();
    LeftArm& arm = *w.game().m_leftArm;
    Wire& wire = *w.game().m_wire;
    p.m_pitch = pitch;
    p.m_yaw = yaw;
    const auto held = ReadInput(input);
    Play play;
    for (int frame = 1; frame <= frames && !play.down; ++frame) {
        Win32ScriptReleaseAllKeys();
        if (auto it = held.find(frame); it != held.end())
            for (int vk : it->second) Win32ScriptSetKey(vk, true);
        p.Update(wire.m_isReached, false);
        arm.Update(p.m_mCamera, p.m_isLeftArmRaised);
        wire.Update(arm.m_world, p.m_anchorPos, p.m_isPulling);
        play.path.push_back(p.m_pos);
        play.down = p.m_pos.y < -150;
    }
    play.pos = p.m_pos;
    play.airborne = p.m_isAirborne;
    play.attached = p.m_isAttached;
    play.pulling = p.m_isPulling;
    play.slideSpeed = p.m_slideSpeed;
    return play;
}

// The move ended at rest: standing on the named block's top, or, for a parapet, leaning on its
// face towards -z.
::testing::AssertionResult EndsOn(const Play& play, const char* name) {
    const course::Block* b = course::FindBlock(name);
    if (!b) return ::testing::AssertionFailure() << "no block " << name;
    const Vector3& q = play.pos;
    std::ostringstream at;
    at << "ends at (" << q.x << ", " << q.y << ", " << q.z << ")" << (play.airborne ? " in the air" : "")
       << (play.attached ? " on the wire" : "") << (play.down ? ", down" : "");
    if (play.down || play.attached) return ::testing::AssertionFailure() << at.str();
    const bool overIt = q.x >= b->x0 && q.x <= b->x1 && q.z >= b->z0 && q.z <= b->z1;
    const bool standing = !play.airborne && std::fabs(q.y - (b->y1 + course::kEyeAboveFloor)) < 1e-3f;
    if (overIt && standing) return ::testing::AssertionSuccess();
    // Blocks of the same height that touch this one count as its top (the great wall and the
    // plateau behind it).
    Hit under = Down(q);
    if (standing && under.hit && Level(under.normal) && std::fabs(q.y - under.dist - b->y1) < 1e-3f && q.z >= b->z0 - 40 &&
        q.z <= b->z1 + 40)
        return ::testing::AssertionSuccess();
    const bool leaning = !play.airborne && std::fabs(q.z - (b->z0 - course::kEyeFromWall)) < 0.05f && q.x >= b->x0 &&
                         q.x <= b->x1 && q.y < b->y1;
    if (leaning) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at.str() << ", not on " << name;
}

Vector3 Forward(float pitch) {
    const float p = pitch * 0.017453292f;
    return {0, -std::sin(p), std::cos(p)};
}

}  // namespace

TEST(Course, TheRouteIsContinuousAndEndsPastTheGoalLine) {
    const course::Segment* prev = nullptr;
    for (const course::Segment& s : course::kRoute) {
        SCOPED_TRACE(s.note);
        ASSERT_NE(course::FindBlock(s.from), nullptr);
        ASSERT_NE(course::FindBlock(s.to), nullptr);
        if (prev && prev->move != course::Move::Slide) {
            EXPECT_STREQ(prev->to, s.from) << "the route must be continuous";
        }
        // Every move starts with the eye 11.25 above a level floor of its starting block.
        Hit under = Down(V(s.stand));
        ASSERT_TRUE(under.hit);
        EXPECT_TRUE(Level(under.normal));
        EXPECT_FLOAT_EQ(under.dist, course::kEyeAboveFloor);
        EXPECT_FLOAT_EQ(s.stand.y - course::kEyeAboveFloor, TopOf(s.from));
        prev = &s;
    }
    ASSERT_NE(prev, nullptr);
    EXPECT_GT(prev->target.z, course::kGoalZ);
}

// A wire move looks at a wall it can hang from, within reach, and the anchor is the point the
// table gives; the floor behind the gap is no lower than the one the shot leaves from, so a shot
// that meets that floor instead lets go on the spot rather than over the gap.
TEST(Course, WireMovesAimAtWallsWithinReach) {
    for (const course::Segment& s : course::kRoute) {
        if (s.move != course::Move::Wire && s.move != course::Move::WallJump) continue;
        SCOPED_TRACE(s.note);
        const Vector3 stand = V(s.stand);
        Hit h = Ray(stand, Forward(s.pitch));
        ASSERT_TRUE(h.hit);
        EXPECT_LE(h.dist, course::kWireReach);
        EXPECT_EQ(h.normal.y, 0.0f) << "hanging needs a wall with a normal y of exactly 0";
        const Vector3 anchor = stand + Forward(s.pitch) * h.dist;
        EXPECT_NEAR(anchor.y, s.target.y, 0.05f);
        EXPECT_NEAR(anchor.z, s.target.z, 0.05f);
        if (s.move == course::Move::Wire) {
            EXPECT_GE(TopOf(s.to), TopOf(s.from));
        }
    }
}

TEST(Course, EverySegmentIsPlayedWithTheGamesPlayer) {
    for (const course::Segment& s : course::kRoute) {
        SCOPED_TRACE(s.note);
        const Play play = PlayMove(V(s.stand), s.pitch, s.input, s.frames);
        EXPECT_TRUE(EndsOn(play, s.to));
        EXPECT_NEAR(play.pos.x, s.target.x, s.move == course::Move::Wire || s.move == course::Move::WallJump ? 60.0f : 1.0f);
        if (s.move != course::Move::Wire && s.move != course::Move::WallJump) {
            EXPECT_NEAR(play.pos.y, s.target.y, 0.05f);
            EXPECT_NEAR(play.pos.z, s.target.z, s.move == course::Move::Walk ? 0.05f : 40.0f);
        }
    }
}

// The moves as a player new to the course makes them: jumps from the very edge or early, a
// shot a little high or low, W held down a ramp, a jump pressed late at the parapet, a slide
// without a jump, a shot fired while falling off the edge. Each ends where the route goes on;
// a wall jump from too low a hang, or a shot that meets the floor across a gap, leaves the
// player safe where the move started.
TEST(Course, TheMovesForgiveTheNaturalInput) {
    struct Case {
        const char* what;
        Vector3 stand;
        float pitch;
        const char* input;
        int frames;
        const char* endsOn;
    };
    const Case cases[] = {
        {"jump 1 from the very edge", {0, 8, 78.5f}, 0, "1-40 W; 1-4 SPACE", 90, "jump1"},
        {"jump 1 early", {0, 8, 64}, 0, "1-45 W; 6-9 SPACE", 90, "jump1"},
        {"jump 2 from the very edge", {0, 8, 148.5f}, 0, "1-30 W; 1-4 SPACE", 90, "jump2"},
        {"the chasm, a wall jump straight from the hang", {0, 24, 185}, -9, "1-3 LBUTTON; 110-113 SPACE; 114-170 W", 200, "mesa"},
        {"the chasm, a shot a little low", {0, 24, 185}, -4, "1-3 LBUTTON; 110 W", 140, "landing"},
        {"the chasm, a shot that grazes the landing's floor", {0, 24, 185}, 5, "1-3 LBUTTON", 60, "jump2"},
        {"the mesa's band, aimed at its lower edge", {0, 24, 305}, -35, "1-3 LBUTTON; 40-43 SPACE; 44-100 W", 140, "mesa"},
        {"the mesa's band, aimed high", {0, 24, 305}, -45, "1-3 LBUTTON; 40-43 SPACE; 44-100 W", 140, "mesa"},
        {"the ledge's band, aimed low", {0, 68, 360}, -23, "1-3 LBUTTON; 45-48 SPACE; 49-110 W", 150, "ledge"},
        {"the great wall's band, aimed at its lower edge", {0, 112, 430}, -45.5f, "1-3 LBUTTON; 70-73 SPACE; 74-140 W", 180, "plateau"},
        {"the great wall's band, aimed high", {0, 112, 430}, -50, "1-3 LBUTTON; 70-73 SPACE; 74-140 W", 180, "plateau"},
        {"the great wall's band from further back", {0, 112, 415}, -40, "1-3 LBUTTON; 70-73 SPACE; 74-150 W", 190, "plateau"},
        {"the great wall below its band: too low to clear, back onto the ledge", {0, 112, 440}, -37.5f,
         "1-3 LBUTTON; 70-73 SPACE; 74-140 W", 200, "ledge"},
        {"the ramp with W held all the way, Space late at the parapet", {0, 200, 740}, 0, "1-105 W; 95-101 SPACE", 220, "deck2"},
        {"the ramp without W", {0, 200, 740}, 0, "1-16 W; 70-76 SPACE", 200, "deck2"},
        {"the ramp and no jump: at rest against the parapet", {0, 200, 740}, 0, "1-16 W", 300, "parapet1"},
        {"the second ramp with W held onto the run-out", {-45, 131, 1395}, 0, "1-60 W", 200, "runout2"},
        {"the last chasm, a shot fired falling off the edge", {0, 51, 1612}, 0, "1-12 W; 12-14 LBUTTON; 130 W", 180, "terrace"},
        {"the last chasm, a shot at the tower's top", {0, 51, 1600}, -12, "1-3 LBUTTON; 100 W", 160, "terrace"},
        {"the last chasm, a shot at the terrace's face", {0, 51, 1600}, 5, "1-3 LBUTTON; 100 W", 180, "goaldeck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Play play = PlayMove(c.stand, c.pitch, c.input, c.frames);
        EXPECT_TRUE(EndsOn(play, c.endsOn));
    }
}

// Bullets fly level from the enemy's centre and stop within 4 of a wall. Along the route past
// each enemy, from where it wakes (150), the stage stands between the two or the eye is more
// than 8 off the bullets' height; the straight walk down the middle has no such cover.
TEST(Course, CoverWallsHideTheWalksPastTheEnemies) {
    struct Case {
        int enemy;
        Vector3 stand;
        const char* input;
        int frames;
        float middleFrom, middleTo;  // z range of the middle line that lies open
        float y;                     // eye height there
    };
    const Case cases[] = {
        {0, {-45, 200, 530}, "1-200 W", 260, 560, 760, 200},  // the plateau and ramp 1
        {1, {0, 135, 1110}, "1-36 A; 37-264 W", 290, 1164, 1400, 131},  // deck 2 and the arena
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy);
        const Vector3 enemy = V(course::kEnemies[c.enemy]);
        auto safe = [&](const Vector3& eye) {
            if (std::fabs(eye.y - enemy.y) > 8.0f) return true;
            Vector3 d = eye - enemy;
            const float distance = d.Length();
            d.Normalize();
            Hit h = Ray(enemy, d);
            return h.hit && h.dist < distance - course::kEyeFromWall;
        };
        const Play play = PlayMove(c.stand, 0, c.input, c.frames);
        int inRange = 0;
        for (const Vector3& eye : play.path) {
            if ((eye - enemy).Length() >= 150) continue;
            ++inRange;
            EXPECT_TRUE(safe(eye)) << "seen at (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
        }
        EXPECT_GT(inRange, 100);
        int seen = 0;
        for (float z = c.middleFrom; z < c.middleTo; z += 4) seen += safe({0, c.y, z}) ? 0 : 1;
        EXPECT_GT(seen, 40) << "the middle is in the line of fire";
    }
}
