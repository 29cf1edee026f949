// The whole program through WinMain on the virtual clock: the window it opens, Escape ending it
// with 0, the locale it leaves for numbers, and no word on standard error where Data/ is found.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Application.h"
#include "WavFile.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"
#include "win32/Win32Sdl.h"

namespace {

TEST(WinMain, OpensTheGameWindowAndEscapeEndsItWithZero)
{
    int frames = 0;
    std::string title;
    RECT client {};
    std::string boxes;
    Win32ScriptOnMessageBox([&](HWND, const std::string& text, const std::string& caption, UINT) {
        boxes += caption + ": " + text + "\n";
        return IDOK;
    });
    Win32ScriptUseVirtualClock(true, 5000);
    // Sleep comes once a frame, after the frame was drawn.
    Win32ScriptOnSleep([&](DWORD) {
        ++frames;
        const HWND hWnd = Application::GetInstance().m_window.m_hWnd;
        if (frames == 3 && hWnd != nullptr)
        {
            title = SDL_GetWindowTitle(Win32GetSdlWindow(hWnd));
            GetClientRect(hWnd, &client);
            Win32ScriptPushKeyDown(hWnd, VK_ESCAPE);
        }
    });

    // Started where a Data/ folder is (an empty one: the content itself does not matter here).
    qmtest::TempDir folder("winmain");
    std::filesystem::create_directory(folder / "Data");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    testing::internal::CaptureStderr();
    char noCommandLine[] = "";
    const int status = WinMain(GetModuleHandleW(nullptr), nullptr, noCommandLine, SW_SHOWDEFAULT);
    const std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(before);
    Win32ScriptOnSleep(nullptr);
    Win32ScriptOnMessageBox(nullptr);
    Win32ScriptUseVirtualClock(false);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(boxes, "");
    EXPECT_EQ(err.find("Data/"), std::string::npos) << err;
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(title, "Quellmark\xE3\x80\x90Ver.1.02\xE3\x80\x91");
    EXPECT_EQ(client.right, 1280);
    EXPECT_EQ(client.bottom, 720);
    EXPECT_EQ(Application::GetInstance().m_window.m_hWnd, nullptr);

    // Whatever "japanese" gave, numbers keep the decimal point.
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
    char number[16];
    std::snprintf(number, sizeof(number), "%.1f", 1.5);
    EXPECT_STREQ(number, "1.5");
}

}  // namespace
