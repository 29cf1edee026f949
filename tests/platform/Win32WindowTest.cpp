// Windows, the thread's queue and input, tested as the Windows calls behave. Needs a display.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "win32/Win32.h"
#include "win32/Win32Script.h"
#include "win32/Win32Sdl.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

// One message as the window procedure received it. lParam is kept as a plain value, so anything it
// points to has to be read while the call is running, as RecordingProc does for WM_CREATE.
struct Seen
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Global because a window procedure is a plain callback with no test object to write to. SetUp
// empties it after the creation and show messages, so a test in the fixture sees just what it
// caused.
std::vector<Seen> g_seen;
// Answer to WM_CREATE: 0 lets the window be created, -1 refuses it. SetUp puts it back to 0 before
// creating its window, so a refusal doesn't carry over to the next test.
LRESULT g_createResult = 0;
void* g_createParam = nullptr;

// Records before handling, so messages sent from inside DefWindowProcW are listed after the one
// that caused them: WM_CLOSE, then WM_DESTROY and WM_NCDESTROY.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back({message, wParam, lParam});
    if (message == WM_CREATE)
    {
        g_createParam = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        // Not passed on to DefWindowProcW, so that g_createResult alone decides whether creation
        // goes on.
        return g_createResult;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

// Just the message numbers in order of arrival, so one comparison catches a missing, extra or
// misplaced message.
std::vector<UINT> Messages()
{
    std::vector<UINT> messages;
    for (const Seen& seen : g_seen)
    {
        messages.push_back(seen.message);
    }
    return messages;
}

// Pumps until the queue is empty, dispatching; returns what was taken (WM_QUIT included).
std::vector<MSG> Pump()
{
    std::vector<MSG> taken;
    MSG msg {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        taken.push_back(msg);
        // WM_QUIT belongs to no window and isn't dispatched. The loop stops here, so anything
        // queued after it waits for the next Pump.
        if (msg.message == WM_QUIT)
        {
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return taken;
}

class Win32Window : public ::testing::Test
{
protected:
    // Once for the whole suite: a class name can be registered just once, while SetUp runs before
    // each test.
    static void SetUpTestSuite()
    {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Recording";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
    }

    void SetUp() override
    {
        g_seen.clear();
        g_createResult = 0;
        int marker = 0;
        m_hWnd = CreateWindowExW(0, L"Recording", L"test", WS_CAPTION | WS_SYSMENU, 0, 0, 320, 200, nullptr,
            nullptr, GetModuleHandleW(nullptr), &marker);
        ASSERT_NE(m_hWnd, nullptr);
        ShowWindow(m_hWnd, SW_SHOW);
        Pump();
        // A WM_QUIT left by an earlier test's window.
        Pump();
        // Has to come after the pumps, since creating and showing the window also reach
        // RecordingProc.
        g_seen.clear();
    }

    // The test may have destroyed the window already. Keys and the pinned active window outlive
    // it, so they are reset by hand; the keys come after the pump, when queued presses have been
    // taken.
    void TearDown() override
    {
        if (IsWindow(m_hWnd))
        {
            DestroyWindow(m_hWnd);
        }
        Pump();
        Win32ScriptReleaseAllKeys();
        Win32ScriptUnpinActiveWindow();
    }

    HWND m_hWnd = nullptr;
};

TEST(Win32Class, RegisteringAClassTwiceFails)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = L"Twice";
    EXPECT_NE(RegisterClassExW(&windowClass), 0);
    // Class names compare without regard to case, so this is the same class as L"Twice".
    windowClass.lpszClassName = L"TWICE";
    EXPECT_EQ(RegisterClassExW(&windowClass), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Win32Window, CreationSendsNcCreateThenCreateWithTheParameter)
{
    g_seen.clear();
    int marker = 0;
    HWND hWnd = CreateWindowExW(0, L"Recording", L"second", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, &marker);
    ASSERT_NE(hWnd, nullptr);
    // No Pump is needed before this check: creation and destruction messages are sent straight to
    // the procedure and have arrived when the call returns.
    EXPECT_EQ(Messages(), (std::vector<UINT> {WM_NCCREATE, WM_CREATE}));
    EXPECT_EQ(g_createParam, &marker);
    EXPECT_NE(hWnd, m_hWnd);
    g_seen.clear();
    EXPECT_TRUE(DestroyWindow(hWnd));
    EXPECT_EQ(Messages(), (std::vector<UINT> {WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(hWnd));
    // A handle that has been destroyed is refused rather than reused, and looking it up gives null
    // just as a null handle does.
    EXPECT_FALSE(DestroyWindow(hWnd));
    EXPECT_EQ(Win32GetSdlWindow(hWnd), nullptr);
    EXPECT_EQ(Win32GetSdlWindow(nullptr), nullptr);
}

TEST_F(Win32Window, CreateRefusedByTheProcedureGivesNoWindow)
{
    g_createResult = -1;
    g_seen.clear();
    HWND hWnd = CreateWindowExW(0, L"Recording", L"refused", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(hWnd, nullptr);
    // The procedure has seen WM_NCCREATE by the time it refuses, so it also gets the two
    // destruction messages and can free what it set up.
    EXPECT_EQ(Messages(), (std::vector<UINT> {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(Win32Window, ClientSizeAndFrameFixUp)
{
    RECT window {};
    RECT client {};
    ASSERT_TRUE(GetWindowRect(m_hWnd, &window));
    ASSERT_TRUE(GetClientRect(m_hWnd, &client));
    // With left and top at 0, right and bottom are the client width and height, which the frame
    // calculation below relies on.
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    // What MoveWindow adds for the frame is what the two rectangles differ by.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    // MoveWindow takes the outer size. With a frame of 6 by 28, for example, it is asked for 646
    // by 388 to leave a client area of 640 by 360.
    ASSERT_TRUE(MoveWindow(m_hWnd, window.left, window.top, 640 + frameWidth, 360 + frameHeight, TRUE));
    ASSERT_TRUE(GetClientRect(m_hWnd, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 360);
    int width = 0;
    int height = 0;
    // SDL's window size is the client area without the frame, so it must agree with GetClientRect.
    SDL_GetWindowSize(Win32GetSdlWindow(m_hWnd), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
}

TEST_F(Win32Window, Properties)
{
    int value = 0;
    EXPECT_EQ(GetPropW(m_hWnd, L"Name"), nullptr);
    EXPECT_TRUE(SetPropW(m_hWnd, L"Name", &value));
    EXPECT_EQ(GetPropW(m_hWnd, L"Name"), &value);
    EXPECT_EQ(GetPropW(m_hWnd, L"Other"), nullptr);
    EXPECT_EQ(RemovePropW(m_hWnd, L"Name"), &value);
    EXPECT_EQ(GetPropW(m_hWnd, L"Name"), nullptr);
}

TEST_F(Win32Window, EmptyQueuePeeksNothing)
{
    MSG msg {};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Window, PostedMessagesComeBeforeQuitAndTheRestStaysQueued)
{
    PostMessageW(m_hWnd, WM_USER, 1, 0);
    // Quitting takes no place among the posted messages: WM_QUIT is handed out once they are gone,
    // so the WM_USER posted after this call still comes first.
    PostQuitMessage(3);
    PostMessageW(m_hWnd, WM_USER, 2, 0);
    MSG msg {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // PM_NOREMOVE leaves WM_QUIT pending, so the next peek finds it again and the one after that
    // finds nothing.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Window, CloseRequestBecomesDestroyThroughDefWindowProc)
{
    Win32ScriptPushClose(m_hWnd);
    Pump();
    EXPECT_EQ(Messages(), (std::vector<UINT> {WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(m_hWnd));
}

TEST_F(Win32Window, AltF4BecomesAClose)
{
    // Neither key is released here, so Alt is still down when F4 arrives; TearDown lets go of
    // both.
    Win32ScriptPushKeyDown(m_hWnd, VK_MENU);
    Win32ScriptPushKeyDown(m_hWnd, VK_F4);
    Pump();
    EXPECT_FALSE(IsWindow(m_hWnd));
}

TEST_F(Win32Window, KeysBecomeKeyMessagesWithVirtualKeyCodes)
{
    Win32ScriptPushKeyDown(m_hWnd, 'W');
    Win32ScriptPushKeyDown(m_hWnd, VK_ESCAPE);
    Win32ScriptPushKeyDown(m_hWnd, VK_SPACE);
    Pump();
    std::vector<WPARAM> keys;
    for (const Seen& seen : g_seen)
    {
        // Other messages may stand between the key presses, so they are filtered out before the
        // order is compared.
        if (seen.message == WM_KEYDOWN)
        {
            keys.push_back(seen.wParam);
        }
    }
    // Letters use their upper-case ASCII code as virtual key code: 'W' is 0x57.
    EXPECT_EQ(keys, (std::vector<WPARAM> {0x57, 27, 0x20}));
    EXPECT_TRUE(GetAsyncKeyState('W') & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState('S') & 0x8000);
    Win32ScriptPushKeyUp(m_hWnd, 'W');
    Pump();
    EXPECT_FALSE(GetAsyncKeyState('W') & 0x8000);
    EXPECT_EQ(g_seen.back().message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(Win32Window, ScriptedKeyStateIsWhatGetAsyncKeyStateSees)
{
    // Sets the state directly: unlike a pushed key event, it shows without a Pump.
    Win32ScriptSetKey(VK_LBUTTON, true);
    Win32ScriptSetKey(VK_LSHIFT, true);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0x8000);
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
    // Only the left shift key was set; VK_SHIFT reads down when either side is.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000);
    // The result is a signed 16-bit value, so bit 0x8000 makes it negative and callers may test
    // for less than zero.
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    Win32ScriptSetKey(VK_LBUTTON, false);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
}

TEST_F(Win32Window, WheelNotchesCarry120InTheHighWord)
{
    Win32ScriptPushWheel(m_hWnd, 1);
    Win32ScriptPushWheel(m_hWnd, -1);
    Pump();
    std::vector<int> deltas;
    for (const Seen& seen : g_seen)
    {
        if (seen.message == WM_MOUSEWHEEL)
        {
            deltas.push_back(GET_WHEEL_DELTA_WPARAM(seen.wParam));
        }
    }
    // The delta is signed. A notch of -1 stores 0xFF88 in the high word, which has to be read as a
    // 16-bit signed number to give -120 and not 65416.
    EXPECT_EQ(deltas, (std::vector<int> {120, -120}));
}

TEST_F(Win32Window, CursorPositionIsScreenCoordinates)
{
    POINT centre {160, 100};
    ASSERT_TRUE(ClientToScreen(m_hWnd, &centre));
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(Win32GetSdlWindow(m_hWnd), &x, &y);
    EXPECT_EQ(centre.x, 160 + x);
    EXPECT_EQ(centre.y, 100 + y);
    ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
    Win32ScriptMoveMouse(7, -3);
    POINT cursor {};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, centre.x + 7);
    EXPECT_EQ(cursor.y, centre.y - 3);

    // Moves far past any screen stop at the layer's limit, however many there are.
    for (int i = 0; i < 3; ++i)
    {
        Win32ScriptMoveMouse(INT_MAX, INT_MIN);
    }
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, kScriptCursorLimit);
    EXPECT_EQ(cursor.y, -kScriptCursorLimit);
    // A small move back shows at once, so the stored position itself stops at the limit. If it
    // were only limited on reading, the cursor would still appear to be at the edge.
    Win32ScriptMoveMouse(-5, 5);
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, kScriptCursorLimit - 5);
    EXPECT_EQ(cursor.y, -kScriptCursorLimit + 5);
}

// Until the X server has handled what was sent and the events it made are queued: a warp's own
// motion comes back from the server, and on a busy machine it would otherwise arrive after a
// motion pushed next.
void SyncWithServer(HWND hWnd)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the version is filled in first. With a video driver other
    // than X11 nothing is waited for.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(Win32GetSdlWindow(hWnd), &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
}

// Position and relative motion are given separately, so a test can make them disagree and see
// which one the cursor follows.
SDL_Event Motion(HWND hWnd, int x, int y, int dx, int dy)
{
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(Win32GetSdlWindow(hWnd));
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

TEST_F(Win32Window, CursorIsWherePointerIsAndTheHeldMouseIsConfined)
{
    POINT origin {0, 0};
    ClientToScreen(m_hWnd, &origin);
    // Pinned so that confinement doesn't depend on whether the window manager gives the window the
    // focus.
    Win32ScriptPinActiveWindow(m_hWnd);
    SDL_Window* sdl = Win32GetSdlWindow(m_hWnd);
    // Asked for; SDL takes the grab itself when the window has the focus.
    auto isConfined = [sdl] { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MOUSE_GRABBED) != 0; };

    // Shown cursor: the cursor is where the pointer is in the window.
    SDL_Event event = Motion(m_hWnd, 10, 20, 3, 3);
    SDL_PushEvent(&event);
    Pump();
    POINT cursor {};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, origin.x + 10);
    EXPECT_EQ(cursor.y, origin.y + 20);
    EXPECT_FALSE(isConfined());

    // Hidden in the active window: the game holds the mouse. The pointer is confined to the
    // window, not made relative, and the cursor still follows its place, not its motion.
    ShowCursor(FALSE);
    EXPECT_TRUE(isConfined());
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    SetCursorPos(origin.x + 160, origin.y + 100);
    SyncWithServer(m_hWnd);
    Pump();
    // From 160, 100 the place moves by 5, -2 while the motion claims 50, -20. A cursor that
    // followed the motion would end at 210, 80 instead of 165, 98.
    event = Motion(m_hWnd, 165, 98, 50, -20);
    SDL_PushEvent(&event);
    Pump();
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, origin.x + 165);
    EXPECT_EQ(cursor.y, origin.y + 98);

    // A scripted pointer: real motion is not followed and nothing is confined.
    Win32ScriptUseScriptedPointer(true);
    EXPECT_FALSE(isConfined());
    event = Motion(m_hWnd, 30, 40, -135, -58);
    SDL_PushEvent(&event);
    Pump();
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, origin.x + 165);
    EXPECT_EQ(cursor.y, origin.y + 98);
    Win32ScriptUseScriptedPointer(false);
    // The cursor is still hidden and the window still pinned, so real input confines the mouse
    // again with no further call.
    EXPECT_TRUE(isConfined());

    // No active window: the mouse is let go.
    Win32ScriptPinActiveWindow(nullptr);
    EXPECT_FALSE(isConfined());
    // Brings the display counter back to 0. TearDown doesn't, and ShowCursorKeepsADisplayCounter
    // expects its first hide to return -1.
    ShowCursor(TRUE);
}

void PushButton(HWND hWnd, Uint8 button, bool isDown)
{
    SDL_Event event {};
    event.type = isDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(Win32GetSdlWindow(hWnd));
    event.button.button = button;
    event.button.state = isDown ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Looks at the down bit alone. Each call also counts as a poll, which decides how long a short
// press keeps reading down.
bool IsDown(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// A press and release that arrive in one pump read down until the first pump after a poll, for
// keys and buttons alike: every poll of the frame sees it, and so does a poll after a pump in
// which nothing polled.
TEST_F(Win32Window, PressBetweenTwoPollsReadsDownForOneFrame)
{
    struct Input
    {
        int virtualKey;
        Uint8 button;  // 0 for a key
    };
    for (const Input& input : {Input {VK_SPACE, 0}, Input {'W', 0}, Input {VK_LBUTTON, SDL_BUTTON_LEFT},
             Input {VK_RBUTTON, SDL_BUTTON_RIGHT}})
    {
        auto press = [&](bool isDown) {
            if (input.button != 0)
            {
                PushButton(m_hWnd, input.button, isDown);
            }
            else if (isDown)
            {
                Win32ScriptPushKeyDown(m_hWnd, input.virtualKey);
            }
            else
            {
                Win32ScriptPushKeyUp(m_hWnd, input.virtualKey);
            }
        };
        // Names the key in a failure, since the same checks run for each input.
        SCOPED_TRACE(input.virtualKey);
        press(true);
        press(false);
        Pump();
        EXPECT_TRUE(IsDown(input.virtualKey));
        EXPECT_TRUE(IsDown(input.virtualKey));
        // First pump after a poll, so the short press ends here.
        Pump();
        EXPECT_FALSE(IsDown(input.virtualKey));

        press(true);
        press(false);
        Pump();
        // Nothing has polled since the press, so this second pump must not lose it.
        Pump();
        EXPECT_TRUE(IsDown(input.virtualKey));
        Pump();
        EXPECT_FALSE(IsDown(input.virtualKey));

        // Held: down at every poll until released, then up at once.
        press(true);
        for (int frame = 0; frame < 3; ++frame)
        {
            Pump();
            EXPECT_TRUE(IsDown(input.virtualKey)) << "frame " << frame;
        }
        // The held key has been polled already, so its release isn't delayed by a frame.
        press(false);
        Pump();
        EXPECT_FALSE(IsDown(input.virtualKey));
    }
}

TEST_F(Win32Window, ShowCursorKeepsADisplayCounter)
{
    // The cursor shows while the counter is 0 or more, so two hides need two shows: -1, -2, -1, 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(Win32Window, ActiveWindowCanBePinned)
{
    Win32ScriptPinActiveWindow(m_hWnd);
    EXPECT_EQ(GetActiveWindow(), m_hWnd);
    // Pinning null means no window is active; unpinning goes back to the real focus, which the
    // test can't predict, so both outcomes are accepted below.
    Win32ScriptPinActiveWindow(nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    Win32ScriptUnpinActiveWindow();
    const HWND active = GetActiveWindow();
    EXPECT_TRUE(active == nullptr || active == m_hWnd);
}

TEST_F(Win32Window, MessagesOfADestroyedWindowAreDropped)
{
    PostMessageW(m_hWnd, WM_USER, 0, 0);
    DestroyWindow(m_hWnd);
    const std::vector<MSG> taken = Pump();
    for (const MSG& msg : taken)
    {
        EXPECT_NE(msg.message, static_cast<UINT>(WM_USER));
    }
    EXPECT_FALSE(PostMessageW(m_hWnd, WM_USER, 0, 0));
}

TEST_F(Win32Window, TitleIsConvertedToUtf8)
{
    const wchar_t title[] = {L'Q', static_cast<wchar_t>(0x3010), L'V', static_cast<wchar_t>(0x3011), 0};
    ASSERT_TRUE(SetWindowTextW(m_hWnd, title));
    // Each bracket becomes three UTF-8 bytes: 0x3010 is E3 80 90.
    EXPECT_STREQ(SDL_GetWindowTitle(Win32GetSdlWindow(m_hWnd)), "Q\xE3\x80\x90V\xE3\x80\x91");
}

}  // namespace
