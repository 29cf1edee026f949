// The real program driven by the runner through a run's first seconds: a right-button press
// swings the katana and leaves the slash trail, then a wire shot at the tower ahead grows,
// reaches, pulls the player and draws back after the release click.
// Checks the runner's trace of the arm, the trail and the wire, and the screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

using qmtest::Image;
using qmtest::TraceFrame;

// The wire's core, the anchor's ring and the trail are the brightest cyan on screen.
bool IsCyan(const Image& image, int x, int y)
{
    const unsigned char* p = image.At(x, y);
    return p[1] >= 200 && p[2] >= 220 && p[0] + 40 < p[2];
}

Image LoadPng(const std::filesystem::path& path) { return qmtest::LoadPng(path, 3); }

class BodyRun : public qmtest::RunnerSuite {
protected:
    // The title's click at 30 gives the run from frame 51.
    static constexpr int kSwingPress = 70;
    static constexpr int kShot = 150;
    static constexpr int kRelease = 222;
    static constexpr int kFrames = 260;
    static constexpr int kBeforeShot = kShot - 1;
    static constexpr int kWireShot = kShot + 3;
    static constexpr int kSlashShot = kSwingPress + 14;

    static void SetUpTestSuite()
    {
        OpenFolder("bodyrun");
        std::ofstream script(*s_dir / "body.txt");
        script << "30 LBUTTON\n" << kSwingPress << " RBUTTON\n" << kShot << " LBUTTON\n" << kRelease << " LBUTTON\n";
        script.close();
        Run({"--frames", std::to_string(kFrames), "--script", (*s_dir / "body.txt").string()},
            {kSwingPress - 1, kSlashShot, kBeforeShot, kWireShot});
    }

    static float Number(int frame, const char* key) { return s_trace.at(frame).Get(key); }
    static std::string Word(int frame, const char* key) { return s_trace.at(frame).Word(key); }
};

TEST_F(BodyRun, RightButtonWindsUpSlashesTenFramesAndReturnsToRest)
{
    ASSERT_EQ(s_status, 0);
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    for (int frame = 51; frame < kShot; ++frame) {
        const int n = frame - kSwingPress + 1;  // the attack's own frame count
        const char* state = n >= 1 && n <= 9 ? "windup" : n >= 10 && n <= 18 ? "slash" : n >= 19 && n <= 68 ? "return" : "idle";
        EXPECT_EQ(Word(frame, "armstate"), state) << "frame " << frame;
        EXPECT_EQ(Number(frame, "swing"), n >= 10 && n <= 19 ? 1 : 0) << "frame " << frame;
    }
}

TEST_F(BodyRun, TrailGrowsOverTheSlashAndFadesFortyFramesBeforeItClears)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    const int first = kSwingPress + 9;
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(Number(first + k, "trail"), k + 1) << "slash frame " << k + 1;
        EXPECT_EQ(Number(first + k, "trailalpha"), 1.0f);
    }
    float alpha = 1.0f;
    for (int frame = first + 10; frame < first + 50; ++frame) {
        EXPECT_EQ(Number(frame, "trail"), 10) << "frame " << frame;
        EXPECT_LT(Number(frame, "trailalpha"), alpha) << "frame " << frame;
        EXPECT_GT(Number(frame, "trailalpha"), 0.0f) << "frame " << frame;
        alpha = Number(frame, "trailalpha");
    }
    EXPECT_EQ(Number(first + 50, "trail"), 0);
    EXPECT_EQ(Number(first + 50, "trailalpha"), 0.0f);
    EXPECT_EQ(Number(first - 1, "trail"), 0);
}

TEST_F(BodyRun, WireGrowsFourAFrameReachesThenPullsAndDrawsBackAfterTheRelease)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(Number(kBeforeShot, "visible"), 0);
    const float aim = Number(kBeforeShot, "aim");
    ASSERT_LT(aim, 200.0f);
    int frame = kShot;
    while (Number(frame, "reached") == 0) {
        EXPECT_EQ(Number(frame, "wire"), 4.0f * (frame - kShot + 1)) << "frame " << frame;
        EXPECT_EQ(Number(frame, "visible"), 1) << "frame " << frame;
        // Not reached yet: the player hangs still and the view narrows by 0.1.
        EXPECT_EQ(Number(frame, "pull"), 0.0f) << "frame " << frame;
        EXPECT_NEAR(Number(frame - 1, "fov") - Number(frame, "fov"), 0.1f, 1e-4f) << "frame " << frame;
        ASSERT_LT(++frame, kRelease);
    }
    const int reached = frame;
    // The anchor point lies on the aim a little beyond the left hand's reach of it.
    EXPECT_NEAR(Number(reached, "wire"), aim, 2.5f);
    EXPECT_GT(Number(reached, "wire"), 4.0f * (reached - kShot));
    // The camera sees the reach in the same frame, the player one frame later.
    EXPECT_NEAR(Number(reached - 1, "fov") - Number(reached, "fov"), 0.35f, 1e-4f);
    EXPECT_EQ(Number(reached, "pull"), 0.0f);
    EXPECT_NEAR(Number(reached + 1, "pull"), 0.4f, 1e-6f);
    for (frame = reached; frame < kRelease; ++frame) {
        EXPECT_EQ(Number(frame, "reached"), 1) << "frame " << frame;
        EXPECT_EQ(Number(frame, "pulling"), 1) << "frame " << frame;
    }

    // The click lets go: no more pull, and the wire draws back 2.5 a frame to nothing.
    const float last = Number(kRelease - 1, "wire");
    const int frames = static_cast<int>(std::ceil(last / 2.5f));
    for (int k = 1; k <= frames; ++k) {
        const int f = kRelease + k - 1;
        EXPECT_EQ(Number(f, "reached"), 0) << "frame " << f;
        EXPECT_NEAR(Number(f, "wire"), std::max(0.0f, last - 2.5f * k), 1e-3f) << "frame " << f;
        EXPECT_EQ(Number(f, "visible"), k < frames ? 1 : 0) << "frame " << f;
    }
}

