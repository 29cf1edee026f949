// The real program driven by the runner from tests/e2e/WalkOffEdge.script: the title's click
// starts a run at the spawn point, and walking straight off the start deck ends it down.
// Checks the trace of the run's state.
#include <gtest/gtest.h>

#include <map>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

using qmtest::TraceFrame;

constexpr int kFrames = 220;
constexpr int kFirstGameFrame = 51;  // the click at frame 30, the fade's 21st update at 50
constexpr int kFirstWalkFrame = 55;

class WalkOffEdge : public qmtest::RunnerSuite {
protected:
    static void SetUpTestSuite()
    {
        OpenFolder("walkoff");
        Run({"--script", qmtest::E2eScript("WalkOffEdge").string(), "--frames", std::to_string(kFrames)});
    }
};

TEST_F(WalkOffEdge, TheTitlesClickStartsARunAtTheSpawnPoint)
{
    ASSERT_EQ(s_status, 0);
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(s_trace[kFirstGameFrame - 1].scene, "TitleScene");
    EXPECT_EQ(s_trace[kFirstGameFrame - 1].next, "Game");
    for (int frame = kFirstGameFrame; frame < kFirstWalkFrame; ++frame) {
        const TraceFrame& f = s_trace[frame];
        SCOPED_TRACE(frame);
        EXPECT_EQ(f.scene, "Game");
        EXPECT_EQ(f.Get("pos", 0), 0.0f);
        EXPECT_EQ(f.Get("pos", 1), 8.0f);
        EXPECT_EQ(f.Get("pos", 2), 0.0f);
        EXPECT_EQ(f.Get("vel", 1), 0.0f);
        EXPECT_EQ(f.Get("yaw"), 0.0f);
        EXPECT_EQ(f.Get("pitch"), 0.0f);
        EXPECT_FALSE(f.Flag("airborne"));
        EXPECT_FALSE(f.Flag("attached"));
        EXPECT_EQ(f.Get("fov"), 60.0f);
        EXPECT_FALSE(f.Flag("down"));
        EXPECT_FALSE(f.Flag("cleared"));
        EXPECT_FALSE(f.Flag("cp1"));
        EXPECT_EQ(f.Get("seconds"), 0.0f);
        EXPECT_EQ(f.Get("retries"), 0.0f);
        // Looking down the deck at the jump blocks, within the wire's reach.
        EXPECT_LT(f.Get("aim"), 200.0f);
    }
}

TEST_F(WalkOffEdge, WalkingOffTheDecksEdgeEndsTheRunDown)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    // 1.25 a frame along +z on the deck.
    for (int frame = kFirstWalkFrame; frame < kFirstWalkFrame + 60; ++frame) {
        EXPECT_FLOAT_EQ(s_trace[frame].Get("pos", 2), 1.25f * static_cast<float>(frame - kFirstWalkFrame + 1)) << frame;
        EXPECT_EQ(s_trace[frame].Get("pos", 1), 8.0f) << frame;
    }
    int offEdge = 0;
    int down = 0;
    for (const auto& [frame, f] : s_trace) {
        if (!offEdge && f.Flag("airborne")) offEdge = frame;
        if (!down && f.Flag("down")) down = frame;
    }
    ASSERT_GT(offEdge, 0);
    EXPECT_GT(s_trace[offEdge].Get("pos", 2), 80.0f) << "the deck ends at z 80";
    ASSERT_GT(down, offEdge) << "never down";
    // The fall is judged on the position the previous frame left, below -150, and the run stays
    // down (FallRetry follows the game-over screen and the retry).
    EXPECT_LT(s_trace[down - 1].Get("pos", 1), -150.0f);
    EXPECT_FALSE(s_trace[down - 1].Flag("down"));
    EXPECT_TRUE(s_trace[kFrames].Flag("down"));
    EXPECT_FALSE(s_trace[kFrames].Flag("cleared"));
}

}  // namespace
