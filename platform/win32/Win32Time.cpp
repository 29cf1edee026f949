// The millisecond clock, sleeping (both switchable to a virtual clock for scripted runs), the
// thread's last error and COM initialisation.
#include <time.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <sched.h>

#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

// While this is set, timeGetTime reads g_virtualMs and Sleep adds to it without waiting.
std::atomic<bool> g_isVirtualClock {false};
std::atomic<DWORD> g_virtualMs {0};

// The mutex and the hook live on the heap and are not freed, so a Sleep during process exit still
// finds both.
std::mutex& SleepHookMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::function<void(DWORD)>& SleepHook()
{
    static auto* hook = new std::function<void(DWORD)>;
    return *hook;
}

thread_local DWORD t_lastError = 0;

}  // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD errorCode)
{
    t_lastError = errorCode;
}

DWORD timeGetTime()
{
    if (g_isVirtualClock.load())
    {
        return g_virtualMs.load();
    }
    timespec now {};
    // For example 4294967 s and 296000000 ns give 4294967296 ms, which the cast to 32 bits turns
    // into 0.
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds since boot, wrapping at 2^32 like the Windows clock.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

MMRESULT timeBeginPeriod(UINT period)
{
    // The Linux clock and nanosleep already work at 1 ms or better.
    return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period)
{
    return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

void Sleep(DWORD milliseconds)
{
    std::function<void(DWORD)> hook;
    {
        // The hook is copied under the lock and called after it is released, so a hook may install
        // another one without deadlocking.
        std::lock_guard<std::mutex> lock(SleepHookMutex());
        hook = SleepHook();
    }
    if (hook)
    {
        hook(milliseconds);
    }
    if (g_isVirtualClock.load())
    {
        g_virtualMs.fetch_add(milliseconds);
        return;
    }
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    timespec rest {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time left back into rest, so a signal does not shorten the sleep.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR)
    {
    }
}

void Win32ScriptUseVirtualClock(bool isOn, DWORD startMs)
{
    // The start time is stored before the flag, so a thread that sees the clock switched on does
    // not read the earlier count.
    g_virtualMs.store(startMs);
    g_isVirtualClock.store(isOn);
}

bool Win32ScriptIsVirtualClock()
{
    return g_isVirtualClock.load();
}

void Win32ScriptAdvanceClock(DWORD ms)
{
    g_virtualMs.fetch_add(ms);
}

void Win32ScriptOnSleep(std::function<void(DWORD ms)> hook)
{
    std::lock_guard<std::mutex> lock(SleepHookMutex());
    SleepHook() = std::move(hook);
}

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit)
{
    return S_OK;
}

void CoUninitialize()
{
}
