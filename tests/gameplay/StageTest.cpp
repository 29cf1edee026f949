// The stage's collision rule against hand-built faces (11.25 over an exactly level floor, 4 from
// anything else, nothing from behind), its ray test, and the goal particles' life and count.
// No device: the particles' buffers stay empty, their logic runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Stage.h"
#include "StageParticle.h"
#include "StageParticleManager.h"
#include "TestWorld.h"

using DirectX::SimpleMath::Vector3;
using qmtest::WorldBuilder;

namespace {

constexpr float kUnset = -77.0f;
const Vector3 kUnsetVector(kUnset, kUnset, kUnset);

TEST(Stage, CollisionRule)
{
    // A floor whose normal has y 0.99 (tilted about x), centred under the origin.
    const float tilt = std::sqrt(1.0f - 0.99f * 0.99f) / 0.99f;
    const TzModel level = WorldBuilder().Floor(0, -50, 50, -50, 50).Build();
    const TzModel tilted = WorldBuilder().Quad({-50, 50 * tilt, -50}, {-50, -50 * tilt, 50}, {50, -50 * tilt, 50}, {50, 50 * tilt, -50}).Build();
    const TzModel wall = WorldBuilder().WallFacingMinusZ(3, -50, 50, -50, 50).Build();
    // The same wall seen from behind: it faces +z, away from a point at z = 0.
    const TzModel backWall = WorldBuilder().Quad({-50, -50, 3}, {50, -50, 3}, {50, 50, 3}, {-50, 50, 3}).Build();
    const TzModel empty;

    struct Case {
        const char* what;
        const TzModel* model;
        Vector3 pos;
        Vector3 dir;
        bool hit;         // HitCheck's result
        float dist;       // written whenever the ray meets a face
        Vector3 push;     // written only on a hit
        Vector3 normal;   // HitCheckNormal's normal, written whenever the ray meets a face
    };
    const Vector3 up(0, 1, 0);
    const Vector3 minusZ(0, 0, -1);
    const std::vector<Case> cases = {
        {"10 above a level floor", &level, {0, 10, 0}, {0, -1, 0}, true, 10, {0, 1.25f, 0}, up},
        {"12 above a level floor", &level, {0, 12, 0}, {0, -1, 0}, false, 12, kUnsetVector, up},
        {"exactly 11.25 above", &level, {0, 11.25f, 0}, {0, -1, 0}, true, 11.25f, {0, 0, 0}, up},
        {"a wall 3 ahead, dir of length 1.25", &wall, {0, 0, 0}, {0, 0, 1.25f}, true, 2.4f, {0, 0, -1}, minusZ},
        {"a wall 3 ahead, unit dir", &wall, {0, 0, 0}, {0, 0, 1}, true, 3, {0, 0, -1}, minusZ},
        {"a wall 5 ahead", &wall, {0, 0, -2}, {0, 0, 1}, false, 5, kUnsetVector, minusZ},
        {"a floor with normal y 0.99, 10 below", &tilted, {0, 10, 0}, {0, -1, 0}, false, 10, kUnsetVector,
         {0, 0.99f, std::sqrt(1.0f - 0.99f * 0.99f)}},
        {"a floor with normal y 0.99, 3 below", &tilted, {0, 3, 0}, {0, -1, 0}, true, 3,
         {0, 0.99f * (4 - 3 * 0.99f), std::sqrt(1.0f - 0.99f * 0.99f) * (4 - 3 * 0.99f)},
         {0, 0.99f, std::sqrt(1.0f - 0.99f * 0.99f)}},
        {"a wall 1 ahead seen from behind", &backWall, {0, 0, 2}, {0, 0, 1}, false, 1, kUnsetVector, {0, 0, 1}},
        {"a ray along a wall", &wall, {0, 0, 3}, {1, 0, 0}, false, kUnset, kUnsetVector, kUnsetVector},
        {"an empty stage", &empty, {0, 10, 0}, {0, -1, 0}, false, kUnset, kUnsetVector, kUnsetVector},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage(c.model);
        float dist = kUnset;
        Vector3 push = kUnsetVector;
        EXPECT_EQ(stage.HitCheck(c.pos, c.dir, dist, push), c.hit);
        EXPECT_NEAR(dist, c.dist, 1e-4f);
        EXPECT_NEAR(push.x, c.push.x, 1e-4f);
        EXPECT_NEAR(push.y, c.push.y, 1e-4f);
        EXPECT_NEAR(push.z, c.push.z, 1e-4f);

        float dist2 = kUnset;
        Vector3 push2 = kUnsetVector;
        Vector3 normal = kUnsetVector;
        EXPECT_EQ(stage.HitCheckNormal(c.pos, c.dir, dist2, push2, normal), c.hit);
        EXPECT_EQ(dist2, dist);
        EXPECT_EQ(push2, push);
        EXPECT_NEAR(normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(normal.z, c.normal.z, 1e-4f);
    }
}

TEST(Stage, OnlyAnExactlyLevelNormalKeepsElevenAndAQuarter)
{
    // 5 above: within 11.25 of a level floor, beyond 4 of a floor tilted by a hair.
    const float hair = 1e-4f;
    const TzModel tilted = WorldBuilder().Quad({-50, 50 * hair, -50}, {-50, -50 * hair, 50}, {50, -50 * hair, 50}, {50, 50 * hair, -50}).Build();
    const TzModel level = WorldBuilder().Floor(0, -50, 50, -50, 50).Build();
    float dist = 0;
    Vector3 push;
    EXPECT_FALSE(Stage(&tilted).HitCheck({0, 5, 0}, {0, -1, 0}, dist, push));
    EXPECT_TRUE(Stage(&level).HitCheck({0, 5, 0}, {0, -1, 0}, dist, push));
    EXPECT_NEAR(push.y, 6.25f, 1e-5f);
}

TEST(Stage, RayTestGivesTheNearestHitAndLeavesTheDistanceOnAMiss)
{
    const TzModel world = WorldBuilder().WallFacingMinusZ(30, -10, 10, -10, 10).WallFacingMinusZ(20, -10, 10, -10, 10).Build();
    Stage stage(&world);
    float dist = kUnset;
    EXPECT_TRUE(stage.RayTest({0, 0, 0}, {0, 0, 1}, dist));
    EXPECT_NEAR(dist, 20.0f, 1e-4f);
    // Behind the player, or past the walls' edge: nothing, dist untouched.
    dist = kUnset;
    EXPECT_FALSE(stage.RayTest({0, 0, 0}, {0, 0, -1}, dist));
    EXPECT_FALSE(stage.RayTest({0, 20, 0}, {0, 0, 1}, dist));
    EXPECT_EQ(dist, kUnset);
}

TEST(StageParticle, LivesSixtyOneUpdatesDriftingTowardsPlusZ)
{
    StageParticle particle(Vector3(3, -4, 1990));
    EXPECT_EQ(particle.m_alpha, 0.6f);
    EXPECT_EQ(particle.m_world.Translation(), Vector3(3, -4, 1990));
    for (int update = 1; update <= 60; ++update) {
        particle.Update();
        ASSERT_TRUE(particle.m_isAlive) << update;
    }
    // Sixty steps of 0.01 in single precision leave it just above zero.
    EXPECT_GT(particle.m_alpha, 0.0f);
    particle.Update();
    EXPECT_FALSE(particle.m_isAlive);
    EXPECT_LT(particle.m_alpha, 0.0f);
    EXPECT_NEAR(particle.m_world.Translation().z, 1990.0f + 61 * 0.4f, 0.01f);
    EXPECT_EQ(particle.m_world.Translation().x, 3.0f);
    EXPECT_EQ(particle.m_world.Translation().y, -4.0f);
}

TEST(Stage, AddsOneParticlePerUpdateUpToSixtyAtTheGoal)
{
    const TzModel empty;
    Stage stage(&empty);
    srand(1234);
    int adds = 0;
    for (int update = 1; update <= 200; ++update) {
        const StageParticle* newest = stage.m_pParticleManager->m_particles.empty() ? nullptr : stage.m_pParticleManager->m_particles.back();
        stage.Update();
        const auto& particles = stage.m_pParticleManager->m_particles;
        // One more per update until 60; then a particle comes only when one has died.
        ASSERT_EQ(particles.size(), static_cast<size_t>(std::min(update, 60))) << "update " << update;
        if (particles.back() == newest) {
            EXPECT_NE(update, 60) << "update " << update;
            continue;
        }
        ++adds;
        // The newest particle: a whole-number start in the goal's box, not yet updated.
        const StageParticle& p = *particles.back();
        const Vector3 at = p.m_world.Translation();
        EXPECT_EQ(p.m_alpha, 0.6f);
        EXPECT_EQ(at.x, std::floor(at.x));
        EXPECT_GE(at.x, -25.0f);
        EXPECT_LE(at.x, 24.0f);
        EXPECT_EQ(at.y, std::floor(at.y));
        EXPECT_GE(at.y, -30.0f);
        EXPECT_LE(at.y, 19.0f);
        EXPECT_EQ(at.z, std::floor(at.z));
        EXPECT_GE(at.z, 1980.0f);
        EXPECT_LE(at.z, 1999.0f);
    }
    // None in the 61st update (all 60 still alive), and one fewer every 61 updates after it.
    EXPECT_EQ(adds, 200 - 1 - (200 - 61) / 61);
    for (const StageParticle* p : stage.m_pParticleManager->m_particles) {
        EXPECT_GT(p->m_alpha, 0.0f);
    }
}

}  // namespace
