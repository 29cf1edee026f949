// The real program driven by the runner through FallRetry.script: a run walks off the start
// deck, falls past the fall line, sees the game-over screen fade in, ignores a press during
// the fade, retries on the click after it from the spawn point with one retry counted, and the
// button held through the retry does not fire the wire until pressed again.
// Checks the runner's trace and its screenshot of the game-over screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

using TraceLine = qmtest::TraceFrame;

std::string Word(const TraceLine& line, const std::string& key, size_t index = 0) { return line.Word(key, index); }

float Number(const TraceLine& line, const std::string& key, size_t index = 0) { return line.Get(key, index); }

class FallRetry : public qmtest::RunnerSuite {
protected:
    static constexpr int kFrames = 300;
    static constexpr int kFadePress = 200;
    static constexpr int kFadeRelease = 210;
    static constexpr int kClick = 270;
    static constexpr int kHeldUntil = 280;
    static constexpr int kFreshPress = 290;
    static constexpr int kWaitingShot = 262;

    static void SetUpTestSuite()
    {
        OpenFolder("fallretry");
        Run({"--frames", std::to_string(kFrames), "--script", qmtest::E2eScript("FallRetry").string()}, {kWaitingShot});
        for (const auto& [frame, line] : s_trace) {
            if (Word(line, "overlay") == "down") {
                s_downFrame = frame;
                break;
            }
        }
    }

    void SetUp() override
    {
        ASSERT_EQ(s_status, 0);
        ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
        ASSERT_GT(s_downFrame, 51) << "the run never went down";
        // The script's presses rely on the fall coming before the first one.
        ASSERT_LT(s_downFrame, kFadePress);
        ASSERT_GT(s_downFrame + 80, kFadeRelease);
        ASSERT_LE(s_downFrame + 80, kWaitingShot);
    }

    inline static int s_downFrame = 0;
};

TEST_F(FallRetry, WalkingOffTheStartDeckFallsBelowTheLineAndTheScreenComesUpTheFrameAfter)
{
    const TraceLine& before = s_trace[s_downFrame - 1];
    EXPECT_EQ(Word(before, "overlay"), "none");
    EXPECT_EQ(Word(before, "down"), "0");
    // The frame before still played and left the player below -150.
    EXPECT_LT(Number(before, "pos", 1), -150.0f);
    EXPECT_GT(Number(before, "pos", 2), 80.0f) << "left the deck at its far end";
    EXPECT_GE(Number(s_trace[s_downFrame - 2], "pos", 1), -150.0f);
    EXPECT_EQ(Word(s_trace[s_downFrame], "down"), "1");
    EXPECT_EQ(Word(s_trace[s_downFrame], "cleared"), "0");
    EXPECT_EQ(Word(s_trace[s_downFrame], "retries"), "0");
}

TEST_F(FallRetry, GameOverScreenFadesInOverEightyOneFramesWithTheRunFrozen)
{
    const TraceLine& first = s_trace[s_downFrame];
    for (int frame = s_downFrame; frame < kClick; ++frame) {
        SCOPED_TRACE(frame);
        const TraceLine& line = s_trace[frame];
        ASSERT_EQ(Word(line, "scene"), "Game");
        ASSERT_EQ(Word(line, "overlay"), "down");
        const int update = frame - s_downFrame + 1;
        const float alpha = Number(line, "overlayalpha");
        if (update <= 80) {
            EXPECT_NEAR(alpha, 0.01f * update, 1e-4f);
            EXPECT_LE(alpha, 0.8f);
        } else {
            EXPECT_EQ(alpha, 0.8f);
        }
        // Nothing moves and no second is counted while the screen is up, W held or not.
        EXPECT_EQ(line.words.at("pos"), first.words.at("pos"));
        EXPECT_EQ(Word(line, "seconds"), Word(first, "seconds"));
        EXPECT_EQ(Word(line, "retries"), "0");
        EXPECT_EQ(Word(line, "next"), "") << "a press in the fade or before the click counted";
    }
}

TEST_F(FallRetry, ClickRetriesFromTheSpawnPointWithOneRetryAndTheSecondsKept)
{
    const TraceLine& click = s_trace[kClick];
    EXPECT_EQ(Word(click, "next"), "Game");
    EXPECT_EQ(Word(click, "retries"), "1");
    const TraceLine& retry = s_trace[kClick + 1];
    EXPECT_EQ(Word(retry, "scene"), "Game");
    EXPECT_EQ(Word(retry, "next"), "");
    EXPECT_EQ(Word(retry, "overlay"), "none");
    EXPECT_EQ(Word(retry, "down"), "0");
    EXPECT_EQ(Word(retry, "retries"), "1");
    EXPECT_EQ(Word(retry, "seconds"), Word(click, "seconds"));
    EXPECT_GT(Number(click, "seconds"), 1.0f);
    // No checkpoint was reached: the start at (0, 8, 0), one frame walked with W.
    EXPECT_EQ(Word(retry, "cp1"), "0");
    EXPECT_EQ(Number(retry, "pos", 0), 0.0f);
    EXPECT_NEAR(Number(retry, "pos", 1), 8.0f, 0.2f);
    EXPECT_NEAR(Number(retry, "pos", 2), 1.25f, 1e-4f);
    for (int frame = kClick + 2; frame < kFrames; ++frame) {
        EXPECT_EQ(Word(s_trace[frame], "retries"), "1") << frame;
        EXPECT_EQ(Word(s_trace[frame], "overlay"), "none") << frame;
    }
}

TEST_F(FallRetry, ButtonHeldFromTheClickDoesNotFireTheWireUntilPressedAgain)
{
    // The tower ahead of the start lies within reach: a shot would take hold at once.
    for (int frame = kClick + 1; frame < kFreshPress; ++frame) {
        EXPECT_EQ(Word(s_trace[frame], "attached"), "0") << frame;
    }
    EXPECT_LE(Number(s_trace[kFreshPress - 1], "aim"), 200.0f);
    EXPECT_EQ(Word(s_trace[kFreshPress], "attached"), "1");
}

TEST_F(FallRetry, ScreenshotShowsTheGameOverImageAtFourFifthsOverTheFrozenRun)
{
    const qmtest::Image shotImage = qmtest::LoadPng(Shot(kWaitingShot), 3);
    const qmtest::Image overlay = qmtest::LoadPng(QM_BINARY_DIR "/Data/Texture/SystemDownScreen.png", 4);
    ASSERT_EQ(shotImage.width, 1280);
    ASSERT_EQ(shotImage.height, 720);
    ASSERT_EQ(overlay.width, 1280);
    ASSERT_EQ(overlay.height, 720);
    const int w = overlay.width, h = overlay.height;
    const unsigned char* shot = shotImage.pixels.data();
    const unsigned char* image = overlay.pixels.data();
    // Where the image is opaque the shot is 0.8 of it plus at most a fifth of whatever is behind.
    int opaque = 0;
    int matching = 0;
    for (int i = 0; i < w * h; ++i) {
        if (image[i * 4 + 3] != 255) continue;
        ++opaque;
        bool ok = true;
        for (int c = 0; c < 3; ++c) {
            const float low = 0.8f * image[i * 4 + c];
            const int got = shot[i * 3 + c];
            ok = ok && got >= low - 2.0f && got <= low + 0.2f * 255.0f + 2.0f;
        }
        matching += ok;
    }
    EXPECT_GT(opaque, 20000) << "the image's text and bars";
    // The reticle under the overlay may tip a few pixels.
    EXPECT_GT(matching, opaque * 99 / 100);
}

}  // namespace
