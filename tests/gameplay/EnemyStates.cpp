// The enemies' state machine, turn and queries on a run without a device: the wake at exactly
// 150, the 123-frame cycle, a target circling too fast to be fired at, the turn at +-180, the
// ray test's list order, the push-out at the centre, and a dead enemy's last frame and sparks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Enemy.h"
#include "EnemyAttackState.h"
#include "EnemyBullet.h"
#include "EnemyBulletManager.h"
#include "EnemyEnergy.h"
#include "EnemyManager.h"
#include "EnemyTrackState.h"
#include "EnemyWaitState.h"
#include "HitEffect.h"
#include "HitEffectManager.h"
#include "Player.h"
#include "TestGame.h"
#include "TurnToward.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr float kDegToRad = 0.017453292f;

std::string StateName(const EnemyParent& enemy)
{
    if (dynamic_cast<const EnemyWaitState*>(enemy.m_pState)) return "wait";
    if (dynamic_cast<const EnemyTrackState*>(enemy.m_pState)) return "track";
    if (dynamic_cast<const EnemyAttackState*>(enemy.m_pState)) return "attack";
    return "?";
}

// A target on a circle of radius r about the enemy, at yaw a degrees.
Vector3 OnCircle(const Vector3& centre, float r, float a)
{
    return centre + Vector3(std::sin(a * kDegToRad), 0.0f, std::cos(a * kDegToRad)) * r;
}

class EnemyStates : public ::testing::Test {
protected:
    qmtest::TestGame m_game;
    EnemyManager& Enemies() { return *m_game->m_enemyManager; }
    EnemyBulletManager& Bullets() { return *m_game->m_enemyBulletManager; }

    // A manager of its own with enemies at the given points, in that order.
    EnemyManager& Only(const std::vector<Vector3>& points)
    {
        delete m_game->m_enemyManager;
        m_game->m_enemyManager = new EnemyManager(&*m_game);
        for (const Vector3& p : points) Enemies().AddEnemy(p);
        return Enemies();
    }
};

TEST_F(EnemyStates, TheRunHasTwoWaitingEnemiesFacingZ)
{
    ASSERT_EQ(Enemies().m_enemies.size(), 2u);
    EXPECT_EQ(Enemies().m_enemies[0]->Position(), Vector3(0.0f, 197.5f, 700.0f));
    EXPECT_EQ(Enemies().m_enemies[1]->Position(), Vector3(0.0f, 130.0f, 1300.0f));
    for (const EnemyParent* enemy : Enemies().m_enemies) {
        EXPECT_EQ(StateName(*enemy), "wait");
        EXPECT_EQ(enemy->m_mWorld.Backward(), Vector3(0.0f, 0.0f, 1.0f));
        EXPECT_FALSE(enemy->m_isDead);
    }
    EXPECT_TRUE(Bullets().m_bullets.empty());
    EXPECT_TRUE(Bullets().m_energies.empty());
    EXPECT_TRUE(m_game->m_hitEffectManager->m_effects.empty());
}

TEST_F(EnemyStates, EnemiesBulletsAndSparksGoOnWhileTheRunIsFrozen)
{
    m_game->m_isDown = true;
    m_game->m_player->m_pos = Vector3(0.0f, 197.5f, 600.0f);
    Bullets().AddBullet(Matrix::CreateTranslation(0.0f, 500.0f, 0.0f));
    m_game->m_hitEffectManager->Add(Vector3::Zero);
    m_game->Update();
    EXPECT_EQ(m_game->m_player->m_pos, Vector3(0.0f, 197.5f, 600.0f)) << "the player is frozen";
    EXPECT_EQ(StateName(*Enemies().m_enemies[0]), "track");
    EXPECT_EQ(StateName(*Enemies().m_enemies[1]), "wait");
    EXPECT_EQ(Bullets().m_bullets[0]->m_pos, Vector3(0.0f, 500.0f, 4.5f));
    EXPECT_EQ(m_game->m_hitEffectManager->m_effects[0]->m_alpha, 0.975f);
    m_game->Update();
    EXPECT_EQ(Bullets().m_energies.size(), 1u);
}

