// The real program driven by the runner: 60 frames on the title, a click, the fade to black and
// the run that follows it.
// Checks the runner's trace of the title's state and its screenshots against the title image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

using qmtest::Image;
using qmtest::LoadPng;
using qmtest::TraceFrame;

class TitleRun : public qmtest::RunnerSuite {
protected:
    static constexpr int kClickFrame = 61;
    static constexpr int kFrames = 85;
    static constexpr int kWaitingShot = 30;

    static void SetUpTestSuite()
    {
        OpenFolder("titlerun");
        Run({"--frames", std::to_string(kFrames), "--script", qmtest::E2eScript("TitleClick").string()},
            {kWaitingShot, kClickFrame + 18, kClickFrame + 19, kClickFrame + 20, kFrames});
    }
};

TEST_F(TitleRun, RunnerRunsEveryFrameOnTheTitle)
{
    ASSERT_EQ(s_status, 0);
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    // The 21st update counting the click asks for the run, which starts the next frame.
    const int requestFrame = kClickFrame + 20;
    for (const auto& [frame, line] : s_trace) {
        EXPECT_EQ(line.scene, frame <= requestFrame ? "TitleScene" : "Game") << "frame " << frame;
        EXPECT_EQ(line.next, frame == requestFrame ? "Game" : "") << "frame " << frame;
    }
}

TEST_F(TitleRun, ClickStartsTheFadeWhichEndsOnThe21stUpdate)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    for (int frame = 1; frame < kClickFrame; ++frame) {
        EXPECT_EQ(s_trace[frame].Get("clicked"), 0.0f) << "frame " << frame;
        EXPECT_EQ(s_trace[frame].Get("fade"), 0.0f) << "frame " << frame;
    }
    const float atClick = s_trace[kClickFrame - 1].Get("jitter");
    for (int update = 1; update <= 21; ++update) {
        const TraceFrame& line = s_trace[kClickFrame + update - 1];
        EXPECT_EQ(line.Get("clicked"), 1.0f) << "update " << update;
        EXPECT_EQ(line.Get("jitter"), atClick + 5 * update) << "update " << update;
        if (update < 21) {
            EXPECT_LT(line.Get("fade"), 1.05f) << "update " << update;
        } else {
            EXPECT_GE(line.Get("fade"), 1.05f) << "update " << update;
        }
    }
}

TEST_F(TitleRun, WaitingFrameShowsTheTitleWithRowsShifted)
{
    const Image shot = LoadPng(Shot(kWaitingShot), 3);
    const Image title = LoadPng(QM_BINARY_DIR "/Data/Texture/Title.png", 3);
    const Image caption = LoadPng(QM_BINARY_DIR "/Data/Texture/TitleChar.png", 4);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    ASSERT_EQ(title.width, 1280);
    ASSERT_EQ(title.height, 720);
    ASSERT_GT(caption.height, 0);
    const int jitter = static_cast<int>(s_trace[kWaitingShot].Get("jitter"));
    ASSERT_GE(jitter, 3);
    const int minShift = -(jitter / 2);
    const int maxShift = jitter - 1 - jitter / 2;

    // Each row's quad spans half a pixel either side of a pixel-row boundary, so the pixel
    // centres lie on its edges, where the texture coordinate sits on a texel-row boundary: screen
    // row r shows texel row r + 1 (the top-left fill rule) or, where rounding tips it, row r.
    // No quad has the last screen row on its top edge: under that rule it shows what is behind.
    const int captionTop = 360 + 210 - caption.height / 2 - 1;
    auto rowMatches = [&](int screenRow, int textureRow, int shift) {
        for (int x = 0; x < 1280; ++x) {
            const unsigned char* got = shot.At(x, screenRow);
            const unsigned char* want = title.At(((x + shift) % 1280 + 1280) % 1280, textureRow);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(got[c] - want[c]) > 1) return false;
            }
        }
        return true;
    };
    int shiftedRows = 0;
    int checkedRows = 0;
    for (int r = 0; r < 720; ++r) {
        if (r == 719 || (r >= captionTop - 1 && r <= captionTop + caption.height + 1)) {
            continue;
        }
        ++checkedRows;
        bool found = false;
        bool isUnshifted = false;
        for (int textureRow : {(r + 1) % 720, r}) {
            for (int shift = minShift; shift <= maxShift; ++shift) {
                if (rowMatches(r, textureRow, shift)) {
                    found = true;
                    isUnshifted = isUnshifted || shift == 0;
                }
            }
        }
        EXPECT_TRUE(found) << "screen row " << r << " is not a shifted title row (jitter " << jitter << ")";
        if (found && !isUnshifted) {
            ++shiftedRows;
        }
    }
    EXPECT_GT(checkedRows, 600);
    // With a jitter of 3 about two rows in three move; rows of one flat colour can't show it.
    EXPECT_GT(shiftedRows, checkedRows / 4);
}

TEST_F(TitleRun, FadedFramesAreBlack)
{
    auto maxChannel = [](const Image& image) {
        int highest = 0;
        for (unsigned char v : image.pixels) highest = std::max<int>(highest, v);
        return highest;
    };
    const Image almost = LoadPng(Shot(kClickFrame + 18), 3);  // 19th update: alpha 0.95
    ASSERT_EQ(almost.width, 1280);
    EXPECT_GT(maxChannel(almost), 0);
    EXPECT_LE(maxChannel(almost), 14);
    for (int frame : {kClickFrame + 19, kClickFrame + 20}) {
        const Image black = LoadPng(Shot(frame), 3);
        ASSERT_EQ(black.width, 1280) << "frame " << frame;
        EXPECT_EQ(maxChannel(black), 0) << "frame " << frame;
    }
}

}  // namespace
