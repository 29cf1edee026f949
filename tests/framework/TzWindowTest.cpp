// The game window: exact client size, the Escape and close paths, the wheel value, Release,
// and the code-page conversion. Needs a display.
#include <gtest/gtest.h>

#include <string>

#include "TzWindow.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"
#include "win32/Win32Sdl.h"

namespace {

// Each window registers its own class: a class name can be registered once per process.
std::string NextClassName()
{
    // The counter lives as long as the process, so numbering runs on across tests: TzWindowTest1,
    // TzWindowTest2 and so on.
    static int count = 0;
    return "TzWindowTest" + std::to_string(++count);
}

// Each test gets a fresh window that is already open and pumped once. m_hWnd keeps a copy of the
// handle because the window clears its own on destruction, and tests still need the old value to
// ask whether it is gone.
class TzWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(1280, 720, "Quellmark\x81\x79Ver.1.02\x81\x7A", NextClassName()));
        ASSERT_NE(m_window.m_hWnd, nullptr);
        m_hWnd = m_window.m_hWnd;
        // Takes what creation may have queued, so a test's first pump sees only what that test
        // pushed.
        ASSERT_TRUE(m_window.ProcessMessage());
    }

    void TearDown() override
    {
        m_window.Release();
        // Take the WM_QUIT the destruction posted, so the next window starts with an empty queue.
        MSG msg {};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        // Tests push key-downs without a matching key-up; a key left held would carry over into
        // the next test.
        Win32ScriptReleaseAllKeys();
    }

    TzWindow m_window;
    HWND m_hWnd = nullptr;
};

