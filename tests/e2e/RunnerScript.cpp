// The runner's own contract: a bad script is refused before the program starts, and Escape in
// a script ends the program on its own path (the loop stops at that frame's message pump).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "WavFile.h"

namespace {

int RunRunner(const qmtest::TempDir& dir, const std::string& script, const std::string& args)
{
    std::ofstream(dir / "script.txt") << script;
    const std::string command = "cd '" QM_BINARY_DIR "' && '" QM_BINARY_DIR "/tools/Runner' --script '" +
                                (dir / "script.txt").string() + "' " + args + " 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int CountLines(const std::filesystem::path& path)
{
    std::ifstream file(path);
    int lines = 0;
    for (std::string line; std::getline(file, line);) ++lines;
    return lines;
}

TEST(RunnerScript, BadScriptsAreRefusedWithUsageStatus)
{
    qmtest::TempDir dir("runnerbad");
    for (const char* script : {"0 LBUTTON\n", "5-3\n", "x\n", "4 JUMP\n", "4 move 3\n", "2-\n"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(RunRunner(dir, script, "--frames 3 --trace '" + (dir / "t.txt").string() + "'"), 2);
        EXPECT_FALSE(std::filesystem::exists(dir / "t.txt")) << "the program ran";
    }
    EXPECT_EQ(RunRunner(dir, "", "--frames 0"), 2);
    EXPECT_EQ(RunRunner(dir, "", "--shot 3"), 2);
    EXPECT_EQ(RunRunner(dir, "", "--frames 3 --shot 4:'" + (dir / "s.png").string() + "'"), 2);
    // A script and the X server's input at once.
    EXPECT_EQ(RunRunner(dir, "1 W\n", "--x-input --frames 3 --trace '" + (dir / "t.txt").string() + "'"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "t.txt")) << "the program ran";
}

TEST(RunnerScript, EscapeEndsTheProgramAtThatFramesPump)
{
    qmtest::TempDir dir("runneresc");
    const std::string trace = (dir / "trace.txt").string();
    // Comments, blank lines, movement and keys are all accepted.
    const std::string script = "# walk a little, then quit\n\n1-3 W move 5 -2\n4 ESCAPE  # quit here\n";
    EXPECT_EQ(RunRunner(dir, script, "--frames 20 --trace '" + trace + "'"), 1) << "fewer frames than asked";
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
