// The enemies in the real program driven by the runner on the first checkpoint's plateau:
// walking towards the first enemy wakes it, its glow and bullet follow on time and the bullet
// downs a player who stands still; the wire shot at it anchors on it, with sparks, and pulls the
// player in until it lets go at the enemy's body; the katana cuts it down into a burst of sparks,
// clearing its bullet and glow. Reads the runner's trace and compares screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

constexpr float kEnemy1[3] = {0.0f, 197.5f, 700.0f};

struct GameLine {
    float pos[3] = {0, 0, 0};
    float aim = 0;
    int attached = -1;
    int down = -1;
    int reached = -1;
    int swing = -1;
    std::vector<std::string> states;
    int bullets = -1;
    int glows = -1;
    int sparks = -1;

    float ToEnemy1() const
    {
        const float dx = pos[0] - kEnemy1[0], dy = pos[1] - kEnemy1[1], dz = pos[2] - kEnemy1[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
};

// The Game lines of a trace by frame; a number the line lacks stays as GameLine has it.
std::map<int, GameLine> ReadGameTrace(const std::filesystem::path& path)
{
    std::map<int, GameLine> lines;
    for (const auto& [frame, trace] : qmtest::ReadTrace(path)) {
        if (trace.scene != "Game") continue;
        GameLine line;
        if (trace.Has("pos")) {
            for (size_t i = 0; i < 3; ++i) line.pos[i] = trace.Get("pos", i);
        }
        // "inf" when the look meets nothing.
        if (trace.Has("aim")) line.aim = trace.Get("aim");
        auto whole = [&](const char* key, int& value) {
            if (trace.Has(key)) value = std::atoi(trace.Word(key).c_str());
        };
        whole("attached", line.attached);
        whole("down", line.down);
        whole("reached", line.reached);
        whole("swing", line.swing);
        whole("bullets", line.bullets);
        whole("glows", line.glows);
        whole("sparks", line.sparks);
        if (trace.Has("enemystates")) line.states = trace.words.at("enemystates");
        lines[frame] = line;
    }
    return lines;
}

using qmtest::Image;

Image LoadPng(const std::filesystem::path& path) { return qmtest::LoadPng(path, 3); }

// Pixels of the box (x0, y0)-(x1, y1) that are brighter in b than in a by more than 40 in sum.
int BrighterPixels(const Image& a, const Image& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* pa = a.At(x, y);
            const unsigned char* pb = b.At(x, y);
            const int sa = pa[0] + pa[1] + pa[2];
            const int sb = pb[0] + pb[1] + pb[2];
            if (sb - sa > 40) ++count;
        }
    }
    return count;
}

class EnemyRun : public ::testing::Test {
protected:
    // Runs a script from the tests' folder with the run starting at spawn; shots of the given
    // frames.
    static int Run(const std::string& name, const char* spawn, int frames, const std::vector<int>& shots)
    {
        std::vector<std::string> args = {"--spawn", spawn, "--frames", std::to_string(frames), "--script",
                                         qmtest::E2eScript(name).string(), "--trace", (*s_dir / (name + ".trace")).string()};
        for (int frame : shots) args.insert(args.end(), {"--shot", std::to_string(frame) + ":" + Shot(name, frame).string()});
        return qmtest::RunRunner(args);
    }

    // Pixels of the box that are near white (every channel above 230).
    static int WhitePixels(const Image& image, int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = image.At(x, y);
                if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++count;
            }
        }
        return count;
    }

    static std::filesystem::path Shot(const std::string& name, int frame)
    {
        return *s_dir / (name + std::to_string(frame) + ".png");
    }

    static void SetUpTestSuite()
    {
        s_dir = new qmtest::TempDir("enemyrun");
        // The wake comes when the walk (from frame 55, 1.25 a frame) passes z 550.02.
        s_wakeStatus = Run("EnemyWake", "0,200,520", 240, {79, 100, 150});
        s_wake = ReadGameTrace(*s_dir / "EnemyWake.trace");
        s_wireStatus = Run("EnemyWire", "0,200,520", 170, {});
        s_wire = ReadGameTrace(*s_dir / "EnemyWire.trace");
        s_cutStatus = Run("EnemyCut", "0,200,660", 240, {181, 225});
        s_cut = ReadGameTrace(*s_dir / "EnemyCut.trace");
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    inline static qmtest::TempDir* s_dir = nullptr;
    inline static int s_wakeStatus = -1;
    inline static int s_wireStatus = -1;
    inline static int s_cutStatus = -1;
    inline static std::map<int, GameLine> s_wake;
    inline static std::map<int, GameLine> s_wire;
    inline static std::map<int, GameLine> s_cut;
};