TEST_F(EnemyStates, AtExactly150TheEnemyAlternatesEveryFrameWithAGlowEverySecond)
{
    EnemyManager& enemies = Only({Vector3(0.0f, 197.5f, 700.0f)});
    const Vector3 target(0.0f, 197.5f, 850.0f);
    ASSERT_EQ(Vector3::Distance(target, enemies.m_enemies[0]->Position()), 150.0f);
    for (int frame = 1; frame <= 12; ++frame) {
        enemies.Update(target);
        // Woken on odd frames (<= 150), back to waiting on even ones (>= 150) after the glow.
        EXPECT_EQ(StateName(*enemies.m_enemies[0]), frame % 2 ? "track" : "wait") << "frame " << frame;
        EXPECT_EQ(Bullets().m_energies.size(), static_cast<size_t>(frame / 2)) << "frame " << frame;
    }
    EXPECT_EQ(enemies.m_enemies[0]->m_mWorld.Backward(), Vector3(0.0f, 0.0f, 1.0f)) << "it never turned";
    EXPECT_TRUE(Bullets().m_bullets.empty());
}

TEST_F(EnemyStates, InLineTheGlowAndTheBulletComeEvery123Frames)
{
    EnemyManager& enemies = Only({Vector3(0.0f, 197.5f, 700.0f)});
    const Vector3 target(0.0f, 197.5f, 800.0f);
    std::vector<int> glows;
    std::vector<int> bullets;
    for (int frame = 1; frame <= 400; ++frame) {
        const size_t energiesBefore = Bullets().m_energies.size();
        const size_t bulletsBefore = Bullets().m_bullets.size();
        enemies.Update(target);
        if (Bullets().m_energies.size() > energiesBefore) glows.push_back(frame);
        if (Bullets().m_bullets.size() > bulletsBefore) bullets.push_back(frame);
    }
    // Woken in frame 1; the glow in the first tracking update, the bullet 61 frames later and
    // the next glow 62 frames after the bullet.
    EXPECT_EQ(glows, (std::vector<int>{2, 125, 248, 371}));
    EXPECT_EQ(bullets, (std::vector<int>{63, 186, 309}));
    // Straight along the facing, from the enemy.
    const EnemyBullet& first = *Bullets().m_bullets[0];
    EXPECT_EQ(first.m_startPos, Vector3(0.0f, 197.5f, 700.0f));
    EXPECT_EQ(first.m_dir, Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Bullets().m_energies[0]->m_pos, Vector3(0.0f, 197.5f, 700.0f));
}

TEST_F(EnemyStates, ATargetCirclingFasterThanTheTurnIsNeverFiredAt)
{
    const Vector3 centre(0.0f, 197.5f, 700.0f);
    EnemyManager& enemies = Only({centre});
    EnemyParent& enemy = *enemies.m_enemies[0];
    // 4 degrees a frame against a turn of 3: the enemy falls behind by one more degree each frame.
    float a = 0.0f;
    enemies.Update(OnCircle(centre, 100.0f, a));
    for (int frame = 2; frame <= 170; ++frame) {
        a += 4.0f;
        enemies.Update(OnCircle(centre, 100.0f, a));
        ASSERT_EQ(StateName(enemy), "track") << "frame " << frame;
    }
    EXPECT_TRUE(Bullets().m_bullets.empty());
    // The count has gone on falling far below 0.
    EXPECT_LT(static_cast<const EnemyTrackState*>(enemy.m_pState)->m_counter, -100.0f);

    // Held still, the turn catches up; the update that ends on the target hands over at once.
    const Vector3 still = OnCircle(centre, 100.0f, a);
    const float targetYaw = YawOf(still - centre);
    int attackFrame = 0;
    for (int frame = 1; frame <= 80 && attackFrame == 0; ++frame) {
        const float before = YawOf(enemy.m_mWorld.Backward());
        enemies.Update(still);
        if (StateName(enemy) == "attack") {
            attackFrame = frame;
            EXPECT_LE(std::fabs(targetYaw - before), 3.0f) << "the last step was a whole turn of 3";
        } else {
            EXPECT_GT(std::fabs(targetYaw - before), 3.0f) << "frame " << frame;
        }
    }
    ASSERT_GT(attackFrame, 0);
    EXPECT_NEAR(YawOf(enemy.m_mWorld.Backward()), targetYaw, 1e-3f);
    EXPECT_TRUE(Bullets().m_bullets.empty());
    enemies.Update(still);
    EXPECT_EQ(Bullets().m_bullets.size(), 1u) << "fired in the attack's first update";
}

