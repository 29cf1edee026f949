// The scripted runner as the end-to-end tests use it: running tools/Runner from the build
// folder, reading its trace (one "frame N scene NAME key value..." line per frame) and the PNG
// screenshots it writes, and a test suite over one such run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WavFile.h"

namespace qmtest {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;

    const unsigned char* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
};

// Empty (zero size) when the file cannot be read.
Image LoadPng(const std::filesystem::path& path, int channels);

// One frame of the trace: "frame N scene NAME [next NAME] key value..." where pos, vel and the
// title's spawn take three words, enemystates one per enemy (as many as enemies gives), and
// every other key one (a number, a 0/1 flag or a name such as the overlay's).
struct TraceFrame {
    int frame = 0;
    std::string scene;
    std::string next;
    std::map<std::string, std::vector<std::string>> words;

    bool Has(const std::string& key) const { return words.count(key) != 0; }
    // The key's i-th word; empty when the frame has none.
    std::string Word(const std::string& key, size_t i = 0) const
    {
        auto it = words.find(key);
        return it != words.end() && i < it->second.size() ? it->second[i] : std::string();
    }
    // The key's i-th word as a number ("inf" and "nan" as the trace writes them); NaN when the
    // frame has no such word.
    float Get(const std::string& key, size_t i = 0) const
    {
        const std::string word = Word(key, i);
        return word.empty() ? NAN : std::strtof(word.c_str(), nullptr);
    }
    bool Flag(const std::string& key) const { return Word(key) == "1"; }
};

// Frames by number; empty when the file cannot be read.
std::map<int, TraceFrame> ReadTrace(const std::filesystem::path& path);

// Runs the runner in the build folder (it reads Data/ from its working folder) with these
// arguments, each quoted; its standard error goes to errorFile when one is given. The exit
// status, or -1 when it did not exit normally.
int RunRunner(const std::vector<std::string>& args, const std::filesystem::path& errorFile = {});

// A runner script kept beside the end-to-end tests (tests/e2e/NAME.script).
std::filesystem::path E2eScript(const std::string& name);

// A test suite over one run of the runner, made once for all its tests in a scratch folder of
// its own: the suite's SetUpTestSuite opens the folder (and may write a script there), then runs.
class RunnerSuite : public ::testing::Test {
protected:
    static void OpenFolder(const std::string& tag) { s_dir = std::make_unique<TempDir>(tag); }

    // The runner with these arguments, its trace written to the folder and a screenshot taken
    // of each frame named; keeps its exit status and the trace.
    static void Run(std::vector<std::string> args, const std::vector<int>& shots = {})
    {
        args.insert(args.end(), {"--trace", (*s_dir / "trace.txt").string()});
        for (int frame : shots) {
            args.insert(args.end(), {"--shot", std::to_string(frame) + ":" + Shot(frame).string()});
        }
        s_status = RunRunner(args);
        s_trace = ReadTrace(*s_dir / "trace.txt");
    }

    static void TearDownTestSuite() { s_dir.reset(); }

    static std::filesystem::path Shot(int frame) { return *s_dir / ("frame" + std::to_string(frame) + ".png"); }

    inline static std::unique_ptr<TempDir> s_dir;
    inline static int s_status = -1;
    inline static std::map<int, TraceFrame> s_trace;
};

}  // namespace qmtest
