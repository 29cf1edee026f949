// The game-over overlay's timeline: its sound, the fade that first passes 0.8 in the 81st
// update, and the click through the shared latch that asks for a new run with one more retry.
// No drawing here (see OverlaysGL).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Game.h"
#include "GameManager.h"
#include "SoundFolderSuite.h"
#include "SystemDownScreen.h"
#include "TzAudioManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"
#include "TzTexture.h"
#include "WavFile.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

// The tests share the GameManager singleton, so the retry count is put back to 0 before each of
// them.
class SystemDownScreenTest : public SceneSuite {
protected:
    // A second of tone: still playing while a test looks at it.
    static void SetUpTestSuite() { OpenFolder("systemdown", {"SystemDown.wav"}, 1.0f, 330.0f); }

    void SetUp() override
    {
        SceneSuite::SetUp();
        GameManager::GetInstance().m_retryCount = 0;
    }
};

TEST_F(SystemDownScreenTest, ComesUpTransparentWithItsSoundPlayingOnce)
{
    SystemDownScreen screen;
    EXPECT_EQ(screen.m_alpha, 0.0f);
    // Equal pointers show that the screen uses the cache's own entry for this path.
    EXPECT_EQ(screen.m_texScreen, GameManager::GetInstance().m_textureCache.Get("Data/Texture/SystemDownScreen.png"));
    ASSERT_TRUE(screen.m_soundEffect);
    EXPECT_EQ(screen.m_soundEffect->m_filename, "Data/Sound/SystemDown.wav");
    ASSERT_TRUE(screen.m_soundInstance);
    EXPECT_TRUE(screen.m_soundInstance->IsPlaying());
    EXPECT_FALSE(screen.m_soundInstance->m_instance->IsLooped());
    EXPECT_FALSE(screen.m_soundInstance->m_is3D);
    EXPECT_EQ(TzAudioManager::GetInstance().m_playList.count(screen.m_soundInstance.get()), 1u);
}

TEST_F(SystemDownScreenTest, GoingCutsTheSoundOff)
{
    // A weak pointer watches the voice without keeping it alive, so expiry shows when the last
    // owner lets go.
    std::weak_ptr<TzSoundInstance> voice;
    {
        SystemDownScreen screen;
        voice = screen.m_soundInstance;
        ASSERT_TRUE(screen.m_soundInstance->IsPlaying());
    }
    // Only the play list still holds it, stopped, and drops it at the next audio update.
    ASSERT_FALSE(voice.expired());
    EXPECT_FALSE(voice.lock()->IsPlaying());
    TzAudioManager::GetInstance().Update();
    EXPECT_TRUE(voice.expired());
}

// The button is down from before the first update, so the timing of the answer depends on the fade
// alone. Alpha grows without passing 0.8 through update 80, and update 81 sets the latch and
// requests the run.
TEST_F(SystemDownScreenTest, The81stUpdateIsTheFirstToAnswerAHeldButton)
{
    for (int button : {VK_LBUTTON, VK_RBUTTON}) {
        SCOPED_TRACE(button);
        GameManager& gm = GameManager::GetInstance();
        // Non-zero starting values tell a retry from a reset: the count goes from 4 to 5 and the
        // play time stays at 37.
        gm.m_retryCount = 4;
        gm.m_playSeconds = 37;
        SystemDownScreen screen;
        Win32ScriptSetKey(button, true);
        float previous = screen.m_alpha;
        for (int update = 1; update <= 80; ++update) {
            screen.Update();
            ASSERT_GT(screen.m_alpha, previous) << "update " << update;
            ASSERT_LE(screen.m_alpha, 0.8f) << "update " << update;
            ASSERT_EQ(Requested(), nullptr) << "update " << update;
            // The latch is not even looked at while the screen fades in.
            ASSERT_FALSE(gm.m_clickLatch) << "update " << update;
            previous = screen.m_alpha;
        }
        screen.Update();
        // An exact comparison, because alpha ends on the limit itself and not on a sum of steps
        // near it.
        EXPECT_EQ(screen.m_alpha, 0.8f);
        EXPECT_TRUE(gm.m_clickLatch);
        EXPECT_EQ(gm.m_retryCount, 5);
        EXPECT_EQ(gm.m_playSeconds, 37);
        Scene* retry = Requested();
        // The cast gives null for a missing request as well as for a scene of another type.
        ASSERT_NE(dynamic_cast<Game*>(retry), nullptr);

        // Held on, the button asks for nothing more.
        for (int update = 0; update < 30; ++update) {
            screen.Update();
        }
        // The same pointer as before means that no second Game replaced the first request.
        EXPECT_EQ(Requested(), retry);
        EXPECT_EQ(gm.m_retryCount, 5);
        EXPECT_EQ(screen.m_alpha, 0.8f);
        // The next round uses the same singleton, so the key, the pending scene and the latch all
        // go back to their starting state.
        Win32ScriptSetKey(button, false);
        gm.m_sceneManager.Release();
        gm.m_clickLatch = false;
    }
}

