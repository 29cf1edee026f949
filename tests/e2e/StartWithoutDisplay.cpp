// The game started with no display refuses at once, with the same one line on standard error
// as ./run.sh, and status 1; run.sh says it before building anything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "WavFile.h"

namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

Outcome RunWithoutDisplay(const std::string& program, const qmtest::TempDir& dir)
{
    const std::string errFile = (dir / "err.txt").string();
    // Started from an empty folder: the display is checked before anything else. A program that
    // ran on unseen instead is stopped after 30 s (status 124).
    const std::string command = "cd '" + dir.Path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 '" +
                                program + "' > /dev/null 2> '" + errFile + "'";
    Outcome outcome;
    const int raw = std::system(command.c_str());
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream file(errFile);
    std::ostringstream text;
    text << file.rdbuf();
    outcome.err = text.str();
    return outcome;
}

TEST(StartWithoutDisplay, TheGameRefusesWithRunShsLine)
{
    qmtest::TempDir dir("nodisplay");
    const Outcome game = RunWithoutDisplay(QM_BINARY_DIR "/Quellmark", dir);
    const Outcome script = RunWithoutDisplay(QM_SOURCE_DIR "/run.sh", dir);
    EXPECT_EQ(game.status, 1);
    EXPECT_EQ(script.status, 1);
    EXPECT_EQ(game.err, "Quellmark needs a display to show its window: no X11 or Wayland display is set (DISPLAY).\n");
    EXPECT_EQ(game.err, script.err);
}

}  // namespace
