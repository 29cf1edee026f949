// The real program driven by the runner from tests/e2e/Moves.script: a run that walks, jumps
// two gaps, looks around, fires the wire at the mesa's band, hangs there looking about, and wall
// jumps up onto the mesa. Checks the trace of the run's state and two screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

using qmtest::TraceFrame;

constexpr int kFrames = 500;
constexpr int kSpawnShot = 52;
constexpr int kHangShot = 375;

// The frames of the script's inputs.
constexpr int kFirstJump = 116;
constexpr int kSecondJump = 171;
constexpr int kShot = 266;
constexpr int kLookWhileHanging = 370;
constexpr int kWallJump = 400;

class MovesRun : public qmtest::RunnerSuite {
protected:
    static void SetUpTestSuite()
    {
        OpenFolder("moves");
        Run({"--script", qmtest::E2eScript("Moves").string(), "--frames", std::to_string(kFrames)}, {kSpawnShot, kHangShot});
    }

    static float Y(int frame) { return s_trace[frame].Get("pos", 1); }
    static float Z(int frame) { return s_trace[frame].Get("pos", 2); }
};

TEST_F(MovesRun, WalksAndJumpsTheTwoGaps)
{
    ASSERT_EQ(s_status, 0);
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    EXPECT_FLOAT_EQ(Z(kFirstJump - 1), 76.25f);
    // Space: 2.0 up, the walk goes on at 1.25.
    EXPECT_EQ(s_trace[kFirstJump].Get("vel", 1), 2.0f);
    EXPECT_TRUE(s_trace[kFirstJump].Flag("airborne"));
    EXPECT_FLOAT_EQ(Y(kFirstJump + 1), 10.0f);
    EXPECT_FLOAT_EQ(Z(kFirstJump + 1) - Z(kFirstJump), 1.25f);
    // Down on the first jump block (same height) before the second jump, up on the second after.
    EXPECT_EQ(Y(kSecondJump - 1), 8.0f);
    EXPECT_FALSE(s_trace[kSecondJump - 1].Flag("airborne"));
    EXPECT_GT(Z(kSecondJump - 1), 100.0f);
    EXPECT_EQ(Y(205), 24.0f);
    EXPECT_FALSE(s_trace[205].Flag("airborne"));
    EXPECT_GT(Z(205), 166.0f);
}

TEST_F(MovesRun, LooksAroundAQuarterDegreePerPixel)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(s_trace[215].Get("yaw"), 60.0f);
    EXPECT_EQ(s_trace[235].Get("yaw"), -60.0f);
    EXPECT_EQ(s_trace[245].Get("yaw"), 0.0f);
    EXPECT_EQ(s_trace[250].Get("pitch"), -25.0f);
    EXPECT_EQ(s_trace[255].Get("pitch"), 0.0f);
    // Looking away from the mesa, over the void: the aim meets nothing in reach.
    EXPECT_GT(s_trace[215].Get("aim"), 200.0f);
    EXPECT_LT(s_trace[205].Get("aim"), 200.0f);
    // Looking around does not move the player.
    EXPECT_EQ(Z(255), Z(205));
}

TEST_F(MovesRun, FiresTheWireAtTheMesaAndHangsOnIt)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(s_trace[kShot].Get("pitch"), -9.0f);
    EXPECT_FALSE(s_trace[kShot - 1].Flag("attached"));
    EXPECT_TRUE(s_trace[kShot].Flag("attached"));
    // Pulled: the speed gathers 0.4 a frame once the wire has reached, up to 4.
    float topSpeed = 0;
    int hang = 0;
    for (int frame = kShot; frame < kWallJump; ++frame) {
        const TraceFrame& f = s_trace[frame];
        ASSERT_TRUE(f.Flag("attached")) << frame;
        topSpeed = std::max(topSpeed, f.Get("pull"));
        if (!hang && frame > kShot && !f.Flag("pulling")) hang = frame;
    }
    EXPECT_EQ(topSpeed, 4.0f);
    ASSERT_GT(hang, 0) << "never came to hang";
    ASSERT_LT(hang, kLookWhileHanging - 10);
    // Hanging on the mesa's face (z 330): still, 4 or a little less from it, on its band.
    for (int frame = hang; frame < kWallJump; ++frame) {
        EXPECT_EQ(Y(frame), Y(hang)) << frame;
        EXPECT_EQ(Z(frame), Z(hang)) << frame;
        EXPECT_FALSE(s_trace[frame].Flag("pulling")) << frame;
    }
    EXPECT_GE(Z(hang), 326.0f - 1e-3f);
    EXPECT_LT(Z(hang), 330.0f);
    EXPECT_GT(Y(hang), 40.0f);
    EXPECT_LT(Y(hang), 52.0f);
    // The view narrows while attached; looking about while hanging keeps the hold.
    EXPECT_LT(s_trace[kWallJump - 1].Get("fov"), 50.0f);
    EXPECT_EQ(s_trace[kLookWhileHanging].Get("yaw"), 90.0f);
    EXPECT_TRUE(s_trace[kLookWhileHanging].Flag("attached"));
    EXPECT_EQ(s_trace[kWallJump - 1].Get("yaw"), 0.0f);
}

