// The player against the enemies on a small world: walking into one stops 10 from its centre,
// the wire anchors on an enemy even behind a nearer wall, a pull into one puts the player back
// out and lets go, and a drift after the wire never ends inside one.
#include <gtest/gtest.h>

#include "EnemyManager.h"
#include "EnemyParent.h"
#include "Player.h"
#include "TestGame.h"
#include "win32/Win32Script.h"

using DirectX::SimpleMath::Vector3;

namespace {

class EnemyPlayer : public ::testing::Test {
protected:
    // A wide level floor the eye stands on at y = 8.
    TzModel m_floor = qmtest::BoxModel(Vector3(500.0f, 6.0f, 500.0f), Vector3(0.0f, -9.25f, 0.0f));
    TzModel m_hull = qmtest::BoxModel(Vector3(8.0f, 8.0f, 8.0f));

    void SetUp() override
    {
        Win32ScriptReleaseAllKeys();
        GameManager::GetInstance().m_clickLatch = false;
    }
    void TearDown() override { Win32ScriptReleaseAllKeys(); }

    // The run's own enemies replaced by one at pos with the test hull.
    static EnemyParent& OneEnemy(Game& game, const Vector3& pos, const TzModel& hull)
    {
        delete game.m_enemyManager;
        game.m_enemyManager = new EnemyManager(&game);
        game.m_enemyManager->AddEnemy(pos);
        EnemyParent& enemy = *game.m_enemyManager->m_enemies[0];
        enemy.m_pHitModel = const_cast<TzModel*>(&hull);
        return enemy;
    }

    // A fresh press of the left button for one update.
    static void Click(Player& player)
    {
        GameManager::GetInstance().m_clickLatch = false;
        Win32ScriptSetKey(VK_LBUTTON, true);
        player.Update(false, false);
        Win32ScriptSetKey(VK_LBUTTON, false);
    }
};

TEST_F(EnemyPlayer, WalkingIntoAnEnemyStops10FromItsCentre)
{
    qmtest::TestGame game(&m_floor);
    const EnemyParent& enemy = OneEnemy(*game, Vector3(0.0f, 8.0f, 30.0f), m_hull);
    Player& player = *game->m_player;
    Win32ScriptSetKey('W', true);
    for (int frame = 1; frame <= 40; ++frame) {
        player.Update(false, false);
        ASSERT_GE(Vector3::Distance(player.m_pos, enemy.Position()), 10.0f - 1e-4f) << "frame " << frame;
    }
    EXPECT_NEAR(player.m_pos.z, 20.0f, 1e-4f);
    EXPECT_NEAR(player.m_pos.y, 8.0f, 1e-4f);
}

TEST_F(EnemyPlayer, TheWireAnchorsOnAnEnemyBehindANearerWall)
{
    const TzModel wall = qmtest::BoxModel(Vector3(100.0f, 100.0f, 2.0f), Vector3(0.0f, 0.0f, 42.0f));
    qmtest::TestGame game(&wall);
    OneEnemy(*game, Vector3(0.0f, 8.0f, 100.0f), m_hull);
    Player& player = *game->m_player;
    Click(player);
    EXPECT_TRUE(player.m_isAttached);
    EXPECT_NEAR(player.m_anchorPos.z, 92.0f, 1e-3f) << "on the enemy's hull, not the wall at 40";

    // Beyond 200 the enemy is not asked: the wall takes the shot.
    qmtest::TestGame far(&wall);
    OneEnemy(*far, Vector3(0.0f, 8.0f, 208.5f), m_hull);
    Click(*far->m_player);
    EXPECT_TRUE(far->m_player->m_isAttached);
    EXPECT_NEAR(far->m_player->m_anchorPos.z, 40.0f, 1e-3f);
}

TEST_F(EnemyPlayer, PulledIntoAnEnemyThePlayerIsPutBackOutAndLetsGo)
{
    qmtest::TestGame game(&m_floor);
    const EnemyParent& enemy = OneEnemy(*game, Vector3(0.0f, 8.0f, 100.0f), m_hull);
    Player& player = *game->m_player;
    Click(player);
    ASSERT_TRUE(player.m_isAttached);
    int frame = 0;
    while (player.m_isAttached && frame < 100) {
        player.Update(true, false);
        ++frame;
    }
    ASSERT_FALSE(player.m_isAttached) << "it let go";
    EXPECT_NEAR(Vector3::Distance(player.m_pos, enemy.Position()), 10.0f, 1e-3f);
    EXPECT_EQ(player.m_pullSpeed, 0.0f);
    EXPECT_TRUE(player.m_isLeftArmRaised);
    // It neither hangs there nor drifts on into the enemy.
    for (int i = 0; i < 30; ++i) {
        player.Update(false, false);
        EXPECT_FALSE(player.m_isAttached);
        EXPECT_GE(Vector3::Distance(player.m_pos, enemy.Position()), 10.0f - 1e-3f);
    }
}

TEST_F(EnemyPlayer, ADriftAfterTheWireNeverEndsInsideAnEnemy)
{
    qmtest::TestGame game(&m_floor);
    const EnemyParent& enemy = OneEnemy(*game, Vector3(0.0f, 8.0f, 40.0f), m_hull);
    Player& player = *game->m_player;
    player.m_pullSpeed = 4.0f;
    player.m_pullVector = Vector3(0.0f, 0.0f, 4.0f);
    for (int frame = 1; frame <= 60; ++frame) {
        player.Update(false, false);
        ASSERT_GE(Vector3::Distance(player.m_pos, enemy.Position()), 10.0f - 1e-3f) << "frame " << frame;
    }
    EXPECT_NEAR(player.m_pos.z, 30.0f, 1e-3f);
}

}  // namespace
