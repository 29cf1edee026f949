// The millisecond clock and Sleep, real and virtual (the scripting seam).
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

// Checks that a virtual clock moves only when Sleep or the script advances it, and that the real
// one waits. The clock mode and the sleep hook are global to the process, so the fixture resets
// both after each of its tests; RealClock relies on that.
class VirtualClock : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A hook may capture locals of the test, which are gone by now, so it must not outlive the
        // test.
        Win32ScriptOnSleep(nullptr);
        Win32ScriptUseVirtualClock(false);
    }
};

TEST_F(VirtualClock, SleepAdvancesTimeWithoutSleeping)
{
    Win32ScriptUseVirtualClock(true, 1000);
    EXPECT_EQ(timeGetTime(), 1000u);
    const auto before = std::chrono::steady_clock::now();
    Sleep(60000);
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(timeGetTime(), 61000u);
    EXPECT_LT(waited, std::chrono::seconds(5));
    Win32ScriptAdvanceClock(5);
    EXPECT_EQ(timeGetTime(), 61005u);
}

TEST_F(VirtualClock, WrapsAroundLikeTheWindowsClock)
{
    // Eight short of 2^32: adding 16 wraps to 8, and the unsigned difference is still 16.
    Win32ScriptUseVirtualClock(true, 0xFFFFFFF8u);
    const DWORD start = timeGetTime();
    Sleep(16);
    EXPECT_EQ(timeGetTime(), 8u);
    EXPECT_EQ(timeGetTime() - start, 16u);
}

TEST_F(VirtualClock, SleepHookSeesEveryCall)
{
    std::vector<DWORD> slept;
    Win32ScriptOnSleep([&](DWORD ms) { slept.push_back(ms); });
    Win32ScriptUseVirtualClock(true, 0);
    Sleep(11);
    Sleep(0);
    // The hook must keep firing on the real clock as well.
    Win32ScriptUseVirtualClock(false);
    Sleep(1);
    EXPECT_EQ(slept, (std::vector<DWORD> {11, 0, 1}));
}

TEST(RealClock, SleepWaitsAtLeastTheTimeAsked)
{
    EXPECT_FALSE(Win32ScriptIsVirtualClock());
    EXPECT_EQ(timeBeginPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    const DWORD start = timeGetTime();
    const auto before = std::chrono::steady_clock::now();
    Sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
    EXPECT_GE(timeGetTime() - start, 19u);
}

TEST(Com, InitialisationSucceeds)
{
    EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    CoUninitialize();
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_FALSE(FAILED(S_FALSE));
}

}  // namespace
