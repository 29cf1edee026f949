// The result overlay's timeline: the grade chosen from the run's statistics, its sounds, the
// fade, the blink and the click that asks for the title. No drawing here (see OverlaysGL).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "GameManager.h"
#include "ResultScreen.h"
#include "SoundFolderSuite.h"
#include "TitleScene.h"
#include "TzAudioManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"
#include "TzTexture.h"
#include "WavFile.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

// Drives ResultScreen by constructing it and then calling Update a counted number of times, since
// its fade, blink and click all advance one step per update. The run's statistics, the click latch
// and the pending scene live in the shared GameManager, and the buttons are scripted through
// Win32ScriptSetKey. The statistics must be set before the screen is constructed, because the
// grade is picked there. Requested() then shows whether the screen has asked for the title.
class ResultScreenTest : public SceneSuite {
protected:
    // A second of tone: still playing while a test looks at it.
    static void SetUpTestSuite() { OpenFolder("result", {"GameClear.Wav", "Click.Wav"}, 1.0f, 550.0f); }

    // The base set-up runs first, so these counts are what a test starts with. They are not zero,
    // which lets a later check for zero show that the run was reset.
    void SetUp() override
    {
        SceneSuite::SetUp();
        GameManager& gm = GameManager::GetInstance();
        gm.m_playSeconds = 100;
        gm.m_retryCount = 3;
    }

    // The tests compare pointers, so a match means the screen holds the very texture the cache has
    // under that path.
    static TzTexture* Cached(const std::string& path) { return GameManager::GetInstance().m_textureCache.Get(path); }
};

TEST_F(ResultScreenTest, GradeIsTheFirstRowThatHolds)
{
    struct Case {
        int seconds;
        int retries;
        char grade;
    };
    // The cases sit on both sides of each limit. S takes under 30 s with no retry, A under 60 s
    // with up to 2, B under 200 s with up to 10, and C the rest. Both conditions of a row must
    // hold: 10 s with 1 retry misses S and gets A, and 5 s with 11 retries falls through to C.
    const Case cases[] = {
        {29, 0, 'S'},  {0, 0, 'S'},   {30, 0, 'A'},   {10, 1, 'A'},   {59, 2, 'A'},  {29, 1, 'A'},
        {59, 3, 'B'},  {60, 0, 'B'},  {199, 10, 'B'}, {200, 0, 'C'},  {5, 11, 'C'},  {199, 11, 'C'},
    };
    GameManager& gm = GameManager::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.retries << " retries");
        gm.m_playSeconds = c.seconds;
        gm.m_retryCount = c.retries;
        ResultScreen screen;
        EXPECT_EQ(screen.m_texRank, Cached(std::string("Data/Texture/Rank") + c.grade + ".png"));
        // Chosen once: later counts do not change it.
        gm.m_playSeconds = 1000;
        // At 1000 s a fresh choice would give C, so an S, A or B that survives this update was not
        // chosen again.
        screen.Update();
        EXPECT_EQ(screen.m_texRank, Cached(std::string("Data/Texture/Rank") + c.grade + ".png"));
    }
}

TEST_F(ResultScreenTest, ComesUpTransparentWithTheClearSoundPlayingAndTheClickReady)
{
    ResultScreen screen;
    EXPECT_EQ(screen.m_fadeAlpha, 0.0f);
    EXPECT_EQ(screen.m_blinkAlpha, 0.0f);
    EXPECT_EQ(screen.m_maxAlpha, 0.8f);
    EXPECT_EQ(screen.m_minAlpha, 0.2f);
    EXPECT_EQ(screen.m_alphaStep, 0.01f);
    EXPECT_TRUE(screen.m_isBlinkRising);
    EXPECT_EQ(screen.m_texResult, Cached("Data/Texture/Result.png"));
    EXPECT_EQ(screen.m_texNumber, Cached("Data/Texture/Number.png"));
    EXPECT_EQ(screen.m_texResultChar, Cached("Data/Texture/ResultChar.png"));

    ASSERT_TRUE(screen.m_clearInstance);
    EXPECT_EQ(screen.m_clearEffect->m_filename, "Data/Sound/GameClear.Wav");
    EXPECT_TRUE(screen.m_clearInstance->IsPlaying());
    EXPECT_FALSE(screen.m_clearInstance->m_instance->IsLooped());
    EXPECT_EQ(TzAudioManager::GetInstance().m_playList.count(screen.m_clearInstance.get()), 1u);

    ASSERT_TRUE(screen.m_clickInstance);
    EXPECT_EQ(screen.m_clickEffect->m_filename, "Data/Sound/Click.Wav");
    // The click sound is loaded in advance but stays silent until a click is accepted.
    EXPECT_FALSE(screen.m_clickInstance->IsPlaying());
    EXPECT_FALSE(screen.m_clearInstance->m_is3D);
    EXPECT_FALSE(screen.m_clickInstance->m_is3D);
}

