// The katana and the wire against the enemies, through the run's own frame: the first slash
// frame cuts down an enemy within 23 (100 sparks, every bullet and glow cleared, the hit flag
// for the player), a slash without a kill cuts one bullet a frame, and the wire leaves 6 to 9
// sparks at its anchor on the first reached frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "EnemyBullet.h"
#include "EnemyBulletManager.h"
#include "EnemyEnergy.h"
#include "EnemyManager.h"
#include "EnemyParent.h"
#include "HitEffect.h"
#include "HitEffectManager.h"
#include "Player.h"
#include "RightArm.h"
#include "TestGame.h"
#include "Wire.h"
#include "win32/Win32Script.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

class EnemyCuts : public ::testing::Test {
protected:
    // A floor the eye stands on at y = 8.
    TzModel m_floor = qmtest::BoxModel(Vector3(500.0f, 6.0f, 500.0f), Vector3(0.0f, -9.25f, 0.0f));

    void SetUp() override
    {
        Win32ScriptReleaseAllKeys();
        GameManager::GetInstance().m_rightButtonLatch = false;
    }
    void TearDown() override { Win32ScriptReleaseAllKeys(); }

    static void OnlyEnemyAt(Game& game, const Vector3& pos)
    {
        delete game.m_enemyManager;
        game.m_enemyManager = new EnemyManager(&game);
        game.m_enemyManager->AddEnemy(pos);
    }

    // One frame of the run with the right button held or not.
    static void Frame(Game& game, bool rightButton)
    {
        Win32ScriptSetKey(VK_RBUTTON, rightButton);
        game.Update();
    }
};

TEST_F(EnemyCuts, TheFirstSlashFrameCutsDownAnEnemyWithin23AndClearsEveryBulletAndGlow)
{
    qmtest::TestGame game(&m_floor);
    Game& g = *game;
    // 20 from the eye: awake at once, its glow from the second frame.
    OnlyEnemyAt(g, Vector3(0.0f, 8.0f, 20.0f));
    // A bullet far off, flying away.
    g.m_enemyBulletManager->AddBullet(Matrix::CreateTranslation(300.0f, 8.0f, 0.0f));
    for (int frame = 1; frame <= 9; ++frame) {
        Frame(g, frame == 1);
        ASSERT_EQ(g.m_enemyManager->m_enemies.size(), 1u) << "winding up, frame " << frame;
        EXPECT_FALSE(g.m_rightArm->m_isEnemyHit);
    }
    EXPECT_EQ(g.m_enemyBulletManager->m_energies.size(), 1u);
    EXPECT_EQ(g.m_enemyBulletManager->m_bullets.size(), 1u);
    Frame(g, false);
    EXPECT_TRUE(g.m_rightArm->m_isSwing);
    EXPECT_TRUE(g.m_rightArm->m_isEnemyHit);
    EXPECT_TRUE(g.m_enemyManager->m_enemies.empty());
    EXPECT_EQ(g.m_hitEffectManager->m_effects.size(), 100u);
    EXPECT_TRUE(g.m_enemyBulletManager->m_bullets.empty());
    EXPECT_TRUE(g.m_enemyBulletManager->m_energies.empty());
    // The flag lasts the one frame; the player read it at the start of the next.
    Frame(g, false);
    EXPECT_FALSE(g.m_rightArm->m_isEnemyHit);
}

TEST_F(EnemyCuts, AnEnemyJustBeyond23SurvivesTheSlash)
{
    qmtest::TestGame game(&m_floor);
    Game& g = *game;
    OnlyEnemyAt(g, Vector3(0.0f, 8.0f, 23.01f));
    for (int frame = 1; frame <= 25; ++frame) Frame(g, frame == 1);
    EXPECT_EQ(g.m_enemyManager->m_enemies.size(), 1u);
    EXPECT_TRUE(g.m_hitEffectManager->m_effects.empty());
}

TEST_F(EnemyCuts, WithoutAKillEachSlashFrameCutsOneBulletWithin21)
{
    qmtest::TestGame game(&m_floor);
    Game& g = *game;
    OnlyEnemyAt(g, Vector3(0.0f, 8.0f, 300.0f));
    const Vector3 eye = g.m_player->m_pos;
    // Twelve still bullets 15 from the eye (beyond the 8 that would down the player) and one at 22.
    for (int i = 0; i < 12; ++i) g.m_enemyBulletManager->AddBullet(Matrix::CreateTranslation(eye + Vector3(15.0f, 0.0f, 0.0f)));
    g.m_enemyBulletManager->AddBullet(Matrix::CreateTranslation(eye + Vector3(-22.0f, 0.0f, 0.0f)));
    for (EnemyBullet* bullet : g.m_enemyBulletManager->m_bullets) bullet->m_speed = 0.0f;
    for (int frame = 1; frame <= 9; ++frame) Frame(g, frame == 1);
    EXPECT_EQ(g.m_enemyBulletManager->m_bullets.size(), 13u);
    for (int frame = 10; frame <= 19; ++frame) {
        Frame(g, false);
        EXPECT_TRUE(g.m_rightArm->m_isSwing) << "frame " << frame;
        EXPECT_FALSE(g.m_rightArm->m_isEnemyHit);
        EXPECT_EQ(g.m_enemyBulletManager->m_bullets.size(), static_cast<size_t>(13 - (frame - 9))) << "frame " << frame;
    }
    // Ten slash frames, ten cuts: two within reach and the one beyond are left.
    Frame(g, false);
    EXPECT_EQ(g.m_enemyBulletManager->m_bullets.size(), 3u);
    EXPECT_FALSE(g.m_isDown);
}

TEST_F(EnemyCuts, TheWireLeaves6To9SparksAtItsAnchorOnTheFirstReachedFrame)
{
    qmtest::TestGame game;
    Game& g = *game;
    g.m_player->m_hitNormal = Vector3(1.0f, 0.0f, 0.0f);
    std::set<int> counts;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Wire wire(&g);
        const Vector3 anchor(0.0f, 0.0f, 3.0f);
        wire.Update(Matrix::Identity, anchor, false);
        // The count's bound is drawn before each comparison, the sparks' own draws in between.
        srand(seed);
        int expected = 0;
        while (expected < 6 + rand() % 4) {
            for (int draw = 0; draw < 4; ++draw) rand();
            ++expected;
        }
        srand(seed);
        wire.Update(Matrix::Identity, anchor, true);
        ASSERT_TRUE(wire.m_isReached);
        const auto& sparks = g.m_hitEffectManager->m_effects;
        ASSERT_EQ(sparks.size(), static_cast<size_t>(expected));
        counts.insert(expected);
        for (const HitEffect* spark : sparks) {
            EXPECT_EQ(spark->m_quadWorldA.Translation(), anchor);
            EXPECT_EQ(spark->m_direction, Vector3(1.0f, 0.0f, 0.0f)) << "turned by the player's hit normal";
            EXPECT_GT(spark->m_velocity.y, 0.0f) << "the upward spray";
        }
        // Still reached: no more.
        wire.Update(Matrix::Identity, anchor, true);
        EXPECT_EQ(sparks.size(), static_cast<size_t>(expected));
        for (HitEffect* spark : g.m_hitEffectManager->m_effects) delete spark;
        g.m_hitEffectManager->m_effects.clear();
    }
    EXPECT_EQ(counts, (std::set<int>{6, 7, 8, 9}));
}

}  // namespace
