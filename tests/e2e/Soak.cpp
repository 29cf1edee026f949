// A short soak: the whole game from tests/e2e/Course.script played four times over in one
// process (each playthrough ends back on the title). The runner reports each playthrough's
// floor: the least heap in use (the allocator's bytes handed out) and the least resident set
// over its frames. Memory may grow while the first playthroughs fill the caches; after that a
// playthrough's heap floor must not rise above the one before. A single sample against a peak
// would judge the allocator's and the driver's swing, which widens on a busy machine; the heap
// floors repeat to a few kilobytes, while a leak raises them by what it leaks each time.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

// One playthrough of the script, title to title.
constexpr int kLoop = 2140;
constexpr int kPlaythroughs = 4;
// The first loads every model, texture and sound; the second still makes a few one-time
// allocations of its own. Playthroughs after these are judged.
constexpr int kWarmUp = 2;
// Heap floors repeat to a few kilobytes; a leak of a quarter of a megabyte a playthrough
// already fails.
constexpr long kHeapSlackKb = 256;
// The resident set also holds what the allocator keeps cached for the driver's threads, whose
// share follows their timing: its floor stays put on an idle machine but rose 6 MB from one
// playthrough to the next under load. Judged only over all the playthroughs after warm-up, as a
// backstop for large leaks outside the allocator (the driver's own mappings).
constexpr long kRssSlackKb = 32 * 1024;

struct Floor {
    long rss = 0;
    long heap = 0;
};

// "loop K frame N rss KB heap KB minrss KB minheap KB", one line per playthrough; the lines
// "frame N rss KB heap KB" in between are every 1000 frames.
std::map<int, Floor> ReadFloors(const std::filesystem::path& path)
{
    std::map<int, Floor> floors;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string key;
        int loop = 0;
        if (!(words >> key >> loop) || key != "loop") {
            continue;
        }
        std::map<std::string, long> values;
        std::string name;
        long value = 0;
        while (words >> name >> value) {
            values[name] = value;
        }
        if (values.count("minrss") && values.count("minheap")) {
            floors[loop] = {values["minrss"], values["minheap"]};
        }
    }
    return floors;
}

TEST(Soak, FourPlaythroughsInOneProcessRaiseNoMemoryFloorAfterWarmUp)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own bookkeeping grows; the release build measures memory";
#endif
    const qmtest::TempDir dir("soak");
    const std::filesystem::path memory = dir / "memory.txt";
    ASSERT_EQ(qmtest::RunRunner({"--script", qmtest::E2eScript("Course").string(), "--loop", std::to_string(kLoop),
                                 "--frames", std::to_string(kPlaythroughs * kLoop), "--memory", memory.string()}),
              0);

    const std::map<int, Floor> floors = ReadFloors(memory);
    ASSERT_EQ(floors.size(), static_cast<size_t>(kPlaythroughs));
    for (const auto& [loop, floor] : floors) {
        std::cout << "playthrough " << loop << ": heap floor " << floor.heap << " KB, resident floor " << floor.rss
                  << " KB\n";
        ASSERT_GT(floor.heap, 0);
        ASSERT_GT(floor.rss, 0);
    }
    const Floor& base = floors.at(kWarmUp);
    for (int loop = kWarmUp + 1; loop <= kPlaythroughs; ++loop) {
        const Floor& before = floors.at(loop - 1);
        const Floor& now = floors.at(loop);
        EXPECT_LE(now.heap - before.heap, kHeapSlackKb) << "heap, playthrough " << loop << " against " << loop - 1;
    }
    // Several small rises add up to a trend too.
    const Floor& last = floors.at(kPlaythroughs);
    EXPECT_LE(last.heap - base.heap, kHeapSlackKb) << "heap, playthrough " << kPlaythroughs << " against " << kWarmUp;
    EXPECT_LE(last.rss - base.rss, kRssSlackKb) << "resident set, playthrough " << kPlaythroughs << " against "
                                                << kWarmUp;
}

}  // namespace
