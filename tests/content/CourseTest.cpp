// The course as the game sees it: the generated stage model converted by the game's glTF
// reader and probed with its ray queries. Checks the geometry rules the player's collision
// relies on, the spawn points, the enemies' floors and every segment of the route against
// the movement figures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../../content/Course.h"
#include "RayModel.h"
#include "TzGLTFModel.h"
#include "TzRayToModel.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// The stage as TzModel::Load would hold it, built from the converted records without a device
// (the ray queries read only the CPU copies).
const TzModel& Stage() {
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
    h.hit = TzRayToModelWithNormal(&Stage(), Matrix::Identity, from, dir, h.dist, h.normal);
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
    return false;
}

float TopOf(const char* name) {
    const course::Block* b = course::FindBlock(name);
    return b ? b->y1 : NAN;
}

// Horizontal distance from `from` along the flat line towards `to` until a down-ray meets the
// top of the named block.
float DistanceToLanding(Vector3 from, Vector3 to, float top) {
    Vector3 d(to.x - from.x, 0, to.z - from.z);
    float len = d.Length();
    d /= len;
    for (float s = 0; s <= len; s += 0.25f) {
        Hit h = Down(Vector3(from.x + d.x * s, top + 50, from.z + d.z * s));
        if (h.hit && Level(h.normal) && std::fabs((top + 50 - h.dist) - top) < 1e-3f) return s;
    }
    return INFINITY;
}

// Flies a jump from `stand` towards `toward` at `speed` a frame, rising by vy0 less 0.1 a frame
// and sinking by `sink` (a slide's own slant). A wall within the clearance ahead stops the
// flight; a level floor within 11.25 below the eye catches it once gravity pulls down (before
// that the eye rides on it). Returns where it lands, or NAN for a fall.
Vector3 FlyJump(Vector3 stand, Vector3 toward, float speed, float vy0, float sink = 0) {
    Vector3 d(toward.x - stand.x, 0, toward.z - stand.z);
    d.Normalize();
    Vector3 p = stand;
    float vy = vy0;
    for (int t = 0; t < 1000 && p.y > -150; ++t) {
        Hit wall = Ray(p, d);
        if (wall.hit && wall.normal.y == 0 && wall.dist <= speed + course::kEyeFromWall / -d.Dot(wall.normal))
            return Vector3(NAN, NAN, NAN);
        p += d * speed;
        p.y += vy - sink;
        vy -= course::kGravity;
        Hit f = Down(p);
        if (f.hit && Level(f.normal) && f.dist <= course::kEyeAboveFloor) {
            if (vy < 0) return p - Vector3(0, f.dist, 0);
            p.y += course::kEyeAboveFloor - f.dist;
        }
    }
    return Vector3(NAN, NAN, NAN);
}

bool OnTopOf(Vector3 q, const char* name) {
    const course::Block* b = course::FindBlock(name);
    return b && std::fabs(q.y - b->y1) < 1e-3f && q.x >= b->x0 && q.x <= b->x1 && q.z >= b->z0 && q.z <= b->z1;
}

}  // namespace

TEST(Course, StageLoadsWithAFewThousandTriangles) {
    ASSERT_EQ(Stage().m_nodes.size(), 1u);
    ASSERT_TRUE(Stage().m_nodes[0].Mesh);
    size_t faces = Stage().m_nodes[0].Mesh->m_faces.size();
    EXPECT_GT(faces, 500u);
    EXPECT_LE(faces, 4000u);
    EXPECT_EQ(Stage().m_nodes[0].LocalTransform, Matrix::Identity);
}

// Every face is exactly level, exactly vertical or a ramp's slope, and faces outward once the
// reader has mirrored z.
TEST(Course, FacesAreLevelVerticalOrRampsAndWoundOutward) {
    const TzMesh& mesh = *Stage().m_nodes[0].Mesh;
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
    EXPECT_EQ(slopes, 4);  // two ramps, two triangles each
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
        // Level floors meet both ends at the same height.
        Hit top = Down({mid, r.yTop0 + 20, r.z0 - 1});
        Hit bottom = Down({mid, r.yTop1 + 20, r.z1 + 1});
        ASSERT_TRUE(top.hit && bottom.hit) << r.name;
        EXPECT_TRUE(Level(top.normal) && Level(bottom.normal)) << r.name;
        EXPECT_FLOAT_EQ(r.yTop0 + 20 - top.dist, r.yTop0) << r.name;
        EXPECT_FLOAT_EQ(r.yTop1 + 20 - bottom.dist, r.yTop1) << r.name;
    }
}

