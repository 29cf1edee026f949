// The real program driven by the runner from tests/e2e/Course.script: the whole game from the
// title through both checkpoints to past the goal line, with the moves content/COURSE.md names,
// the graded result and the click back to the title; and tests/e2e/CourseRetry.script, the same
// course with one fall after checkpoint 2 and a retry from it. Checks the trace of the run's
// state, a screenshot of the goal, and that each script replays byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

using qmtest::TraceFrame;

constexpr int kFrames = 2140;
constexpr int kFirstGameFrame = 51;
constexpr int kGoalShot = 1890;
constexpr int kRetryFrames = 2420;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kIsSanitized = true;
#else
constexpr bool kIsSanitized = false;
#endif

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A script's run: its trace and the screenshots of the given frames, in a folder of its own.
struct Replay {
    int status = -1;
    std::filesystem::path tracePath;
    std::map<int, TraceFrame> trace;
    std::vector<std::filesystem::path> shots;

    Replay(const qmtest::TempDir& dir, const std::string& tag, const std::string& script, int frames,
           const std::vector<int>& shotFrames)
        : tracePath(dir / (tag + "-trace.txt"))
    {
        std::vector<std::string> args = {"--script", qmtest::E2eScript(script).string(), "--frames",
                                         std::to_string(frames), "--trace", tracePath.string()};
        for (int frame : shotFrames) {
            shots.push_back(dir / (tag + "-" + std::to_string(frame) + ".png"));
            args.push_back("--shot");
            args.push_back(std::to_string(frame) + ":" + shots.back().string());
        }
        status = qmtest::RunRunner(args);
        trace = qmtest::ReadTrace(tracePath);
    }
};

// The result screen's grade for these statistics.
std::string Grade(int seconds, int retries)
{
    if (seconds < 30 && retries == 0) return "S";
    if (seconds < 60 && retries <= 2) return "A";
    if (seconds < 200 && retries <= 10) return "B";
    return "C";
}

// The first frame at or after from whose key is set, or 0.
int FirstFrom(const std::map<int, TraceFrame>& trace, const std::string& key, int from = 0)
{
    for (const auto& [frame, f] : trace)
        if (frame >= from && f.Flag(key)) return frame;
    return 0;
}

// From the frame that clears the run: the result screen with the grade its statistics give, and
// a click back to a title that has put the statistics back.
void ExpectResultThenTitle(const std::map<int, TraceFrame>& trace, int cleared, int lastFrame, int retries)
{
    const TraceFrame& atClear = trace.at(cleared);
    const int seconds = static_cast<int>(atClear.Get("seconds"));
    EXPECT_EQ(atClear.Get("retries"), static_cast<float>(retries));
    ASSERT_TRUE(trace.count(cleared + 1));
    EXPECT_EQ(trace.at(cleared + 1).Word("overlay"), "result");
    EXPECT_EQ(trace.at(cleared + 1).Word("grade"), Grade(seconds, retries));
    int title = 0;
    for (int frame = cleared + 1; frame <= lastFrame && title == 0; ++frame)
        if (trace.at(frame).scene == "TitleScene") title = frame;
    ASSERT_GT(title, cleared) << "the result screen's click never led to the title";
    // The click is answered once the screen has faded in, 81 updates after it came up.
    EXPECT_GE(title - cleared, 81);
    EXPECT_EQ(trace.at(title - 1).Word("grade"), Grade(seconds, retries));
    for (int frame = title; frame <= lastFrame; ++frame) {
        const TraceFrame& f = trace.at(frame);
        ASSERT_EQ(f.scene, "TitleScene") << "frame " << frame;
        EXPECT_EQ(f.Get("spawn", 0), 0.0f) << "frame " << frame;
        EXPECT_EQ(f.Get("spawn", 1), 8.0f) << "frame " << frame;
        EXPECT_EQ(f.Get("spawn", 2), 0.0f) << "frame " << frame;
        EXPECT_EQ(f.Get("seconds"), 0.0f) << "frame " << frame;
        EXPECT_EQ(f.Get("retries"), 0.0f) << "frame " << frame;
    }
}

// A second run of the script gives the same trace and screenshots, byte for byte.
void ExpectSameReplay(const Replay& first, const Replay& second)
{
    ASSERT_EQ(second.status, 0);
    EXPECT_FALSE(FileBytes(first.tracePath).empty());
    EXPECT_TRUE(FileBytes(first.tracePath) == FileBytes(second.tracePath)) << "the trace differs on replay";
    ASSERT_EQ(first.shots.size(), second.shots.size());
    for (size_t i = 0; i < first.shots.size(); ++i) {
        const std::string bytes = FileBytes(first.shots[i]);
        EXPECT_FALSE(bytes.empty()) << first.shots[i];
        EXPECT_TRUE(bytes == FileBytes(second.shots[i])) << first.shots[i] << " differs on replay";
    }
}

class CourseRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new qmtest::TempDir("courserun");
        s_run = new Replay(*s_dir, "course", "Course", kFrames, {700, kGoalShot, 2060});
        s_status = s_run->status;
        s_trace = s_run->trace;
    }

    static void TearDownTestSuite()
    {
        delete s_run;
        s_run = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    // The first frame whose key is set, or 0.
    static int First(const std::string& key) { return FirstFrom(s_trace, key); }

    static qmtest::TempDir* s_dir;
    static Replay* s_run;
    static int s_status;
    static std::map<int, TraceFrame> s_trace;
};

qmtest::TempDir* CourseRun::s_dir = nullptr;
Replay* CourseRun::s_run = nullptr;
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
    EXPECT_EQ(s_trace[cleared + 80].Get("seconds"), seconds);
    EXPECT_EQ(s_trace[cleared + 80].Get("retries"), 0.0f);
}

TEST_F(CourseRun, TheResultScreenGradesTheRunAndItsClickLeadsBackToTheTitle)
{
    ASSERT_EQ(s_trace.size(), static_cast<size_t>(kFrames));
    const int cleared = First("cleared");
    ASSERT_GT(cleared, 0);
    ExpectResultThenTitle(s_trace, cleared, kFrames, 0);
}

TEST_F(CourseRun, ReplaysByteForByte)
{
    if (kIsSanitized) GTEST_SKIP() << "the release build checks the replay; the sanitizers check the run";
    const Replay again(*s_dir, "again", "Course", kFrames, {700, kGoalShot, 2060});
    ExpectSameReplay(*s_run, again);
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
    const qmtest::Image shot = qmtest::LoadPng(s_run->shots[1], 3);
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

// The course with one death: off the deck after checkpoint 2, the game-over screen, a retry from
// the checkpoint, and still through to the result and the title.
class CourseRetryRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new qmtest::TempDir("courseretry");
        s_run = new Replay(*s_dir, "retry", "CourseRetry", kRetryFrames, {1300, 1360, 2300});
    }

    static void TearDownTestSuite()
    {
        delete s_run;
        s_run = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    static qmtest::TempDir* s_dir;
    static Replay* s_run;
};

qmtest::TempDir* CourseRetryRun::s_dir = nullptr;
Replay* CourseRetryRun::s_run = nullptr;

TEST_F(CourseRetryRun, FallsOnceRetriesFromCheckpoint2AndStillFinishes)
{
    ASSERT_EQ(s_run->status, 0);
    const auto& trace = s_run->trace;
    ASSERT_EQ(trace.size(), static_cast<size_t>(kRetryFrames));
    const int cp2 = FirstFrom(trace, "cp2");
    const int down = FirstFrom(trace, "down");
    ASSERT_GT(cp2, 0);
    ASSERT_GT(down, cp2) << "the run never fell after checkpoint 2";
    EXPECT_LT(trace.at(down - 1).Get("pos", 1), -150.0f);
    EXPECT_EQ(trace.at(down).Word("overlay"), "down");

    // The retry: a new run with one more retry, starting at checkpoint 2's spawn.
    int retry = 0;
    for (int frame = down; frame <= kRetryFrames && retry == 0; ++frame)
        if (trace.at(frame).scene == "Game" && !trace.at(frame).Flag("down")) retry = frame;
    ASSERT_GT(retry, down);
    const TraceFrame& start = trace.at(retry);
    EXPECT_EQ(start.Get("retries"), 1.0f);
    EXPECT_EQ(start.Get("pos", 0), 0.0f);
    EXPECT_EQ(start.Get("pos", 1), 135.0f);
    EXPECT_EQ(start.Get("pos", 2), 1050.0f);
    // Play seconds survive the retry.
    EXPECT_GE(start.Get("seconds"), trace.at(down).Get("seconds"));

    const int cleared = FirstFrom(trace, "cleared", retry);
    ASSERT_GT(cleared, retry) << "the retried run never cleared";
    EXPECT_EQ(FirstFrom(trace, "down", retry), 0) << "fell again";
    ExpectResultThenTitle(trace, cleared, kRetryFrames, 1);
}

TEST_F(CourseRetryRun, ReplaysByteForByte)
{
    if (kIsSanitized) GTEST_SKIP() << "the release build checks the replay; the sanitizers check the run";
    const Replay again(*s_dir, "again", "CourseRetry", kRetryFrames, {1300, 1360, 2300});
    ExpectSameReplay(*s_run, again);
}

}  // namespace