TEST_F(SystemDownScreenTest, LatchSetBeforeTheScreenWaitsForAReleaseAndANewPress)
{
    GameManager& gm = GameManager::GetInstance();
    SystemDownScreen screen;
    // The left button still down from a wire shot.
    gm.m_clickLatch = true;
    Win32ScriptSetKey(VK_LBUTTON, true);
    // Far more than the 81 updates of the fade, so only the latch can be holding the request back.
    for (int update = 0; update < 200; ++update) {
        screen.Update();
    }
    EXPECT_EQ(Requested(), nullptr);
    EXPECT_EQ(gm.m_retryCount, 0);
    EXPECT_TRUE(gm.m_clickLatch);

    // The update that sees the release clears the latch and does nothing else; a run needs a
    // further press.
    Win32ScriptSetKey(VK_LBUTTON, false);
    screen.Update();
    EXPECT_FALSE(gm.m_clickLatch);
    EXPECT_EQ(Requested(), nullptr);

    // The right button answers although the left one was held before: both go through the same
    // latch.
    Win32ScriptSetKey(VK_RBUTTON, true);
    screen.Update();
    EXPECT_NE(dynamic_cast<Game*>(Requested()), nullptr);
    EXPECT_EQ(gm.m_retryCount, 1);
}

// No button is down at any point here, yet the latch stays set for 80 updates because the fading
// screen doesn't look at it. Update 81 is the first to find the buttons up and clear it.
TEST_F(SystemDownScreenTest, ReleaseDuringTheFadeLeavesTheLatchForTheFirstWaitingUpdate)
{
    GameManager& gm = GameManager::GetInstance();
    SystemDownScreen screen;
    gm.m_clickLatch = true;
    for (int update = 1; update <= 80; ++update) {
        screen.Update();
    }
    EXPECT_TRUE(gm.m_clickLatch) << "cleared while fading";
    screen.Update();
    EXPECT_FALSE(gm.m_clickLatch);
}

TEST_F(SystemDownScreenTest, WorksSilentlyWithoutItsSoundOrImage)
{
    qmtest::TempDir empty("systemdownempty");
    // The screen's file paths are relative, so moving to an empty folder makes both its sound and
    // its image missing.
    std::filesystem::current_path(empty.Path());
    {
        GameManager& gm = GameManager::GetInstance();
        SystemDownScreen screen;
        EXPECT_FALSE(screen.m_soundInstance);
        // A missing image still yields a texture object, with width 0, while a missing sound
        // leaves the instance empty.
        ASSERT_NE(screen.m_texScreen, nullptr);
        EXPECT_EQ(screen.m_texScreen->m_desc.Width, 0u);
        Win32ScriptSetKey(VK_LBUTTON, true);
        // The fade keeps its length without the sound: the held button is answered within the same
        // 81 updates.
        for (int update = 0; update < 81; ++update) {
            screen.Update();
        }
        EXPECT_NE(dynamic_cast<Game*>(Requested()), nullptr);
        EXPECT_EQ(gm.m_retryCount, 1);
    }
    // Back to the suite's own folder, where the relative sound path resolves again for tests that
    // run later.
    std::filesystem::current_path(s_dir->Path());
}

}  // namespace