// Each segment of the route, with the move the table names, checked against the reach of
// that move: walks stay on floors, jumps land within reach, wire anchors lie within 200 on a
// face the player can hang from, wall jumps start close enough below the top they clear.
TEST(Course, EverySegmentOfTheRouteIsWithinReach) {
    using course::Move;
    const course::Segment* prev = nullptr;
    for (const course::Segment& s : course::kRoute) {
        SCOPED_TRACE(s.note);
        if (prev) {
            EXPECT_STREQ(prev->to, s.from) << "the route must be continuous";
        }
        prev = &s;
        Vector3 stand = V(s.stand), target = V(s.target);
        // The eye stands 11.25 above a level floor where each move starts.
        Hit under = Down(stand);
        ASSERT_TRUE(under.hit);
        EXPECT_TRUE(Level(under.normal));
        EXPECT_FLOAT_EQ(under.dist, course::kEyeAboveFloor);
        EXPECT_FLOAT_EQ(stand.y - course::kEyeAboveFloor, TopOf(s.from));

        switch (s.move) {
        case Move::Walk: {
            Vector3 d = target - stand;
            d.y = 0;
            float len = d.Length();
            d.Normalize();
            float last = stand.y - course::kEyeAboveFloor;
            for (float t = 0; t <= len; t += 2) {
                Hit h = Down(Vector3(stand.x, last + 30, stand.z) + d * t);
                ASSERT_TRUE(h.hit) << "gap at " << t;
                float y = last + 30 - h.dist;
                EXPECT_LE(y - last, course::kEyeAboveFloor) << "step too high at " << t;
                last = y;
            }
            EXPECT_FLOAT_EQ(last, TopOf(s.to));
            break;
        }
        case Move::Jump: {
            float rise = TopOf(s.to) - TopOf(s.from);
            float gap = DistanceToLanding(stand, target, TopOf(s.to));
            float reach = course::JumpReach(rise, course::kJumpSpeed, course::kWalk);
            EXPECT_LT(gap, 0.7f * reach) << "gap " << gap << " reach " << reach;
            EXPECT_LT(rise, 18.0f);
            // Holding W through the whole jump, from the stand or from the very edge, lands
            // on the next block rather than past it.
            Vector3 d = target - stand;
            d.y = 0;
            d.Normalize();
            for (float back : {0.0f, -1.5f, 8.0f}) {
                Vector3 from = stand - d * back;
                Vector3 landed = FlyJump(from, target, course::kWalk, course::kJumpSpeed);
                EXPECT_TRUE(OnTopOf(landed, s.to)) << "from " << from.z << " lands at " << landed.z;
            }
            break;
        }
        case Move::Wire:
        case Move::WallJump: {
            Vector3 d = target - stand;
            float len = d.Length();
            EXPECT_LE(len, course::kWireReach);
            d.Normalize();
            Hit h = Ray(stand, d);
            ASSERT_TRUE(h.hit);
            EXPECT_NEAR(h.dist, len, 0.05f) << "the anchor must be the first surface on the line of sight";
            EXPECT_EQ(h.normal.y, 0.0f) << "hanging needs a wall with a normal y of exactly 0";
            float c = -d.Dot(h.normal);
            ASSERT_GT(c, 0.1f);
            Vector3 hang = target - d * (course::kEyeFromWall / c);
            if (s.move == Move::Wire) {
                // Letting go drops the player onto the next block.
                Hit drop = Down(hang);
                ASSERT_TRUE(drop.hit);
                EXPECT_TRUE(Level(drop.normal));
                EXPECT_FLOAT_EQ(hang.y - drop.dist, TopOf(s.to));
            } else {
                // The wall jump rises 32.5; 22 below the top still clears it with W held even
                // when the jump pushes off the wall at full strength.
                float below = TopOf(s.to) - hang.y;
                EXPECT_GT(below, 0.0f);
                EXPECT_LE(below, 22.0f);
                EXPECT_GT(course::WallJumpRise(), below + 8.0f);
            }
            break;
        }
        case Move::Slide: {
            // Straight ahead the floor turns into a ramp that ends on the run-out's top.
            Hit slope = Down(Vector3(stand.x, stand.y, stand.z + 10));
            ASSERT_TRUE(slope.hit);
            EXPECT_FALSE(Level(slope.normal));
            Hit end = Down(Vector3(target.x, TopOf(s.to) + 30, target.z));
            ASSERT_TRUE(end.hit);
            EXPECT_TRUE(Level(end.normal));
            EXPECT_FLOAT_EQ(TopOf(s.to) + 30 - end.dist, TopOf(s.to));
            break;
        }
        case Move::SlideJump: {
            float rise = TopOf(s.to) - TopOf(s.from);
            float gap = DistanceToLanding(stand, target, TopOf(s.to));
            // Speed left at the edge: 4 at the ramp's foot, 0.07 less a frame over the run-out
            // at no less than 2.5 a frame.
            const course::Block* runout = course::FindBlock(s.from);
            ASSERT_NE(runout, nullptr);
            float frames = (runout->z1 - runout->z0) / 2.5f;
            float speed = course::kMaxSlideSpeed - 0.07f * frames;
            ASSERT_GT(speed, 2.0f) << "the jump needs a slide speed above 2";
            const course::Ramp* ramp = nullptr;
            for (const course::Ramp& r : course::kRamps)
                if (r.z1 == runout->z0) ramp = &r;
            ASSERT_NE(ramp, nullptr);
            float g = (ramp->yTop0 - ramp->yTop1) / (ramp->z1 - ramp->z0);
            float flat = speed / std::sqrt(1 + g * g), sink = speed * g / std::sqrt(1 + g * g);
            float slideReach = course::JumpReach(rise, course::kSlideJumpSpeed, flat, sink);
            float standReach = course::JumpReach(rise, course::kJumpSpeed, course::kWalk);
            EXPECT_GT(gap, standReach) << "a standing jump would do";
            EXPECT_LT(gap, 0.75f * slideReach) << "gap " << gap << " slide reach " << slideReach;
            // Slow or fast, with W or without, the jump comes down on the deck or the arena
            // just after it.
            for (float v : {speed, course::kMaxSlideSpeed})
                for (float walk : {0.0f, course::kWalk}) {
                    float f = v / std::sqrt(1 + g * g) + walk, k = v * g / std::sqrt(1 + g * g);
                    Vector3 landed = FlyJump(stand, target, f, course::kSlideJumpSpeed, k);
                    EXPECT_TRUE(OnTopOf(landed, s.to) || OnTopOf(landed, "arena"))
                        << "speed " << v << " walk " << walk << " lands at " << landed.z;
                }
            break;
        }
        case Move::Drop: break;
        }
    }
    ASSERT_NE(prev, nullptr);
    EXPECT_GT(prev->target.z, course::kGoalZ) << "the route must end past the goal line";
}