TEST_F(ResultScreenTest, The81stUpdateIsTheFirstToAnswerAndAsksForTheTitleOnce)
{
    for (int button : {VK_LBUTTON, VK_RBUTTON}) {
        SCOPED_TRACE(button);
        GameManager& gm = GameManager::GetInstance();
        ResultScreen screen;
        // The button is down before the first update and stays down, so the 80 quiet updates show
        // that input is ignored during the fade, not that there was none.
        Win32ScriptSetKey(button, true);
        for (int update = 1; update <= 80; ++update) {
            screen.Update();
            ASSERT_LE(screen.m_fadeAlpha, 0.8f) << "update " << update;
            ASSERT_EQ(Requested(), nullptr) << "update " << update;
            // The latch must stay clear during the fade. If it were set here, the held button
            // would count as already used and the 81st update could not answer it.
            ASSERT_FALSE(gm.m_clickLatch) << "update " << update;
        }
        EXPECT_FALSE(screen.m_clickInstance->IsPlaying());
        screen.Update();
        // Exact equality holds because the fade is set to its ceiling; 81 plain steps of 0.01
        // would end near 0.81.
        EXPECT_EQ(screen.m_fadeAlpha, 0.8f);
        EXPECT_TRUE(gm.m_clickLatch);
        Scene* title = Requested();
        ASSERT_NE(dynamic_cast<TitleScene*>(title), nullptr);
        EXPECT_TRUE(screen.m_clickInstance->IsPlaying());
        EXPECT_EQ(TzAudioManager::GetInstance().m_playList.count(screen.m_clickInstance.get()), 1u);
        // The title's constructor has reset the run.
        EXPECT_EQ(gm.m_playSeconds, 0);
        EXPECT_EQ(gm.m_retryCount, 0);

        // The button is still down, and the latch is what keeps these updates from asking for a
        // second title.
        for (int update = 0; update < 30; ++update) {
            screen.Update();
        }
        EXPECT_EQ(Requested(), title);
        Win32ScriptSetKey(button, false);
        // The second button runs against the same GameManager, so the pending title and the latch
        // must go first, or its checks for no request and a clear latch fail at update 1.
        gm.m_sceneManager.Release();
        gm.m_clickLatch = false;
    }
}

TEST_F(ResultScreenTest, ButtonHeldWithTheLatchSetMustBeReleasedAndPressedAgain)
{
    GameManager& gm = GameManager::GetInstance();
    ResultScreen screen;
    gm.m_clickLatch = true;
    Win32ScriptSetKey(VK_RBUTTON, true);
    // 150 updates go well past the 81 that the fade needs, so only the latch can be holding the
    // request back.
    for (int update = 0; update < 150; ++update) {
        screen.Update();
    }
    EXPECT_EQ(Requested(), nullptr);
    Win32ScriptSetKey(VK_RBUTTON, false);
    // One update has to see the buttons up to clear the latch; releasing and pressing between two
    // updates would go unnoticed.
    screen.Update();
    EXPECT_FALSE(gm.m_clickLatch);
    // The other button is used for the new press: both share one latch.
    Win32ScriptSetKey(VK_LBUTTON, true);
    screen.Update();
    EXPECT_NE(dynamic_cast<TitleScene*>(Requested()), nullptr);
}

