// The real program driven by the runner from tests/e2e/Course.script: a whole run from the
// title through both checkpoints to past the goal line, with the moves content/COURSE.md
// names. Checks the trace of the run's state and a screenshot of the goal.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

using qmtest::TraceFrame;

constexpr int kFrames = 2060;
constexpr int kFirstGameFrame = 51;
constexpr int kGoalShot = 1890;

class CourseRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new qmtest::TempDir("courserun");
        s_status = qmtest::RunRunner({"--script", qmtest::E2eScript("Course").string(), "--frames",
                                      std::to_string(kFrames), "--trace", (*s_dir / "trace.txt").string(), "--shot",
                                      std::to_string(kGoalShot) + ":" + (*s_dir / "goal.png").string()});
        s_trace = qmtest::ReadTrace(*s_dir / "trace.txt");
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The first frame whose key is set, or 0.
    static int First(const std::string& key)
    {
        for (const auto& [frame, f] : s_trace)
            if (f.Flag(key)) return frame;
        return 0;
    }

    static qmtest::TempDir* s_dir;
    static int s_status;
    static std::map<int, TraceFrame> s_trace;
};

qmtest::TempDir* CourseRun::s_dir = nullptr;
int CourseRun::s_status = -1;
std::map<int, TraceFrame> CourseRun::s_trace;

TEST_F(CourseRun, ReachesBothCheckpointsAndClearsTheRun)
{
    ASSERT_EQ(s_status, 0);
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    const int cp1 = First("cp1");
    const int cp2 = First("cp2");
    const int cleared = First("cleared");
    ASSERT_GT(cp1, 0) << "checkpoint 1 never reached";
    ASSERT_GT(cp2, cp1) << "checkpoint 2 never reached";
    ASSERT_GT(cleared, cp2) << "the run never cleared";
    // Each is set from the position the frame before left.
    EXPECT_GE(s_trace[cp1 - 1].Get("pos", 2), 500.0f);
    EXPECT_GE(s_trace[cp2 - 1].Get("pos", 2), 1050.0f);
    EXPECT_GT(s_trace[cleared - 1].Get("pos", 2), 2000.0f);
    EXPECT_EQ(First("down"), 0) << "fell at frame " << First("down");
    // Sixty playing frames to a play second; none after the clear.
    const float seconds = s_trace[cleared].Get("seconds");
    EXPECT_EQ(seconds, std::floor(static_cast<float>(cleared - kFirstGameFrame) / 60.0f));
    EXPECT_EQ(s_trace[kFrames].Get("seconds"), seconds);
    EXPECT_EQ(s_trace[kFrames].Get("retries"), 0.0f);
}

TEST_F(CourseRun, UsesTheMovesTheCourseNames)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    int shots = 0, wallJumps = 0, jumps = 0, slideJumps = 0, hangs = 0;
    float topSlide = 0;
    bool stoppedOnRunOut2 = false;
    const TraceFrame* prev = nullptr;
    for (const auto& [frame, f] : s_trace) {
        if (f.scene != "Game") continue;
        if (prev) {
            if (!prev->Flag("attached") && f.Flag("attached")) ++shots;
            if (prev->Flag("attached") && !f.Flag("attached") && f.Get("vel", 1) == 2.5f) ++wallJumps;
            if (prev->Flag("pulling") && f.Flag("attached") && !f.Flag("pulling")) ++hangs;
            if (!prev->Flag("airborne") && f.Flag("airborne") && f.Get("vel", 1) == 2.0f) ++jumps;
            if (!prev->Flag("airborne") && f.Flag("airborne") && f.Get("vel", 1) == 3.0f) ++slideJumps;
            const float z = f.Get("pos", 2);
            if (z > 1500 && z < 1620 && prev->Get("slide") > 1.5f && f.Get("slide") == 1.5f && !f.Flag("airborne"))
                stoppedOnRunOut2 = true;
        }
        if (f.Get("pos", 2) < 1050) topSlide = std::max(topSlide, f.Get("slide"));
        prev = &f;
    }
    // The wire across the first chasm, up the ledge, up the great wall, across the last chasm;
    // a hang on each; wall jumps up the mesa, the ledge and the great wall.
    EXPECT_EQ(shots, 4);
    EXPECT_EQ(hangs, 4);
    EXPECT_EQ(wallJumps, 3);
    // The two jumps of the start, and the slide jump at the parapet with the slide at full speed.
    EXPECT_EQ(jumps, 2);
    EXPECT_EQ(slideJumps, 1);
    EXPECT_EQ(topSlide, 4.0f);
    EXPECT_TRUE(stoppedOnRunOut2);
}

TEST_F(CourseRun, TheGoalShowsItsArchAndParticles)
{
    const qmtest::Image shot = qmtest::LoadPng(*s_dir / "goal.png", 3);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    // The arch glows pale cyan; the particles inside it are cyan over the dark end wall.
    int arch = 0, particles = 0;
    for (int y = 120; y < 420; ++y)
        for (int x = 400; x < 880; ++x) {
            const unsigned char* p = shot.At(x, y);
            if (p[0] > 200 && p[1] > 240 && p[2] > 240) ++arch;
            else if (p[2] > 150 && p[1] > 120 && p[0] < 120) ++particles;
        }
    EXPECT_GT(arch, 5000);
    EXPECT_GT(particles, 3000);
}

}  // namespace
