// WinMain started from a folder without Data/: one line on standard error says where Data/ was
// looked for and where the build made it, and the game runs anyway (three frames here, then
// Escape). Started where Data/ is, nothing is said: ApplicationWinMainGL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Application.h"
#include "WavFile.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

TEST(WinMainDataFolder, OneLineSaysWhereDataWasLookedForAndWhereTheBuildMadeIt)
{
    qmtest::TempDir empty("no-data");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(empty.Path());
    int frames = 0;
    std::string boxes;
    Win32ScriptOnMessageBox([&](HWND, const std::string& text, const std::string& caption, UINT) {
        boxes += caption + ": " + text + "\n";
        return IDOK;
    });
    Win32ScriptUseVirtualClock(true, 5000);
    Win32ScriptOnSleep([&](DWORD) {
        if (++frames == 3)
            Win32ScriptPushKeyDown(Application::GetInstance().m_window.m_hWnd, VK_ESCAPE);
    });
    testing::internal::CaptureStderr();
    char noCommandLine[] = "";
    const int status = WinMain(GetModuleHandleW(nullptr), nullptr, noCommandLine, SW_SHOWDEFAULT);
    const std::string err = testing::internal::GetCapturedStderr();
    Win32ScriptOnSleep(nullptr);
    Win32ScriptUseVirtualClock(false);
    Win32ScriptOnMessageBox(nullptr);
    std::filesystem::current_path(before);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(boxes, "");
    const std::string line = "Quellmark: no Data/ folder in the working folder (" +
                             std::filesystem::canonical(empty.Path()).string() +
                             "), where the game reads its content: start it from its build folder, " QM_BINARY_DIR ".\n";
    // The first line, before anything the GL driver may say.
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), line);
}

}  // namespace
