// Start-up to the first presented frame, each run a fresh process as a new player's would be:
// the real program (WinMain: window, device, shaders, audio, the title and its first frame) up to
// the return of its first Present; beside it a plain GL program showing the same first frame
// (HandDrawnTitle.h). Run from a build folder (Data/ is relative) under a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" bench/bench_StartUp
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "HandDrawnTitle.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

extern char** environ;

namespace {

const char kGameChild[] = "--first-frame-of-the-game";
const char kHandChild[] = "--first-frame-by-hand";

// The game up to its first Present: the loop sleeps right after it (on the virtual clock it
// always does), and there the process ends at once.
int RunGame()
{
    const std::thread::id loopThread = std::this_thread::get_id();
    Win32ScriptUseVirtualClock(true, 0);
    Win32ScriptOnSleep([loopThread](DWORD) {
        if (std::this_thread::get_id() == loopThread)
            _exit(0);
    });
    WinMain(nullptr, nullptr, nullptr, 0);
    return 1;   // the loop ended without a frame
}

int RunByHand()
{
    auto* hand = new HandDrawnTitle();
    if (!hand->Init())
        return 1;
    hand->DrawFrame(3, 0.5f, true);
    _exit(0);
}

// One run of this program as child, timed from the spawn to its exit.
void RunChild(benchmark::State& state, const char* mode)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    for (auto _ : state) {
        char* argv[] = {self, const_cast<char*>(mode), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, self, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start a run");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("a run did not reach its first frame (run from the build folder)");
            return;
        }
    }
}

void BM_StartUpToFirstFrame(benchmark::State& state) { RunChild(state, kGameChild); }
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_StartUpToFirstFrameByHand(benchmark::State& state) { RunChild(state, kHandChild); }
BENCHMARK(BM_StartUpToFirstFrameByHand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    // The children inherit these: 8 rasteriser threads, no shader cache (a first start).
    setenv("LP_NUM_THREADS", "8", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    if (argc == 2 && std::strcmp(argv[1], kGameChild) == 0)
        return RunGame();
    if (argc == 2 && std::strcmp(argv[1], kHandChild) == 0)
        return RunByHand();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
