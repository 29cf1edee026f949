// When the window opens but the device cannot be made, start-up shows the device's own text in
// an error box owned by the game window and stops before the shader and audio managers.
#include <gtest/gtest.h>

#include <string>

#include "Application.h"
#include "MessageBoxRecorder.h"
#include "TzAudioManager.h"
#include "TzDirect3D.h"
#include "win32/Win32.h"

namespace {

TEST(ApplicationInit, Direct3DFailureShowsTheDeviceTextInAnErrorBoxOwnedByTheWindow)
{
    MessageBoxRecorder box;
    // The window opens at a width of 0 (one pixel on screen), but no depth buffer can be 0 wide.
    Application& app = Application::GetInstance();
    EXPECT_FALSE(app.Init(0, 720));

    EXPECT_EQ(box.boxes, 1);
    ASSERT_NE(app.m_window.m_hWnd, nullptr);
    EXPECT_EQ(box.owner, app.m_window.m_hWnd);
    EXPECT_EQ(box.caption, "Direct3D\xE5\x88\x9D\xE6\x9C\x9F\xE5\x8C\x96\xE5\xA4\xB1\xE6\x95\x97");  // Direct3D初期化失敗
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(box.text.empty());
    // The text is the one Init wrote, converted from the code page.
    std::string expected;
    EXPECT_FALSE(TzDirect3D::GetInstance().Init(app.m_window.m_hWnd, 0, 720, false, expected));
    wchar_t wide[128] = {};
    ASSERT_GT(MultiByteToWideChar(932, 0, expected.c_str(), -1, wide, 128), 0);
    char utf8[256] = {};
    ASSERT_GT(WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof(utf8), nullptr, nullptr), 0);
    EXPECT_EQ(box.text, utf8);

    // Nothing after the device was started, and the device kept nothing half-made.
    EXPECT_EQ(TzDirect3D::GetInstance().m_pDevice, nullptr);
    EXPECT_EQ(TzDirect3D::GetInstance().m_pGISwapChain, nullptr);
    EXPECT_FALSE(TzAudioManager::GetInstance().m_engine);
    // The window stays until the application's exit-time destruction.
    EXPECT_TRUE(IsWindow(app.m_window.m_hWnd));
}

}  // namespace
