// The whole program through WinMain on the virtual clock: the window it opens, Escape ending it
// with 0, and the locale it leaves for numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "Application.h"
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

    char noCommandLine[] = "";
    const int status = WinMain(GetModuleHandleW(nullptr), nullptr, noCommandLine, SW_SHOWDEFAULT);
    Win32ScriptOnSleep(nullptr);
    Win32ScriptOnMessageBox(nullptr);
    Win32ScriptUseVirtualClock(false);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(boxes, "");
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
