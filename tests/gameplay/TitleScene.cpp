// The title's timeline, frame by frame: blink, glitch width, the click through the shared
// latch, the fade, the run statistics and the title music. No drawing here (see TitleSceneGL).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>
#include <algorithm>

#include "BgmPlayer.h"
#include "Game.h"
#include "GameManager.h"
#include "SoundFolderSuite.h"
#include "TitleScene.h"
#include "TzAudioManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

// A folder of its own holding short sounds (so looping shows within a test) and no images.
class TitleSceneTest : public SceneSuite {
protected:
    // 50 ms of tone: a one-shot has ended long before a looped voice stops.
    static void SetUpTestSuite() { OpenFolder("title", {"BGM/TitleBGM.Wav", "Click.Wav"}, 0.05f, 440.0f); }

    static void Hold(int vk, bool isDown) { Win32ScriptSetKey(vk, isDown); }
};

TEST_F(TitleSceneTest, ConstructorResetsTheRunStatistics)
{
    GameManager& gm = GameManager::GetInstance();
    gm.m_spawnPos = DirectX::SimpleMath::Vector3(12.0f, -3.0f, 450.0f);
    gm.m_playSeconds = 321;
    gm.m_retryCount = 7;
    TitleScene title;
    EXPECT_EQ(gm.m_spawnPos, DirectX::SimpleMath::Vector3(0.0f, 8.0f, 0.0f));
    EXPECT_EQ(gm.m_playSeconds, 0);
    EXPECT_EQ(gm.m_retryCount, 0);
}

TEST_F(TitleSceneTest, StartsWaitingWithTheCaptionBelowTheTitle)
{
    TitleScene title;
    EXPECT_FLOAT_EQ(title.m_titleCharAlpha, 0.5f);
    EXPECT_EQ(title.m_fadeAlpha, 0.0f);
    EXPECT_EQ(title.m_jitter, 3);
    EXPECT_TRUE(title.m_isBlinkRising);
    EXPECT_FALSE(title.m_isClicked);
    EXPECT_EQ(title.m_titleCharTransform, DirectX::SimpleMath::Matrix::CreateTranslation(0.0f, -210.0f, 0.0f));
    // Missing images still come from the cache, with zero size.
    ASSERT_NE(title.m_texTitle, nullptr);
    ASSERT_NE(title.m_texTitleChar, nullptr);
    ASSERT_NE(title.m_texBlack, nullptr);
    EXPECT_EQ(title.m_texTitle->m_desc.Height, 0u);
}

TEST_F(TitleSceneTest, CaptionAlphaRisesFor51UpdatesThenFallsAndSwingsBack)
{
    TitleScene title;
    float previous = title.m_titleCharAlpha;
    for (int update = 1; update <= 51; ++update) {
        title.Update();
        EXPECT_GT(title.m_titleCharAlpha, previous) << "update " << update;
        previous = title.m_titleCharAlpha;
    }
    EXPECT_GT(title.m_titleCharAlpha, 1.0f);
    EXPECT_NEAR(title.m_titleCharAlpha, 1.01f, 1e-5f);
    title.Update();
    EXPECT_LT(title.m_titleCharAlpha, previous);
    EXPECT_FALSE(title.m_isBlinkRising);

    // Down to a step below 0, then up again: the turn is tested before the step.
    float lowest = title.m_titleCharAlpha;
    float highest = title.m_titleCharAlpha;
    for (int update = 0; update < 400; ++update) {
        title.Update();
        lowest = std::min(lowest, title.m_titleCharAlpha);
        highest = std::max(highest, title.m_titleCharAlpha);
    }
    EXPECT_NEAR(lowest, -0.01f, 2e-4f);
    EXPECT_NEAR(highest, 1.01f, 2e-4f);
}

TEST_F(TitleSceneTest, WaitingGlitchSnapsBackOrWidensByFiveToNine)
{
    TitleScene title;
    constexpr int kUpdates = 300;
    srand(20261219);
    std::vector<int> actual;
    for (int update = 0; update < kUpdates; ++update) {
        title.Update();
        actual.push_back(title.m_jitter);
    }
    const int nextActual = rand();

    // The same draws replayed: one per waiting update, a second one when the glitch widens.
    srand(20261219);
    int expected = 3;
    int widened = 0;
    for (int update = 0; update < kUpdates; ++update) {
        if (rand() % 100 > 33) {
            expected = 3;
        } else {
            const int step = 5 + rand() % 5;
            ASSERT_EQ(actual[update] - (update > 0 ? actual[update - 1] : 3), step) << "update " << update;
            expected += step;
            ++widened;
        }
        ASSERT_EQ(actual[update], expected) << "update " << update;
    }
    EXPECT_EQ(nextActual, rand()) << "an update drew a different number of values";
    // About one frame in three widens.
    EXPECT_GT(widened, kUpdates / 5);
    EXPECT_LT(widened, kUpdates / 2);
}

