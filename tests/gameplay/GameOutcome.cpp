// How a run ends inside the game scene: the overlays made in the update after the fall or the
// goal line, the frozen player, the retry from the last checkpoint with the music playing on,
// the wire's held button, and both overlays at once. No device: the stage is empty.
#include <gtest/gtest.h>

#include "BgmPlayer.h"
#include "Game.h"
#include "GameManager.h"
#include "Player.h"
#include "ResultScreen.h"
#include "SoundFolderSuite.h"
#include "SystemDownScreen.h"
#include "TitleScene.h"
#include "TzSoundInstance.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

using DirectX::SimpleMath::Vector3;

namespace {

class GameOutcomeTest : public SceneSuite {
protected:
    static void SetUpTestSuite() { OpenFolder("gameoutcome", {"BGM/GameBGM.Wav"}, 0.05f, 440.0f); }

    void SetUp() override
    {
        SceneSuite::SetUp();
        GameManager& gm = GameManager::GetInstance();
        gm.m_spawnPos = Vector3(0.0f, 8.0f, 0.0f);
        gm.m_playSeconds = 0;
        gm.m_retryCount = 0;
    }

    // Puts the player somewhere at rest; the outcome tests of the next update see it there.
    static void Place(Game& game, const Vector3& pos)
    {
        game.m_player->m_pos = pos;
        game.m_player->m_velocity = Vector3::Zero;
    }
};

TEST_F(GameOutcomeTest, OverlayComesUpInTheUpdateAfterTheLineIsCrossedAndFreezesTheRun)
{
    struct Case {
        const char* what;
        Vector3 pos;
        bool isCleared;
    };
    for (const Case& c : {Case{"goal", Vector3(0.0f, -20.0f, 2000.5f), true},
                          Case{"fall", Vector3(0.0f, -150.5f, 300.0f), false}}) {
        SCOPED_TRACE(c.what);
        Game game;
        // Nothing underfoot: the player is put back before each playing update.
        for (int update = 0; update < 59; ++update) {
            Place(game, Vector3(0.0f, 8.0f, 10.0f));
            game.Update();
        }
        EXPECT_EQ(game.m_frameCount, 59);
        EXPECT_EQ(game.m_resultScreen, nullptr);
        EXPECT_EQ(game.m_systemDownScreen, nullptr);

        Place(game, c.pos);
        game.Update();
        EXPECT_EQ(game.m_isCleared, c.isCleared);
        EXPECT_EQ(game.m_isDown, !c.isCleared);
        // Made and updated in the same frame.
        if (c.isCleared) {
            ASSERT_NE(game.m_resultScreen, nullptr);
            EXPECT_FLOAT_EQ(game.m_resultScreen->m_fadeAlpha, 0.01f);
            EXPECT_EQ(game.m_systemDownScreen, nullptr);
        } else {
            ASSERT_NE(game.m_systemDownScreen, nullptr);
            EXPECT_FLOAT_EQ(game.m_systemDownScreen->m_alpha, 0.01f);
            EXPECT_EQ(game.m_resultScreen, nullptr);
        }
        // Frozen: the player neither falls nor walks with W held, and no second is counted.
        Win32ScriptSetKey('W', true);
        const ResultScreen* result = game.m_resultScreen;
        const SystemDownScreen* down = game.m_systemDownScreen;
        for (int update = 0; update < 70; ++update) {
            game.Update();
        }
        Win32ScriptSetKey('W', false);
        EXPECT_EQ(game.m_player->m_pos, c.pos);
        EXPECT_EQ(game.m_frameCount, 59);
        EXPECT_EQ(GameManager::GetInstance().m_playSeconds, 0);
        EXPECT_EQ(game.m_resultScreen, result);
        EXPECT_EQ(game.m_systemDownScreen, down);
    }
}

TEST_F(GameOutcomeTest, RetryStartsAtTheLastCheckpointWithOneMoreRetryAndTheSameMusic)
{
    struct Case {
        const char* what;
        float furthestZ;
        Vector3 spawn;
    };
    const Case cases[] = {
        {"no checkpoint", 480.0f, Vector3(0.0f, 8.0f, 0.0f)},
        {"checkpoint 1", 500.0f, Vector3(0.0f, 200.0f, 520.0f)},
        {"checkpoint 2", 1050.0f, Vector3(0.0f, 135.0f, 1050.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager& gm = GameManager::GetInstance();
        BgmPlayer& bgm = BgmPlayer::GetInstance();
        bgm.m_isGameBgmStarted = false;
        gm.m_spawnPos = Vector3(0.0f, 8.0f, 0.0f);
        gm.m_retryCount = 0;
        gm.m_playSeconds = 12;
        gm.m_sceneManager.ChangeScene(new Game());
        gm.m_sceneManager.Update();
        Game& game = *static_cast<Game*>(gm.m_sceneManager.m_currentScene);
        const TzSoundInstance* music = bgm.m_bgmInstance.get();
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(bgm.m_isGameBgmStarted);

        Place(game, Vector3(0.0f, 150.0f, c.furthestZ));
        game.Update();
        // Walking back does not move the spawn point back.
        Place(game, Vector3(0.0f, 150.0f, 20.0f));
        game.Update();
        EXPECT_EQ(gm.m_spawnPos, c.spawn);
        Place(game, Vector3(0.0f, -151.0f, 20.0f));
        Win32ScriptSetKey(VK_LBUTTON, true);
        for (int update = 0; update < 82 && Requested() == &game; ++update) {
            game.Update();
        }
        ASSERT_NE(Requested(), &game);
        Game* retry = dynamic_cast<Game*>(Requested());
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(gm.m_retryCount, 1);
        EXPECT_EQ(gm.m_playSeconds, 12);
        EXPECT_EQ(retry->m_player->m_pos, c.spawn);
        // The game music was not restarted.
        EXPECT_EQ(bgm.m_bgmInstance.get(), music);
        EXPECT_TRUE(bgm.m_bgmInstance->IsPlaying());

        // The switch: the new run's own checkpoint flags come back at once beyond the line.
        gm.m_sceneManager.Update();
        ASSERT_EQ(gm.m_sceneManager.m_currentScene, retry);
        EXPECT_EQ(retry->m_checkpoint1Reached, c.furthestZ >= 500.0f);
        EXPECT_EQ(retry->m_checkpoint2Reached, c.furthestZ >= 1050.0f);
        EXPECT_EQ(gm.m_spawnPos, c.spawn);
        EXPECT_EQ(retry->m_systemDownScreen, nullptr);
        Win32ScriptSetKey(VK_LBUTTON, false);
        gm.m_sceneManager.Release();
        gm.m_clickLatch = false;
    }
}

TEST_F(GameOutcomeTest, ButtonHeldFromAWireShotIsNotARetryUntilReleased)
{
    GameManager& gm = GameManager::GetInstance();
    Game game;
    Place(game, Vector3(0.0f, 8.0f, 0.0f));
    // The shot: the player's update takes the press (nothing to anchor on, so the wire winds back).
    Win32ScriptSetKey(VK_LBUTTON, true);
    game.Update();
    ASSERT_TRUE(gm.m_clickLatch);

    Place(game, Vector3(0.0f, -200.0f, 0.0f));
    for (int update = 0; update < 300; ++update) {
        game.Update();
    }
    ASSERT_NE(game.m_systemDownScreen, nullptr);
    EXPECT_EQ(game.m_systemDownScreen->m_alpha, 0.8f);
    EXPECT_EQ(Requested(), nullptr);
    EXPECT_EQ(gm.m_retryCount, 0);

    Win32ScriptSetKey(VK_LBUTTON, false);
    game.Update();
    EXPECT_EQ(Requested(), nullptr);
    Win32ScriptSetKey(VK_LBUTTON, true);
    game.Update();
    EXPECT_NE(dynamic_cast<Game*>(Requested()), nullptr);
    EXPECT_EQ(gm.m_retryCount, 1);
}

TEST_F(GameOutcomeTest, WithBothOverlaysTheResultScreensClickWins)
{
    GameManager& gm = GameManager::GetInstance();
    gm.m_playSeconds = 45;
    gm.m_retryCount = 2;
    Game game;
    // Past the goal and below the fall line in one frame: both tests hold.
    Place(game, Vector3(0.0f, -151.0f, 2001.0f));
    Win32ScriptSetKey(VK_RBUTTON, true);
    for (int update = 1; update <= 80; ++update) {
        game.Update();
    }
    ASSERT_NE(game.m_resultScreen, nullptr);
    ASSERT_NE(game.m_systemDownScreen, nullptr);
    EXPECT_EQ(game.m_resultScreen->m_texRank, gm.m_textureCache.Get("Data/Texture/RankA.png"));
    EXPECT_EQ(Requested(), nullptr);

    // Both become clickable in the same update; the result screen goes first and takes the latch.
    game.Update();
    EXPECT_NE(dynamic_cast<TitleScene*>(Requested()), nullptr);
    EXPECT_TRUE(gm.m_clickLatch);
    EXPECT_EQ(gm.m_retryCount, 0) << "reset by the title, not raised by the game-over screen";
    EXPECT_EQ(game.m_systemDownScreen->m_alpha, 0.8f);
}

}  // namespace