TEST_F(EnemyStates, TheAttackFiresAlongTheFacingFromBeforeItsTurnAndIgnoresTheRange)
{
    Matrix world = Matrix::CreateTranslation(10.0f, 0.0f, 0.0f);
    EnemyAttackState attack;
    // Target at +x: the attack turns 3 degrees towards it after firing along +z.
    const Vector3 target(400.0f, 0.0f, 0.0f);
    EXPECT_EQ(attack.Update(world, target), nullptr);
    ASSERT_EQ(Bullets().m_bullets.size(), 1u);
    EXPECT_EQ(Bullets().m_bullets[0]->m_dir, Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(YawOf(world.Backward()), 3.0f, 1e-4f);
    EXPECT_EQ(world.Translation(), Vector3(10.0f, 0.0f, 0.0f)) << "turned in place";
    // Far beyond 150 it runs to its end anyway: the 62nd update hands back to a new track.
    for (int update = 2; update <= 61; ++update) EXPECT_EQ(attack.Update(world, target), nullptr) << update;
    EnemyState* next = attack.Update(world, target);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(dynamic_cast<EnemyTrackState*>(next), nullptr);
    EXPECT_EQ(static_cast<EnemyTrackState*>(next)->m_counter, 60.0f);
    EXPECT_TRUE(static_cast<EnemyTrackState*>(next)->m_isFirst);
    delete next;
    EXPECT_EQ(Bullets().m_bullets.size(), 1u) << "one bullet per attack";
}

TEST(TurnToward, StepsAndRemaindersAcrossTheWrap)
{
    struct Case {
        float from;
        float to;
        float step;
        float remaining;
    };
    const Case cases[] = {
        {0.0f, 180.0f, 3.0f, 177.0f},     // exactly 180 stays: turns right
        {0.0f, -180.0f, -3.0f, -177.0f},  // exactly -180 stays: turns left
        {0.0f, 2.0f, 2.0f, 0.0f},         // within a step: ends on it, remaining exactly 0
        {0.0f, -3.0f, -3.0f, 0.0f},
        {0.0f, 3.5f, 3.0f, 0.5f},
        {0.0f, 190.0f, -3.0f, -167.0f},   // the short way round
        {170.0f, -170.0f, 3.0f, 17.0f},   // across the back
        {-90.0f, 90.0f, 3.0f, 177.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        const Vector3 at(5.0f, 6.0f, 7.0f);
        Matrix world = Matrix::CreateRotationY(c.from * kDegToRad) * Matrix::CreateTranslation(at);
        const float remaining = TurnToward(world, c.to, 3.0f);
        EXPECT_NEAR(remaining, c.remaining, 1e-3f);
        if (c.remaining == 0.0f) {
            EXPECT_EQ(remaining, 0.0f);
        }
        EXPECT_NEAR(YawOf(world.Backward()), c.from + c.step, 1e-3f);
        EXPECT_EQ(world.Translation(), at);
    }
}

TEST(TurnToward, YawOfDirections)
{
    EXPECT_EQ(YawOf(Vector3(0.0f, 0.0f, 1.0f)), 0.0f);
    EXPECT_NEAR(YawOf(Vector3(1.0f, 0.0f, 0.0f)), 90.0f, 1e-4f);
    EXPECT_NEAR(YawOf(Vector3(-1.0f, 0.0f, 0.0f)), -90.0f, 1e-4f);
    EXPECT_NEAR(YawOf(Vector3(0.0f, 0.0f, -3.0f)), 180.0f, 1e-4f);
    EXPECT_NEAR(YawOf(Vector3(-2.0f, 5.0f, -2.0f)), -135.0f, 1e-4f);
    // Straight above or below: no flat part, +90.
    EXPECT_NEAR(YawOf(Vector3(0.0f, 10.0f, 0.0f)), 90.0f, 1e-4f);
    EXPECT_NEAR(YawOf(Vector3(0.0f, 0.0f, 0.0f)), 90.0f, 1e-4f);
}

class EnemyQueries : public EnemyStates {
protected:
    // A hull of half-size 8 in place of the model: the front face 8 before the centre.
    TzModel m_hull = qmtest::BoxModel(Vector3(8.0f, 8.0f, 8.0f));
    EnemyManager& WithHulls(const std::vector<Vector3>& points)
    {
        EnemyManager& enemies = Only(points);
        for (EnemyParent* enemy : enemies.m_enemies) enemy->m_pHitModel = &m_hull;
        return enemies;
    }
};

TEST_F(EnemyQueries, TheRayTestReportsTheFirstEnemyInListOrder)
{
    // The farther enemy comes first in the list.
    EnemyManager& enemies = WithHulls({Vector3(0.0f, 0.0f, 120.0f), Vector3(0.0f, 0.0f, 60.0f)});
    float dist = 5.0f;
    ASSERT_TRUE(enemies.RayTest(Vector3::Zero, Vector3(0.0f, 0.0f, 1.0f), dist));
    EXPECT_NEAR(dist, 112.0f, 1e-4f) << "the nearer one later in the list is not asked";

    // A miss leaves the distance as it was.
    dist = 5.0f;
    EXPECT_FALSE(enemies.RayTest(Vector3::Zero, Vector3(1.0f, 0.0f, 0.0f), dist));
    EXPECT_EQ(dist, 5.0f);
}

TEST_F(EnemyQueries, OnlyAnEnemyNearerThan200AnswersARay)
{
    EnemyManager& enemies = WithHulls({Vector3(0.0f, 0.0f, 200.0f)});
    float dist = -1.0f;
    EXPECT_FALSE(enemies.RayTest(Vector3::Zero, Vector3(0.0f, 0.0f, 1.0f), dist)) << "200 itself fails";
    EXPECT_EQ(dist, -1.0f);
    EXPECT_TRUE(enemies.RayTest(Vector3(0.0f, 0.0f, 0.01f), Vector3(0.0f, 0.0f, 1.0f), dist));
    EXPECT_NEAR(dist, 191.99f, 1e-3f);
}

TEST_F(EnemyQueries, TheAimDistanceTakesTheEnemyEvenBehindANearerWall)
{
    TzModel wall = qmtest::BoxModel(Vector3(50.0f, 50.0f, 1.0f), Vector3(0.0f, 8.0f, 31.0f));
    delete m_game->m_stage;
    m_game->m_stage = new Stage(&wall);
    WithHulls({Vector3(0.0f, 8.0f, 100.0f)});
    EXPECT_NEAR(m_game->AimDistance(), 92.0f, 1e-3f);
    WithHulls({});
    EXPECT_NEAR(m_game->AimDistance(), 30.0f, 1e-3f);
}

TEST_F(EnemyQueries, PushOutToTenFromTheCentre)
{
    EnemyManager& enemies = WithHulls({Vector3(0.0f, 0.0f, 0.0f), Vector3(100.0f, 0.0f, 0.0f)});
    struct Case {
        Vector3 pos;
        bool hit;
        Vector3 push;
    };
    const Vector3 untouched(7.0f, 7.0f, 7.0f);
    const Case cases[] = {
        {Vector3(0.0f, 0.0f, 0.0f), true, Vector3::Zero},  // at the very centre: no way out
        {Vector3(0.0f, 0.0f, 4.0f), true, Vector3(0.0f, 0.0f, 6.0f)},
        {Vector3(0.0f, -6.0f, 8.0f), true, Vector3::Zero},  // exactly 10: touching
        {Vector3(3.0f, 0.0f, -4.0f), true, Vector3(3.0f, 0.0f, -4.0f)},
        {Vector3(0.0f, 0.0f, 10.01f), false, untouched},
        {Vector3(95.0f, 0.0f, 0.0f), true, Vector3(-5.0f, 0.0f, 0.0f)},  // the second enemy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << "," << c.pos.z);
        Vector3 push = untouched;
        EXPECT_EQ(enemies.PushOut(c.pos, 2.0f, push), c.hit);
        EXPECT_NEAR(push.x, c.push.x, 1e-5f);
        EXPECT_NEAR(push.y, c.push.y, 1e-5f);
        EXPECT_NEAR(push.z, c.push.z, 1e-5f);
    }
}

TEST_F(EnemyQueries, TheHullKeepsAStandOffOf4WithinRange40)
{
    EnemyParent& enemy = *WithHulls({Vector3(0.0f, 0.0f, 0.0f)}).m_enemies[0];
    struct Case {
        Vector3 pos;
        Vector3 dir;
        bool hit;
        Vector3 push;
    };
    const Vector3 untouched(7.0f, 7.0f, 7.0f);
    const Case cases[] = {
        {Vector3(0, 0, -11), Vector3(0, 0, 1), true, Vector3(0, 0, -1)},      // 3 from the face
        {Vector3(0, 0, -12), Vector3(0, 0, 2), true, Vector3::Zero},          // exactly 4 (any length)
        {Vector3(0, 0, -12.5f), Vector3(0, 0, 1), false, untouched},
        {Vector3(-3, 0, -11), Vector3(0.6f, 0, 0.8f), true, Vector3(0, 0, -1)},  // slanted: along the normal
        {Vector3(0, 0, -40), Vector3(0, 0, 1), false, untouched},             // 40 itself is out of range
        {Vector3(0, 0, 3), Vector3(0, 0, 1), false, untouched},               // inside, met from behind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << "," << c.pos.z);
        float dist = -1.0f;
        Vector3 push = untouched;
        EXPECT_EQ(enemy.HitCheck(c.pos, c.dir, dist, push), c.hit);
        EXPECT_NEAR(push.x, c.push.x, 1e-5f);
        EXPECT_NEAR(push.y, c.push.y, 1e-5f);
        EXPECT_NEAR(push.z, c.push.z, 1e-5f);
    }
}

TEST_F(EnemyQueries, ACutMarksOnlyTheFirstEnemyWithinReachPerCall)
{
    EnemyManager& enemies = WithHulls({Vector3(0.0f, 0.0f, 20.0f), Vector3(0.0f, 0.0f, -20.0f)});
    // Both within 15 + 8 of the origin.
    EXPECT_TRUE(enemies.HitAndMark(Vector3::Zero, 15.0f));
    EXPECT_TRUE(enemies.m_enemies[0]->m_isDead);
    EXPECT_FALSE(enemies.m_enemies[1]->m_isDead);
    EXPECT_TRUE(enemies.HitAndMark(Vector3::Zero, 15.0f)) << "the first is still in the list";
    EXPECT_FALSE(enemies.m_enemies[1]->m_isDead);
    // 23 counts, beyond does not.
    EnemyManager& edge = WithHulls({Vector3(0.0f, 0.0f, 23.0f)});
    EXPECT_FALSE(edge.HitAndMark(Vector3(0.0f, 0.0f, -0.01f), 15.0f));
    EXPECT_TRUE(edge.HitAndMark(Vector3::Zero, 15.0f));
}

TEST_F(EnemyQueries, ADeadEnemyRunsItsStateOnceMoreAndLeaves100Sparks)
{
    const Vector3 near(0.0f, 0.0f, 0.0f);
    EnemyManager& enemies = WithHulls({Vector3(0.0f, 0.0f, 50.0f)});
    enemies.Update(near);
    ASSERT_EQ(StateName(*enemies.m_enemies[0]), "track");
    ASSERT_TRUE(Bullets().m_energies.empty());
    enemies.HitAndMark(Vector3(0.0f, 0.0f, 40.0f), 15.0f);
    enemies.Update(near);
    // Its tracking ran its first update (the glow) before it went.
    EXPECT_EQ(Bullets().m_energies.size(), 1u);
    EXPECT_TRUE(enemies.m_enemies.empty());
    const auto& sparks = m_game->m_hitEffectManager->m_effects;
    ASSERT_EQ(sparks.size(), 100u);
    float lowest = 0.0f;
    for (const HitEffect* spark : sparks) {
        EXPECT_EQ(spark->m_quadWorldA.Translation(), Vector3(0.0f, 0.0f, 50.0f));
        lowest = std::min(lowest, spark->m_velocity.y);
    }
    // The wide spray, flung downwards too; the upward one never is.
    EXPECT_LT(lowest, 0.0f);
}

TEST_F(EnemyQueries, RemovingTheDeadSkipsNoEnemy)
{
    // Dead, dead, alive, dead, alive: every one is updated and every dead one goes.
    EnemyManager& enemies = WithHulls({Vector3(0.0f, 0.0f, 10.0f), Vector3(0.0f, 0.0f, 20.0f),
                                       Vector3(0.0f, 0.0f, 30.0f), Vector3(0.0f, 0.0f, 40.0f),
                                       Vector3(0.0f, 0.0f, 50.0f)});
    for (int i : {0, 1, 3}) enemies.m_enemies[i]->m_isDead = true;
    EnemyParent* third = enemies.m_enemies[2];
    EnemyParent* fifth = enemies.m_enemies[4];
    enemies.Update(Vector3::Zero);
    ASSERT_EQ(enemies.m_enemies.size(), 2u);
    EXPECT_EQ(enemies.m_enemies[0], third);
    EXPECT_EQ(enemies.m_enemies[1], fifth);
    EXPECT_EQ(StateName(*third), "track");
    EXPECT_EQ(StateName(*fifth), "track");
    // The sparks of each burst stand at their enemy's place, in list order.
    const auto& sparks = m_game->m_hitEffectManager->m_effects;
    ASSERT_EQ(sparks.size(), 300u);
    EXPECT_EQ(sparks[0]->m_quadWorldA.Translation(), Vector3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(sparks[100]->m_quadWorldA.Translation(), Vector3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(sparks[299]->m_quadWorldA.Translation(), Vector3(0.0f, 0.0f, 40.0f));
}

}  // namespace