TEST_F(MovesRun, WallJumpsUpOntoTheMesa)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    const TraceFrame& jump = s_trace[kWallJump];
    EXPECT_FALSE(jump.Flag("attached"));
    EXPECT_EQ(jump.Get("vel", 1), 2.5f);
    // The update after still skips gravity; then 2.5 up.
    EXPECT_EQ(Y(kWallJump + 1), Y(kWallJump));
    EXPECT_FLOAT_EQ(Y(kWallJump + 2), Y(kWallJump) + 2.5f);
    // W carries the player over the top: standing on the mesa (top 56.75).
    EXPECT_EQ(Y(kFrames), 68.0f);
    EXPECT_FALSE(s_trace[kFrames].Flag("airborne"));
    EXPECT_GT(Z(kFrames), 334.0f);
    for (const auto& [frame, f] : s_trace) EXPECT_FALSE(f.Flag("down")) << frame;
}

TEST_F(MovesRun, TheSpawnViewShowsTheCourseAndTheNearMark)
{
    const qmtest::Image shot = qmtest::LoadPng(Shot(kSpawnShot), 3);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    // The reticle at the centre is cyan on the darker course; the deck's floor fills the bottom,
    // the grey clear colour the top corners, and the orange bands glow in between.
    auto isCyan = [](const unsigned char* p) { return p[2] > 150 && p[1] > 150 && p[0] < 120; };
    int cyan = 0;
    for (int y = 340; y <= 380; ++y)
        for (int x = 620; x <= 660; ++x) cyan += isCyan(shot.At(x, y)) ? 1 : 0;
    EXPECT_GT(cyan, 30);
    const unsigned char* corner = shot.At(5, 5);
    EXPECT_EQ(corner[0], 102);
    EXPECT_EQ(corner[1], 102);
    EXPECT_EQ(corner[2], 102);
    int orange = 0;
    for (int y = 100; y < 400; ++y)
        for (int x = 400; x < 880; ++x) {
            const unsigned char* p = shot.At(x, y);
            orange += p[0] > 150 && p[1] > 70 && p[1] < 150 && p[2] < 80 ? 1 : 0;
        }
    EXPECT_GT(orange, 5000) << "the wire targets' bands";
    const unsigned char* floor = shot.At(640, 700);
    EXPECT_GT(floor[2], floor[0]) << "blue-grey panels";
    EXPECT_GT(floor[2], 50);
}

TEST_F(MovesRun, TheHangingViewShowsTheWallAndTheDropBelow)
{
    const qmtest::Image shot = qmtest::LoadPng(Shot(kHangShot), 3);
    ASSERT_EQ(shot.width, 1280);
    // The mesa's orange band on the left edge, the landing's floor far below in the lower middle.
    int orangeLeft = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 60; ++x) {
            const unsigned char* p = shot.At(x, y);
            orangeLeft += p[0] > 150 && p[1] > 60 && p[2] < 60 ? 1 : 0;
        }
    EXPECT_GT(orangeLeft, 2000);
    const unsigned char* below = shot.At(640, 600);
    EXPECT_GT(below[2], 60);
    EXPECT_GT(below[2], below[0]);
}

}  // namespace
