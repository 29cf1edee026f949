// The Linux entry point hands over to WinMain; no command line is read. Without a display the
// window would open nowhere and the game run unseen until killed, so it refuses to start (the
// runner and the tests enter at WinMain and may run offscreen).
#include <cstdio>
#include <cstdlib>

#include "win32/Win32.h"

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

int main()
{
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    {
        // The same line as run.sh's.
        std::fputs("Quellmark needs a display to show its window: no X11 or Wayland display is set (DISPLAY).\n", stderr);
        return 1;
    }
    char noCommandLine[] = "";
    return WinMain(GetModuleHandleW(nullptr), nullptr, noCommandLine, SW_SHOWDEFAULT);
}