TEST_F(BodyRun, SlashFrameShowsTheTrailOverTheScene)
{
    const Image before = LoadPng(Shot(kSwingPress - 1));
    const Image slash = LoadPng(Shot(kSlashShot));
    ASSERT_EQ(before.width, 1280);
    ASSERT_EQ(slash.width, 1280);
    int cyanBefore = 0;
    int cyanSlash = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            cyanBefore += IsCyan(before, x, y);
            cyanSlash += IsCyan(slash, x, y);
        }
    }
    // The ribbon sweeps across a good part of the view; before it only the stage's light strips.
    EXPECT_LT(cyanBefore, 1280 * 720 / 50);
    EXPECT_GT(cyanSlash, 1280 * 720 / 5);
}

TEST_F(BodyRun, WireInFlightRunsFromTheLowerLeftToTheAnchorAtItsTip)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    const Image before = LoadPng(Shot(kBeforeShot));
    const Image shot = LoadPng(Shot(kWireShot));
    ASSERT_EQ(shot.width, 1280);

    // Where the game puts the tip: from the lowered left hand towards the aimed point, with the
    // pitch measured from the heading to the whole direction.
    const float length = Number(kWireShot, "wire");
    ASSERT_EQ(length, 16.0f);
    const float aim = Number(kBeforeShot, "aim");
    const float hx = -2.0f, hy = -1.0f, hz = -1.2f;  // the hand, from the eye
    const float dx = -hx, dy = -hy, dz = aim - hz;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float pitch = std::acos(dz / d);
    const float yaw = std::atan2(dx, dz);
    const float scale = 360.0f / std::tan(Number(kWireShot, "fov") * 0.5f * 0.017453292f);
    // A point s along the wire, on screen.
    auto onScreen = [&](float s, int& px, int& py) {
        const float x = hx + s * std::cos(pitch) * std::sin(yaw);
        const float y = hy + s * std::sin(pitch);
        const float z = hz + s * std::cos(pitch) * std::cos(yaw);
        px = static_cast<int>(640 + x / z * scale);
        py = static_cast<int>(360 - y / z * scale);
    };
    // The glowing ring sits 2 behind the point.
    int ringX = 0;
    int ringY = 0;
    onScreen(length - 2.0f, ringX, ringY);
    ASSERT_GT(ringX, 400);
    ASSERT_LT(ringX, 640);

    // The ring is a disc much wider than the wire there: a long upright run of cyan near it.
    int longestRun = 0;
    int longestBefore = 0;
    for (int cx = ringX - 12; cx <= ringX + 12; ++cx) {
        int run = 0;
        int runBefore = 0;
        for (int cy = ringY - 40; cy <= ringY + 40; ++cy) {
            run = IsCyan(shot, cx, cy) ? run + 1 : 0;
            runBefore = IsCyan(before, cx, cy) ? runBefore + 1 : 0;
            longestRun = std::max(longestRun, run);
            longestBefore = std::max(longestBefore, runBefore);
        }
    }
    EXPECT_GE(longestRun, 18) << "ring expected near " << ringX << ", " << ringY;
    EXPECT_LT(longestBefore, 6);

    // The wire itself: cyan along its line from the lower left up to the ring, not there before.
    int onLine = 0;
    int onLineBefore = 0;
    for (float along = 4.0f; along <= 13.0f; along += 1.0f) {
        int px = 0;
        int py = 0;
        onScreen(along, px, py);
        bool hit = false;
        bool hitBefore = false;
        for (int off = -6; off <= 6; ++off) {
            if (py + off >= 0 && py + off < 720 && px >= 0 && px < 1280) {
                hit |= IsCyan(shot, px, py + off);
                hitBefore |= IsCyan(before, px, py + off);
            }
        }
        onLine += hit;
        onLineBefore += hitBefore;
    }
    EXPECT_EQ(onLine, 10);
    EXPECT_LE(onLineBefore, 2);
}

}  // namespace