TEST_F(EnemyRun, WalkingTowardsTheFirstEnemyWakesItAndItsBulletDownsAPlayerStandingStill)
{
    ASSERT_EQ(s_wakeStatus, 0);
    ASSERT_GT(s_wake.size(), 180u);
    ASSERT_EQ(s_wake.begin()->second.states.size(), 2u);
    int wake = 0;
    for (const auto& [frame, line] : s_wake) {
        ASSERT_EQ(line.states.size(), 2u) << "frame " << frame;
        EXPECT_EQ(line.states[1], "wait") << "the second enemy is far away, frame " << frame;
        if (!wake && line.states[0] != "wait") {
            wake = frame;
            // The enemies see the player where this frame's update left it.
            EXPECT_LE(line.ToEnemy1(), 150.0f);
            EXPECT_GT(s_wake[frame - 1].ToEnemy1(), 150.0f);
            EXPECT_EQ(line.states[0], "track");
        }
    }
    ASSERT_GT(wake, 0);
    const GameLine& still = s_wake[wake + 5];
    EXPECT_EQ(still.glows, 1) << "the glow from the first tracking update";
    EXPECT_EQ(s_wake[wake].glows, 0);
    // Facing away at first, the enemy turns 180 degrees in 60 frames and fires in its attack's
    // first update, 61 frames after the glow.
    const int fire = wake + 1 + 61;
    EXPECT_EQ(s_wake[fire - 1].bullets, 0);
    EXPECT_EQ(s_wake[fire].bullets, 1);
    EXPECT_EQ(s_wake[fire - 1].states[0], "attack");
    // The glow has gone by then or soon after (67 updates).
    EXPECT_EQ(s_wake[wake + 1 + 67].glows, 0);
    // At 4.5 a frame it crosses the 148 to the player, who has not moved, and downs it.
    int down = 0;
    for (int frame = fire; frame < fire + 60 && !down; ++frame) {
        if (s_wake[frame].down == 1) down = frame;
        else EXPECT_EQ(s_wake[frame].pos[2], still.pos[2]);
    }
    ASSERT_GT(down, fire);
    EXPECT_NEAR((down - fire) * 4.5f, still.ToEnemy1() - 8.0f, 4.5f);
    EXPECT_EQ(s_wake.rbegin()->second.down, 1) << "down stays down";
}

TEST_F(EnemyRun, TheGlowAndTheBulletAreSeen)
{
    ASSERT_EQ(s_wakeStatus, 0);
    const Image before = LoadPng(Shot("EnemyWake", 79));
    const Image glow = LoadPng(Shot("EnemyWake", 100));
    const Image bullet = LoadPng(Shot("EnemyWake", 150));
    ASSERT_EQ(before.width, 1280);
    ASSERT_EQ(glow.width, 1280);
    ASSERT_EQ(bullet.width, 1280);
    // The enemy stands straight ahead, a little below the eye: the glow lights it up there.
    EXPECT_GT(BrighterPixels(before, glow, 600, 330, 680, 410), 400);
    EXPECT_EQ(BrighterPixels(before, glow, 0, 0, 400, 720), 0) << "nothing else changed";
    // The bullet, 4.5 a frame nearer for 20 frames, below the line of sight and growing.
    EXPECT_GT(BrighterPixels(before, bullet, 560, 360, 720, 480), 1000);
}

