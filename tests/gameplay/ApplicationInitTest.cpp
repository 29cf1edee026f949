// When the window cannot be created, start-up shows the ownerless box and goes no further.
#include <gtest/gtest.h>


#include "Application.h"
#include "MessageBoxRecorder.h"
#include "win32/Win32.h"

namespace {

LRESULT CALLBACK OtherProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

TEST(ApplicationInit, WindowFailureShowsTheBoxWithoutOwnerAndPlainOk)
{
    // The class name is taken already, so the game's window cannot be made.
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = OtherProcedure;
    windowClass.lpszClassName = L"Window";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);

    MessageBoxRecorder box;
    Application& app = Application::GetInstance();
    EXPECT_FALSE(app.Init(1280, 720));
    EXPECT_EQ(box.boxes, 1);
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, "\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6\xE4\xBD\x9C\xE6\x88\x90\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97");  // ウィンドウ作成に失敗
    EXPECT_EQ(box.caption, "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");  // エラー
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(app.m_window.m_hWnd, nullptr);

    // Execute returns at once: no loop runs without a window.
    app.Execute();
    EXPECT_EQ(box.boxes, 2);
}

}  // namespace
