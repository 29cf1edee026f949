// The runner's own contract: a bad script or argument is refused, with one line, before the
// program starts; ranges and sums hold at the ends of int; overlapping lines act together; and
// Escape in a script ends the program on its own path (the loop stops at that frame's message
// pump).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WavFile.h"

namespace {

// Puts a script in a temporary folder, runs the runner on it through the shell and judges it from
// outside, by exit status, trace file and standard error. RunRunner returns the exit status, or -1
// when the runner did not exit normally, and overwrites script.txt and err.txt on each call.
// CountLines then turns a trace into the number of frames run.
int RunRunner(const qmtest::TempDir& dir, const std::string& script, const std::string& args)
{
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the runner opens it.
    std::ofstream(dir / "script.txt") << script;
    const std::string command = "cd '" QM_BINARY_DIR "' && '" QM_BINARY_DIR "/tools/Runner' --script '" +
                                (dir / "script.txt").string() + "' " + args + " 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A last line without a newline still counts; a file that can't be opened gives 0.
int CountLines(const std::filesystem::path& path)
{
    std::ifstream file(path);
    int lines = 0;
    for (std::string line; std::getline(file, line);) ++lines;
    return lines;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Refused before the program starts: status 2, one line on stderr, no trace.
void ExpectRefused(const qmtest::TempDir& dir, const std::string& script, const std::string& args)
{
    std::filesystem::remove(dir / "t.txt");
    EXPECT_EQ(RunRunner(dir, script, args + " --trace '" + (dir / "t.txt").string() + "'"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "t.txt")) << "the program ran";
    const std::string err = ReadText(dir / "err.txt");
    EXPECT_EQ(err.rfind("Runner: ", 0), 0u) << err;
    EXPECT_EQ(CountLines(dir / "err.txt"), 1) << err;
}

TEST(RunnerScript, BadScriptsAreRefusedWithUsageStatus)
{
    qmtest::TempDir dir("runnerbad");
    for (const char* script : {"0 LBUTTON\n", "5-3\n", "x\n", "4 JUMP\n", "4 move 3\n", "2-\n", "1-5-7 W\n",
                               "-3 W\n", "+3 W\n", "3abc W\n", "2147483648 W\n", "1-2147483648 W\n",
                               "4 move 3 4x\n", "4 move 0x10 0\n", "4 move 99999999999 0\n", "4 move 0 -2147483649\n"}) {
        SCOPED_TRACE(script);
        ExpectRefused(dir, script, "--frames 3");
    }
    EXPECT_EQ(RunRunner(dir, "", "--frames 0"), 2);
    EXPECT_EQ(RunRunner(dir, "", "--shot 3"), 2);
    EXPECT_EQ(RunRunner(dir, "", "--frames 3 --shot 4:'" + (dir / "s.png").string() + "'"), 2);
    // A script and the X server's input at once.
    EXPECT_EQ(RunRunner(dir, "1 W\n", "--x-input --frames 3 --trace '" + (dir / "t.txt").string() + "'"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "t.txt")) << "the program ran";
}

TEST(RunnerScript, ArgumentsThatDoNotParseWholeAreRefused)
{
    qmtest::TempDir dir("runnerargs");
    const std::string shot = (dir / "s.png").string();
    for (const std::string& args : std::vector<std::string>{"--frames 12abc", "--frames 99999999999", "--frames -1", "--frames ''",
             "--frames ' 3'", "--loop 5x", "--loop 0", "--shot 3x:'" + shot + "'", "--shot 99999999999:'" + shot + "'",
             "--clock abc", "--clock -1", "--clock 4294967296", "--frames"}) {
        SCOPED_TRACE(args);
        ExpectRefused(dir, "", args);
    }
    // A folder opens on Linux but has no lines to read.
    SCOPED_TRACE("folder as the script");
    ExpectRefused(dir, "", "--frames 3 --script '" + dir.Path().string() + "'");
}

TEST(RunnerScript, RangesAndSumsHoldAtTheEndsOfInt)
{
    qmtest::TempDir dir("runnerends");
    const std::string trace = (dir / "trace.txt").string();
    // Ranges are kept as ranges (no entry per frame); moves of overlapping lines add up in a
    // wider type and stop at the ends of int, and the cursor at the layer's limit.
    const std::string script =
        "1-2147483647 move 2147483647 -2147483648\n"
        "1-50000000 W move 2147483647 -2147483648\n"
        "2147483647 SPACE\n"
        "2147483646-2147483647 A\n";
    EXPECT_EQ(RunRunner(dir, script, "--frames 3 --loop 2147483647 --clock 4294967295 --trace '" + trace + "'"), 0)
        << ReadText(dir / "err.txt");
    EXPECT_EQ(CountLines(trace), 3);
}

TEST(RunnerScript, OverlappingLinesActAsOne)
{
    // The same input written as overlapping lines and as single lines gives the same run.
    qmtest::TempDir dir("runneroverlap");
    const std::string overlapping = "30 LBUTTON\n55-64 W\n58-59 SPACE\n56-57 move 10 -4\n57 move 5 2\n";
    const std::string single = "30 LBUTTON\n55 W\n56 W move 10 -4\n57 W move 15 -2\n58-59 W SPACE\n60-64 W\n";
    const std::string first = (dir / "first.txt").string();
    const std::string second = (dir / "second.txt").string();
    ASSERT_EQ(RunRunner(dir, overlapping, "--frames 64 --trace '" + first + "'"), 0);
    ASSERT_EQ(RunRunner(dir, single, "--frames 64 --trace '" + second + "'"), 0);
    const std::string a = ReadText(first);
    EXPECT_EQ(CountLines(first), 64);
    EXPECT_EQ(a, ReadText(second));
    // The moves and keys reached the run: its view turned and it walked.
    std::istringstream lines(a);
    std::string line55;
    std::string line64;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame 55 ", 0) == 0) line55 = line;
        if (line.rfind("frame 64 ", 0) == 0) line64 = line;
    }
    ASSERT_NE(line55.find("scene Game"), std::string::npos) << line55;
    auto word = [](const std::string& line, const std::string& key) {
        std::istringstream words(line.substr(line.find(" " + key + " ") + key.size() + 2));
        std::string value;
        words >> value;
        return value;
    };
    EXPECT_NE(word(line55, "yaw"), word(line64, "yaw"));
    EXPECT_NE(word(line55, "pos"), word(line64, "pos"));
}

TEST(RunnerScript, EscapeEndsTheProgramAtThatFramesPump)
{
    qmtest::TempDir dir("runneresc");
    const std::string trace = (dir / "trace.txt").string();
    // Comments, blank lines, movement and keys are all accepted.
    const std::string script = "# walk a little, then quit\n\n1-3 W move 5 -2\n4 ESCAPE  # quit here\n";
    EXPECT_EQ(RunRunner(dir, script, "--frames 20 --trace '" + trace + "'"), 1) << "fewer frames than asked";
    // Frames 1 to 3 leave a line each; frame 4 stops at its pump, before it is traced.
    EXPECT_EQ(CountLines(trace), 3);
    std::ifstream err(dir / "err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("ran 3 of 20 frames"), std::string::npos) << text.str();
}

TEST(RunnerScript, ScriptWithoutEscapeRunsEveryFrame)
{
    qmtest::TempDir dir("runnerall");
    const std::string trace = (dir / "trace.txt").string();
    EXPECT_EQ(RunRunner(dir, "2-4 RBUTTON SPACE A 1 move -3 3\n", "--frames 6 --trace '" + trace + "'"), 0);
    EXPECT_EQ(CountLines(trace), 6);
}

}  // namespace
