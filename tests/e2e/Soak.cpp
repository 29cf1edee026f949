// A short soak: the whole game from tests/e2e/Course.script played three times over in one
// process (each playthrough ends back on the title), with the resident set sampled every 1000
// frames. Memory may grow while the first runs fill the caches; after that it must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

// One playthrough of the script, title to title.
constexpr int kLoop = 2140;
constexpr int kFrames = 3 * kLoop;
// By then the second playthrough is under way: every model, texture and sound has been loaded.
constexpr int kWarmUpEnd = 3000;
// Allocator slack between samples taken at different moments of a run.
constexpr long kSlackKb = 8 * 1024;

TEST(Soak, ThreePlaythroughsInOneProcessGrowNoMemoryAfterWarmUp)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own bookkeeping grows; the release build measures memory";
#endif
    const qmtest::TempDir dir("soak");
    const std::filesystem::path memory = dir / "memory.txt";
    ASSERT_EQ(qmtest::RunRunner({"--script", qmtest::E2eScript("Course").string(), "--loop", std::to_string(kLoop),
                                 "--frames", std::to_string(kFrames), "--memory", memory.string()}),
              0);

    // "frame N rss KB"
    std::map<int, long> rss;
    std::ifstream file(memory);
    std::string frameWord, rssWord;
    int frame = 0;
    long kb = 0;
    while (file >> frameWord >> frame >> rssWord >> kb) rss[frame] = kb;
    ASSERT_EQ(rss.size(), static_cast<size_t>(kFrames / 1000));

    long warmUp = 0;
    for (const auto& [f, value] : rss)
        if (f <= kWarmUpEnd) warmUp = std::max(warmUp, value);
    ASSERT_GT(warmUp, 0);
    for (const auto& [f, value] : rss)
        if (f > kWarmUpEnd) {
            EXPECT_LE(value, warmUp + kSlackKb) << "frame " << f << " against " << warmUp << " KB";
        }
}

}  // namespace
