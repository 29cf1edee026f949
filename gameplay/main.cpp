// The Linux entry point hands over to WinMain; no command line is read.
#include "win32/Win32.h"

int main()
{
    char noCommandLine[] = "";
    return WinMain(GetModuleHandleW(nullptr), nullptr, noCommandLine, SW_SHOWDEFAULT);
}