TEST_F(EnemyRun, TheWireShotAtTheFirstEnemyAnchorsOnItAndPullsThePlayerToItsBody)
{
    ASSERT_EQ(s_wireStatus, 0);
    ASSERT_GE(s_wire.size(), 100u);
    const GameLine& aiming = s_wire[59];
    // Still at the checkpoint, 180 before its centre and 2.5 above: within the wire's reach, and
    // the reticle's distance is its hull's.
    EXPECT_EQ(aiming.pos[2], 520.0f);
    EXPECT_LT(aiming.ToEnemy1(), 200.0f);
    EXPECT_GT(aiming.aim, 165.0f);
    EXPECT_LT(aiming.aim, 175.0f);
    EXPECT_EQ(aiming.attached, 0);
    EXPECT_EQ(s_wire[60].attached, 1);

    // The wire reaches the hull at 4 a frame: 6 to 9 sparks there in that frame.
    int reach = 0;
    for (int frame = 60; frame < 170 && !reach; ++frame) {
        if (s_wire[frame].reached == 1) reach = frame;
    }
    ASSERT_GT(reach, 100);
    EXPECT_EQ(s_wire[reach - 1].sparks, 0);
    EXPECT_GE(s_wire[reach].sparks, 6);
    EXPECT_LE(s_wire[reach].sparks, 9);

    // Pulled in until the enemy's body holds the player off: put back 10 from its centre, the
    // wire lets go, and the player is not drawn in again (only settling onto the plateau, which
    // the fall's own step tests, not the enemy).
    int release = 0;
    for (int frame = reach; frame < 170 && !release; ++frame) {
        if (s_wire[frame].attached == 0) release = frame;
    }
    ASSERT_GT(release, reach);
    EXPECT_NEAR(s_wire[release].ToEnemy1(), 10.0f, 1e-3f);
    EXPECT_EQ(s_wire.rbegin()->second.pos[1], 200.0f) << "standing on the plateau";
    for (int frame = release; frame < 170; ++frame) {
        EXPECT_EQ(s_wire[frame].attached, 0) << "frame " << frame;
        EXPECT_GT(s_wire[frame].ToEnemy1(), 9.5f) << "frame " << frame;
        EXPECT_EQ(s_wire[frame].down, 0) << "frame " << frame;
    }
}

TEST_F(EnemyRun, TheKatanaCutsTheFirstEnemyIntoABurstOfSparksClearingItsBulletAndGlow)
{
    ASSERT_EQ(s_cutStatus, 0);
    ASSERT_GE(s_cut.size(), 180u);
    // The bullet it fired went past: the player is never down.
    EXPECT_EQ(s_cut[112].bullets, 0);
    EXPECT_EQ(s_cut[113].bullets, 1);
    for (const auto& [frame, line] : s_cut) EXPECT_EQ(line.down, 0) << "frame " << frame;
    // Frame 178: both enemies, a bullet in flight and the new glow; within the katana's reach.
    const GameLine& before = s_cut[178];
    ASSERT_EQ(before.states.size(), 2u);
    EXPECT_EQ(before.bullets, 1);
    EXPECT_EQ(before.glows, 1);
    EXPECT_EQ(before.sparks, 0);
    EXPECT_LE(before.ToEnemy1(), 23.0f);
    // The first slash frame: the enemy goes with 100 sparks, its bullet and glow are cleared.
    const GameLine& cut = s_cut[179];
    EXPECT_EQ(cut.swing, 1);
    EXPECT_EQ(s_cut[178].swing, 0);
    ASSERT_EQ(cut.states.size(), 1u);
    EXPECT_EQ(cut.states[0], "wait") << "the second enemy is left";
    EXPECT_EQ(cut.sparks, 100);
    EXPECT_EQ(cut.bullets, 0);
    EXPECT_EQ(cut.glows, 0);
    // The sparks live 41 updates, the first in the frame they were made.
    EXPECT_EQ(s_cut[218].sparks, 100);
    EXPECT_EQ(s_cut[219].sparks, 0);

    // The burst, white where the sparks pile up, around the enemy's place straight ahead; gone
    // once the sparks are.
    const Image burst = LoadPng(Shot("EnemyCut", 181));
    const Image after = LoadPng(Shot("EnemyCut", 225));
    ASSERT_EQ(burst.width, 1280);
    ASSERT_EQ(after.width, 1280);
    EXPECT_GT(WhitePixels(burst, 500, 280, 780, 560), 5000);
    EXPECT_LT(WhitePixels(after, 500, 280, 780, 560), 50);
}
}  // namespace