TEST_F(ResultScreenTest, BlinkClimbsPast0Point8FallsPast0Point2AndKeepsSwinging)
{
    ResultScreen screen;
    // Up from 0 by 0.01: the 81st update is the first above 0.8, the turn comes one update later.
    for (int update = 1; update <= 81; ++update) {
        screen.Update();
        ASSERT_TRUE(screen.m_isBlinkRising) << "update " << update;
        ASSERT_EQ(screen.m_blinkAlpha > 0.8f, update == 81) << "update " << update;
    }
    EXPECT_NEAR(screen.m_blinkAlpha, 0.81f, 1e-5f);
    // The fade stopped at its ceiling; the blink goes on by itself.
    EXPECT_EQ(screen.m_fadeAlpha, 0.8f);

    float lowest = 1.0f;
    float highest = 0.0f;
    int turns = 0;
    bool wasRising = screen.m_isBlinkRising;
    float previous = screen.m_blinkAlpha;
    for (int update = 0; update < 500; ++update) {
        screen.Update();
        lowest = std::min(lowest, screen.m_blinkAlpha);
        highest = std::max(highest, screen.m_blinkAlpha);
        // The step stays 0.01 even at a turn, so the value neither pauses nor snaps to a limit.
        EXPECT_NEAR(std::abs(screen.m_blinkAlpha - previous), 0.01f, 1e-5f) << "update " << update;
        if (screen.m_isBlinkRising != wasRising) {
            ++turns;
            wasRising = screen.m_isBlinkRising;
        }
        previous = screen.m_blinkAlpha;
    }
    // The turn comes only after the limit has been passed, so the low end is one step under 0.2.
    // The tolerance is wider than for a single step because rounding adds up over hundreds of
    // additions.
    EXPECT_NEAR(lowest, 0.19f, 2e-4f);
    EXPECT_NEAR(highest, 0.81f, 2e-4f);
    // A swing from 0.81 to 0.19 and back is about 124 updates.
    EXPECT_GE(turns, 7);
    // The first turn comes at once and the next ones about 62 updates apart: 1, 63, 125 and so on
    // to 497 make 9. The lower bound leaves room for rounding.
    EXPECT_LE(turns, 9);
}

TEST_F(ResultScreenTest, GoingLeavesTheClearAndClickSoundsPlaying)
{
    // Weak pointers keep nothing alive, so a sound that survives the screen must have another
    // owner.
    std::weak_ptr<TzSoundInstance> clear;
    std::weak_ptr<TzSoundInstance> click;
    {
        ResultScreen screen;
        clear = screen.m_clearInstance;
        click = screen.m_clickInstance;
        Win32ScriptSetKey(VK_LBUTTON, true);
        for (int update = 0; update < 81; ++update) {
            screen.Update();
        }
        ASSERT_TRUE(screen.m_clickInstance->IsPlaying());
    }
    ASSERT_FALSE(clear.expired());
    ASSERT_FALSE(click.expired());
    EXPECT_TRUE(clear.lock()->IsPlaying());
    EXPECT_TRUE(click.lock()->IsPlaying());
}

TEST_F(ResultScreenTest, WorksSilentlyWithoutItsSoundsOrImages)
{
    qmtest::TempDir empty("resultempty");
    // The Data/ paths are relative, so moving the working folder is enough to make the files
    // impossible to find.
    std::filesystem::current_path(empty.Path());
    {
        ResultScreen screen;
        EXPECT_FALSE(screen.m_clearInstance);
        EXPECT_FALSE(screen.m_clickInstance);
        // No number image: every digit's rectangle is empty.
        for (const auto& rect : screen.m_digitRects) {
            // The rectangles must be set to zero even when there is no image to take a size from.
            EXPECT_EQ(rect.width, 0);
            EXPECT_EQ(rect.height, 0);
        }
        Win32ScriptSetKey(VK_RBUTTON, true);
        for (int update = 0; update < 81; ++update) {
            screen.Update();
        }
        // The title is still requested although there is no click instance to play.
        EXPECT_NE(dynamic_cast<TitleScene*>(Requested()), nullptr);
    }
    // The working folder belongs to the whole process; left as it is, later tests would look for
    // their files in the wrong place.
    std::filesystem::current_path(s_dir->Path());
}

}  // namespace