TEST_F(TzWindowTest, ClientAreaIsExactlyTheSizeAskedForAtTheOrigin)
{
    RECT client {};
    ASSERT_TRUE(GetClientRect(m_hWnd, &client));
    EXPECT_EQ(client.right - client.left, 1280);
    EXPECT_EQ(client.bottom - client.top, 720);
    RECT window {};
    ASSERT_TRUE(GetWindowRect(m_hWnd, &window));
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
    int width = 0;
    int height = 0;
    // The drawable is measured in pixels and can differ from the window size on a scaled display,
    // so it is checked separately.
    SDL_GL_GetDrawableSize(Win32GetSdlWindow(m_hWnd), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_TRUE(IsWindowVisible(m_hWnd));
}

TEST_F(TzWindowTest, TitleIsTheCodePageTextConverted)
{
    // SDL titles are UTF-8: the code page pair 81 79 becomes U+3010 (E3 80 90), and 81 7A becomes
    // U+3011 (E3 80 91).
    EXPECT_STREQ(SDL_GetWindowTitle(Win32GetSdlWindow(m_hWnd)), "Quellmark\xE3\x80\x90Ver.1.02\xE3\x80\x91");
}

TEST_F(TzWindowTest, WindowCarriesItsInstanceProperty)
{
    EXPECT_EQ(GetPropW(m_hWnd, L"GameWindowInstance"), &m_window);
}

TEST_F(TzWindowTest, EmptyQueuePumpsTrue)
{
    EXPECT_TRUE(m_window.ProcessMessage());
    EXPECT_EQ(m_window.m_hWnd, m_hWnd);
}

TEST_F(TzWindowTest, EscapeDestroysTheWindowAndTheNextPeekTakesQuit)
{
    Win32ScriptPushKeyDown(m_hWnd, VK_ESCAPE);
    // WM_QUIT is posted while Escape is handled, so the same pump ends on it.
    EXPECT_FALSE(m_window.ProcessMessage());
    EXPECT_EQ(m_window.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_EQ(GetPropW(m_hWnd, L"GameWindowInstance"), nullptr);
    // The failed pump already took WM_QUIT, so this one finds none and returns true although the
    // window is gone: the result reports a quit, not whether a window exists.
    EXPECT_TRUE(m_window.ProcessMessage());
}

TEST_F(TzWindowTest, CloseRequestTakesTheSamePath)
{
    Win32ScriptPushClose(m_hWnd);
    const bool result = m_window.ProcessMessage();
    EXPECT_FALSE(result);
    EXPECT_EQ(m_window.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(m_hWnd));
    // A second close after the handle was cleared does nothing.
    EXPECT_EQ(TzWindow::WindowProcedure(m_hWnd, WM_CLOSE, 0, 0), 0);
}

TEST_F(TzWindowTest, QuitStopsThePumpAndLeavesLaterInputQueued)
{
    PostQuitMessage(0);
    Win32ScriptPushKeyDown(m_hWnd, 'W');
    // The pump returns as soon as it takes the quit, leaving the key press behind it for the peek
    // below.
    EXPECT_FALSE(m_window.ProcessMessage());
    MSG msg {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('W'));
}

TEST_F(TzWindowTest, OtherKeysChangeNothing)
{
    Win32ScriptPushKeyDown(m_hWnd, 'W');
    Win32ScriptPushKeyDown(m_hWnd, VK_SPACE);
    EXPECT_TRUE(m_window.ProcessMessage());
    EXPECT_EQ(m_window.m_hWnd, m_hWnd);
    EXPECT_TRUE(IsWindow(m_hWnd));
    EXPECT_EQ(TzWindow::WindowProcedure(m_hWnd, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_TRUE(IsWindow(m_hWnd));
}

TEST_F(TzWindowTest, WheelKeepsTheLastNotchOfAPumpAndResets)
{
    Win32ScriptPushWheel(m_hWnd, 1);
    Win32ScriptPushWheel(m_hWnd, 1);
    EXPECT_TRUE(m_window.ProcessMessage());
    // One notch is 120. Two in the same pump give 120, not 240, because the later value replaces
    // the earlier.
    EXPECT_EQ(m_window.m_mouseWheelVal, 120);
    Win32ScriptPushWheel(m_hWnd, 1);
    Win32ScriptPushWheel(m_hWnd, -1);
    EXPECT_TRUE(m_window.ProcessMessage());
    // Up then down leaves -120 rather than a sum of 0.
    EXPECT_EQ(m_window.m_mouseWheelVal, -120);
    EXPECT_TRUE(m_window.ProcessMessage());
    EXPECT_EQ(m_window.m_mouseWheelVal, 0);
}

TEST_F(TzWindowTest, ReleaseTwiceIsHarmless)
{
    m_window.Release();
    EXPECT_EQ(m_window.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(m_hWnd));
    m_window.Release();
    EXPECT_EQ(m_window.m_hWnd, nullptr);
    // False here comes from the WM_QUIT that the first Release left in the queue.
    EXPECT_FALSE(m_window.ProcessMessage());
}

TEST(TzWindowCreate, SecondCreateWithTheSameClassFails)
{
    TzWindow first;
    ASSERT_TRUE(first.Create(320, 200, "first", "SameClass"));
    TzWindow second;
    // The first window still holds the class name, so registration fails and no handle is stored.
    EXPECT_FALSE(second.Create(320, 200, "second", "SameClass"));
    EXPECT_EQ(second.m_hWnd, nullptr);
    first.Release();
    MSG msg {};
    // Empties the queue of the quit from Release, which would otherwise end the first pump of a
    // later test.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

TEST(TzConvertToWide, CodePage932)
{
    EXPECT_EQ(TzConvertToWide("", 932), std::wstring());
    const std::wstring error = TzConvertToWide("\x83\x47\x83\x89\x81\x5B", 932);  // エラー
    // Six bytes make three characters: 83 47, 83 89 and 81 5B are lead and trail pairs. The last
    // trail byte equals ASCII '[', so converting byte by byte would go wrong.
    ASSERT_EQ(error.size(), 3u);
    EXPECT_EQ(static_cast<unsigned>(error[0]), 0x30A8u);
    EXPECT_EQ(static_cast<unsigned>(error[1]), 0x30E9u);
    EXPECT_EQ(static_cast<unsigned>(error[2]), 0x30FCu);
    EXPECT_EQ(TzConvertToWide("Data/Sound/a.wav", 932), L"Data/Sound/a.wav");
    // Bytes after an embedded zero are converted too; an invalid byte becomes the default character.
    const std::wstring mixed = TzConvertToWide(std::string("a\0\xFF", 3), 932);
    // The explicit length of 3 carries the zero and the byte after it into the string; a plain
    // literal would stop at "a".
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[1], L'\0');
    // U+30FB is the default character of code page 932.
    EXPECT_EQ(static_cast<unsigned>(mixed[2]), 0x30FBu);
}

}  // namespace