TEST_F(TitleSceneTest, ClickWidensTheGlitchByFivePerFrameAndFadesOutOnThe21stUpdate)
{
    TitleScene title;
    srand(7);
    for (int update = 0; update < 40; ++update) {
        title.Update();
    }
    // Make the click land on a widened glitch, so "from its value at the click" is visible.
    while (title.m_jitter == 3) {
        title.Update();
    }
    const int atClick = title.m_jitter;
    srand(99);
    const int firstAfterSeed = rand();
    srand(99);

    SceneManager& scenes = GameManager::GetInstance().m_sceneManager;
    Hold(VK_LBUTTON, true);
    for (int update = 1; update <= 21; ++update) {
        title.Update();
        if (update == 3) {
            Hold(VK_LBUTTON, false);
        }
        EXPECT_TRUE(title.m_isClicked);
        EXPECT_EQ(title.m_jitter, atClick + 5 * update) << "update " << update;
        if (update < 21) {
            EXPECT_LT(title.m_fadeAlpha, 1.05f) << "update " << update;
            EXPECT_EQ(scenes.m_nextScene, nullptr) << "update " << update;
        }
    }
    EXPECT_GE(title.m_fadeAlpha, 1.05f);
    EXPECT_FLOAT_EQ(title.m_fadeAlpha, 1.05f);
    // No random draw while fading.
    EXPECT_EQ(rand(), firstAfterSeed);

    // The 21st update asks for the run; the scene manager owns it from the request on.
    ASSERT_NE(scenes.m_nextScene, nullptr);
    EXPECT_NE(dynamic_cast<Game*>(scenes.m_nextScene), nullptr);
    scenes.Release();
}

TEST_F(TitleSceneTest, FadeIsBelowBlackThresholdAfter20Updates)
{
    TitleScene title;
    Hold(VK_RBUTTON, true);
    for (int update = 1; update <= 20; ++update) {
        title.Update();
    }
    EXPECT_TRUE(title.m_isClicked);
    EXPECT_GE(title.m_fadeAlpha, 1.0f);
    EXPECT_LT(title.m_fadeAlpha, 1.05f);
    title.Update();
    EXPECT_GE(title.m_fadeAlpha, 1.05f);
}

TEST_F(TitleSceneTest, ButtonHeldFromTheScreenBeforeIsNotAClick)
{
    struct Case {
        int button;
    };
    for (const Case c : {Case{VK_LBUTTON}, Case{VK_RBUTTON}}) {
        SCOPED_TRACE(c.button);
        // The result screen's click set the latch and made this title; the button is still down.
        GameManager::GetInstance().m_clickLatch = true;
        TitleScene title;
        Hold(c.button, true);
        for (int update = 0; update < 10; ++update) {
            title.Update();
        }
        EXPECT_FALSE(title.m_isClicked);
        EXPECT_EQ(title.m_fadeAlpha, 0.0f);
        EXPECT_TRUE(GameManager::GetInstance().m_clickLatch);

        Hold(c.button, false);
        title.Update();
        EXPECT_FALSE(title.m_isClicked);
        EXPECT_FALSE(GameManager::GetInstance().m_clickLatch);

        Hold(c.button, true);
        title.Update();
        EXPECT_TRUE(title.m_isClicked);
        EXPECT_TRUE(GameManager::GetInstance().m_clickLatch);
        EXPECT_FLOAT_EQ(title.m_fadeAlpha, 0.05f);
        Hold(c.button, false);
        GameManager::GetInstance().m_clickLatch = false;
    }
}

TEST_F(TitleSceneTest, ClickPlaysTheClickSoundOnEveryPress)
{
    TitleScene title;
    ASSERT_TRUE(title.m_clickInstance);
    EXPECT_FALSE(title.m_clickInstance->IsPlaying());
    Hold(VK_LBUTTON, true);
    title.Update();
    EXPECT_TRUE(title.m_clickInstance->IsPlaying());
    EXPECT_EQ(TzAudioManager::GetInstance().m_playList.count(title.m_clickInstance.get()), 1u);
    EXPECT_FALSE(title.m_clickInstance->m_instance->IsLooped());

    // A second press plays it again and changes nothing else.
    Hold(VK_LBUTTON, false);
    title.Update();
    const float fade = title.m_fadeAlpha;
    title.m_clickInstance->Stop();
    Hold(VK_RBUTTON, true);
    title.Update();
    EXPECT_TRUE(title.m_clickInstance->IsPlaying());
    EXPECT_FLOAT_EQ(title.m_fadeAlpha, fade + 0.05f);
    EXPECT_TRUE(title.m_isClicked);
}

TEST_F(TitleSceneTest, TitleMusicStartsOnceAndLoops)
{
    BgmPlayer& bgm = BgmPlayer::GetInstance();
    bgm.m_isGameBgmStarted = true;
    auto title = std::make_unique<TitleScene>();
    EXPECT_FALSE(bgm.m_isGameBgmStarted);
    ASSERT_TRUE(bgm.m_bgmEffect);
    EXPECT_EQ(bgm.m_bgmEffect->m_filename, "Data/Sound/BGM/TitleBGM.Wav");
    ASSERT_TRUE(bgm.m_bgmInstance);
    const TzSoundInstance* voice = bgm.m_bgmInstance.get();
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_TRUE(voice->m_instance->IsLooped());

    // Frames go by far beyond the 50 ms of the file: the same voice plays on.
    for (int frame = 0; frame < 20; ++frame) {
        TzAudioManager::GetInstance().Update();
        title->Update();
        Sleep(16);
    }
    EXPECT_EQ(bgm.m_bgmInstance.get(), voice);
    EXPECT_TRUE(bgm.m_bgmInstance->IsPlaying());

    // A new title (after a result screen) restarts it with a fresh voice.
    title = std::make_unique<TitleScene>();
    ASSERT_TRUE(bgm.m_bgmInstance);
    EXPECT_NE(bgm.m_bgmInstance.get(), voice);
    EXPECT_TRUE(bgm.m_bgmInstance->IsPlaying());
}

TEST_F(TitleSceneTest, DestructorDropsTheClickVoice)
{
    std::weak_ptr<TzSoundInstance> voice;
    {
        TitleScene title;
        voice = title.m_clickInstance;
        ASSERT_FALSE(voice.expired());
    }
    EXPECT_TRUE(voice.expired());
}

}  // namespace
