// Hit sparks on a run without a device: the four draws from the runtime generator in their
// order, the turn of the spray by the player's hit normal, the flight along the cross's length,
// the 41-update life and the manager's removal that skips nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HitEffect.h"
#include "HitEffectManager.h"
#include "Player.h"
#include "TestGame.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float eps)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// The next four values of the generator without disturbing it.
std::vector<int> NextDraws(unsigned seed)
{
    srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(rand());
    srand(seed);
    return draws;
}

class HitSparks : public ::testing::Test {
protected:
    qmtest::TestGame m_game;
};

TEST_F(HitSparks, BothSpraysDrawXYZThenTheStretch)
{
    const Vector3 at(3.0f, 4.0f, 5.0f);
    for (unsigned seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE(seed);
        std::vector<int> r = NextDraws(seed);
        HitEffect upward(at);
        EXPECT_EQ(upward.m_velocity, Vector3(static_cast<float>(r[0] % 5 - 3), static_cast<float>(r[1] % 5 + 3),
                                             static_cast<float>(r[2] % 5 - 3)) * 0.05f);
        EXPECT_EQ(upward.m_mScale, Matrix::CreateScale(1.0f, 0.75f + static_cast<float>(r[3] % 10) / 10.0f, 1.0f));

        r = NextDraws(seed + 1);
        HitEffect wide(at, false);
        EXPECT_EQ(wide.m_velocity, Vector3(static_cast<float>(r[0] % 15 - 9), static_cast<float>(r[1] % 15 - 9),
                                           static_cast<float>(r[2] % 15 - 9)) * 0.05f);
        EXPECT_EQ(wide.m_mScale._22, 0.75f + static_cast<float>(r[3] % 10) / 10.0f);

        EXPECT_EQ(wide.m_quadWorldA.Translation(), at);
        EXPECT_EQ(wide.m_alpha, 1.0f);
        EXPECT_TRUE(wide.m_isAlive);
    }
    // The flag true is the one-argument form.
    srand(9);
    HitEffect a(at);
    srand(9);
    HitEffect b(at, true);
    EXPECT_EQ(a.m_velocity, b.m_velocity);
    EXPECT_EQ(a.m_mScale, b.m_mScale);
}

TEST_F(HitSparks, TheSprayTurnsToThePlayersHitNormal)
{
    struct Case {
        Vector3 normal;
        Vector3 up;  // where the spark's local up flies
        const char* why;
    };
    const Case cases[] = {
        {Vector3(1, 0, 0), Vector3(1, 0, 0), "+x"},
        {Vector3(-1, 0, 0), Vector3(-1, 0, 0), "-x"},
        {Vector3(0, 1, 0), Vector3(0, 1, 0), "a floor"},
        {Vector3(0.6f, 0.001f, -0.8f), Vector3(0, 1, 0), "any upward normal"},
        {Vector3(0, -1, 0), Vector3(0, -1, 0), "a ceiling"},
        {Vector3(0.3f, -0.2f, 0.9f), Vector3(0, -1, 0), "any downward normal"},
        {Vector3(0, 0, 1), Vector3(0, 0, 1), "+z"},
        {Vector3(0, 0, -1), Vector3(0, 0, -1), "-z"},
        {Vector3(0.6f, 0, 0.8f), Vector3(0, 1, 0), "a slanted wall: no turn"},
        {Vector3(1, 0, 1e-6f), Vector3(0, 1, 0), "not exactly +x"},
        {Vector3(0, 0, 0), Vector3(0, 1, 0), "no hit yet"},
    };
    const Vector3 at(10.0f, 20.0f, 30.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_game->m_player->m_hitNormal = c.normal;
        HitEffect spark(at);
        EXPECT_EQ(spark.m_direction, c.normal);
        spark.m_velocity = Vector3(0.0f, 0.3f, 0.0f);
        spark.Update();
        ExpectNear(spark.m_quadWorldA.Translation(), at + c.up * 0.3f, 1e-5f);
        // The cross stands along its flight: both quads' local y, stretch included.
        const float stretch = spark.m_mScale._22;
        ExpectNear(Vector3::TransformNormal(Vector3(0, 1, 0), spark.m_quadWorldA), c.up * stretch, 1e-5f);
        ExpectNear(Vector3::TransformNormal(Vector3(0, 1, 0), spark.m_quadWorldB), c.up * stretch, 1e-5f);
        // ... and the two quads cross at right angles.
        EXPECT_NEAR(Vector3::TransformNormal(Vector3(0, 0, 1), spark.m_quadWorldA)
                        .Dot(Vector3::TransformNormal(Vector3(0, 0, 1), spark.m_quadWorldB)),
                    0.0f, 1e-5f);
    }
}

TEST_F(HitSparks, ASparkFliesStraightAtItsOwnSpeedWithTheCrossAlongIt)
{
    HitEffect spark(Vector3::Zero, false);
    spark.m_velocity = Vector3(-0.45f, 0.25f, 0.1f);
    for (int i = 0; i < 10; ++i) spark.Update();
    ExpectNear(spark.m_quadWorldA.Translation(), spark.m_velocity * 10.0f, 1e-5f);
    Vector3 along = Vector3::TransformNormal(Vector3(0, 1, 0), spark.m_quadWorldA);
    along.Normalize();
    Vector3 flight = spark.m_velocity;
    flight.Normalize();
    ExpectNear(along, flight, 1e-5f);
}

TEST_F(HitSparks, ASparkLives41Updates)
{
    HitEffectManager& sparks = *m_game->m_hitEffectManager;
    sparks.Add(Vector3::Zero);
    sparks.Update();
    // Its first visible alpha, in its creation frame.
    ASSERT_EQ(sparks.m_effects.size(), 1u);
    EXPECT_EQ(sparks.m_effects[0]->m_alpha, 0.975f);
    int updates = 1;
    while (!sparks.m_effects.empty() && updates < 100) {
        EXPECT_GT(sparks.m_effects[0]->m_alpha, 0.0f) << "update " << updates;
        sparks.Update();
        ++updates;
    }
    // Still above 0 after 40 steps of 0.025 in single precision: the 41st removes it.
    EXPECT_EQ(updates, 41);
}

TEST_F(HitSparks, RemovingDeadSparksSkipsNone)
{
    HitEffectManager& sparks = *m_game->m_hitEffectManager;
    for (int i = 0; i < 5; ++i) sparks.Add(Vector3(static_cast<float>(i), 0.0f, 0.0f));
    // Dead, dead, alive, dead, alive after this update.
    for (int i : {0, 1, 3}) sparks.m_effects[i]->m_alpha = 0.01f;
    HitEffect* kept[2] = {sparks.m_effects[2], sparks.m_effects[4]};
    sparks.Update();
    ASSERT_EQ(sparks.m_effects.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sparks.m_effects[i], kept[i]);
        EXPECT_EQ(kept[i]->m_alpha, 0.975f) << "updated exactly once";
    }
}

}  // namespace
