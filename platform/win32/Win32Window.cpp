// Window classes, windows, the thread's message queue, key state, cursor and message boxes,
// over SDL2. SDL events become Windows messages in TranslateSdlEvent, the one place where the
// two meet.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Win32Internal.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"
#include "win32/Win32Sdl.h"

namespace {

// Filled by RegisterClassExW and stored in State::classes under the lowercased class name.
struct WindowClass
{
    // Taken from State::nextAtom. Zero is never handed out on success, since RegisterClassExW
    // returns it to report failure.
    ATOM atom = 0;
    // Copied into each Window at creation, so live windows keep their procedure after the class is
    // unregistered.
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
};

// One live window, stored in State::windows under the number its HWND carries. Map entries do not
// move, so a Window* stays valid while other windows are created, but not after its own entry is
// erased.
struct Window
{
    // Owned by this entry; DestroyWindow destroys it just before erasing the entry.
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    // Set by the first DestroyWindow, so that a nested call from a WM_DESTROY handler returns
    // FALSE instead of recursing.
    bool isDestroying = false;
    // Names are compared exactly, case included, unlike class names. The handles are only held:
    // erasing the window drops them without releasing what they refer to.
    std::map<std::wstring, HANDLE> props;
};

using MessageBoxHook = std::function<int(HWND, const std::string&, const std::string&, UINT)>;

// All mutable state of the layer, reached through S(). Nothing here takes a lock, so the functions
// that use it must not run on several threads at once.
struct State
{
    std::map<std::wstring, WindowClass> classes;
    ATOM nextAtom = 0xC000;
    std::map<uintptr_t, Window> windows;
    // Grows by 4 for each window (0x10, 0x14, 0x18) and is not wound back, so a stale HWND does
    // not come to name a newer window.
    uintptr_t nextId = 0x10;

    // Messages from PostMessageW and the characters made by TranslateMessage. PeekMessageW looks
    // here before it looks at input.
    std::deque<MSG> posted;
    // Messages translated from SDL events, in the order in which SDL delivered them.
    std::deque<MSG> input;
    // A flag and not a queued message: WM_QUIT is made up on demand, once no posted message
    // matches, and purging a window's messages cannot lose it.
    bool isQuitPending = false;
    int quitCode = 0;

    // Held state indexed by virtual key. SDL events set the left and right modifier keys, not the
    // generic ones; GetAsyncKeyState combines them.
    bool keys[256] = {};
    // Latched presses: set when a key goes from up to down, and kept after its release until
    // PumpSdl clears them.
    bool pressed[256] = {};
    // Set by GetAsyncKeyState and reset by PumpSdl; it tells the pump that the latched presses
    // have been seen.
    bool isPolledSincePump = false;

    // Cursor position in screen pixels. It is the answer of GetCursorPos and the point stamped on
    // every message.
    POINT cursor {0, 0};
    bool isCursorKnown = false;
    // The counter behind ShowCursor: the cursor is visible at 0 and above, hidden below.
    int cursorCount = 0;
    bool isMouseHeld = false;
    bool isPointerScripted = false;

    // Separate from pinnedActive because null is itself a valid pinned answer.
    bool isActivePinned = false;
    HWND pinnedActive = nullptr;

    MessageBoxHook messageBoxHook;
};

// Never destroyed: windows may still be released from other objects' exit-time destructors.
State& S()
{
    static State* state = new State;
    return *state;
}

uintptr_t IdOf(HWND hWnd)
{
    return reinterpret_cast<uintptr_t>(hWnd);
}

HWND HandleOf(uintptr_t id)
{
    return reinterpret_cast<HWND>(id);
}

// Looks a handle up without setting an error. The pointer dies with the window, and a window
// procedure may destroy the window, so look it up again after calling one.
Window* Find(HWND hWnd)
{
    auto it = S().windows.find(IdOf(hWnd));
    return it == S().windows.end() ? nullptr : &it->second;
}

// For the calls that must leave ERROR_INVALID_WINDOW_HANDLE behind when the handle is dead or
// unknown.
Window* FindOrFail(HWND hWnd)
{
    Window* window = Find(hWnd);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

// SDL never gives a window the ID 0, so an event that carries 0 finds no window here.
HWND FromSdlId(Uint32 windowId)
{
    for (const auto& [id, window] : S().windows)
    {
        if (SDL_GetWindowID(window.sdl) == windowId)
        {
            return HandleOf(id);
        }
    }
    return nullptr;
}

// Class names compare without regard to ASCII case, as on Windows. A name below 0x10000 is an atom.
bool IsAtom(LPCWSTR name)
{
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

// Folds only A to Z, so "MainWnd" and "MAINWND" both become "mainwnd", while other letters must
// match exactly. The name must be a real string, neither null nor an atom.
std::wstring ClassKey(LPCWSTR name)
{
    std::wstring key(name);
    for (wchar_t& c : key)
    {
        if (c >= L'A' && c <= L'Z')
        {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return key;
}

// Finds a class by name or by atom. The result points into State::classes and is dead once that
// class is unregistered.
WindowClass* FindClass(LPCWSTR name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    // Must come before ClassKey, which would read the small atom number as the address of a
    // string.
    if (IsAtom(name))
    {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        // The map is keyed by name, so an atom needs a walk over all classes.
        for (auto& [key, windowClass] : S().classes)
        {
            if (windowClass.atom == atom)
            {
                return &windowClass;
            }
        }
        return nullptr;
    }
    auto it = S().classes.find(ClassKey(name));
    return it == S().classes.end() ? nullptr : &it->second;
}

// Starts SDL video on first need, from window creation or from a scripted event. Calls that only
// query SDL test SDL_WasInit instead, so they do not start it.
bool EnsureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        return true;
    }
    // Closing the last window is a WM_CLOSE like any other, not a reason to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

// Frame thickness in pixels on each side, outside the client area.
struct Borders
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Lets MoveWindow and GetWindowRect convert between outer sizes, which Windows uses, and client
// sizes, which SDL uses.
Borders BordersOf(SDL_Window* sdl)
{
    Borders b;
    // Unknown (not shown yet, no window manager): no frame.
    if (SDL_GetWindowBordersSize(sdl, &b.top, &b.left, &b.bottom, &b.right) != 0)
    {
        b = {};
    }
    return b;
}

// Key and button state -------------------------------------------------------------------------

int VkFromKeycode(SDL_Keycode key)
{
    // SDL letter keycodes are the lowercase ASCII codes and virtual keys the uppercase ones, so
    // 'c' gives 'A' + 2 = 'C'. The ranges below work by offset in the same way.
    if (key >= SDLK_a && key <= SDLK_z)
    {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9)
    {
        return '0' + (key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12)
    {
        return VK_F1 + (key - SDLK_F1);
    }
    // SDL orders the keypad 1 to 9 and then 0, so 0 does not fit this offset and has its own case
    // below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
    {
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    }
    switch (key)
    {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    // Zero means no virtual key; TranslateKey then ignores the event.
    default: return 0;
    }
}

// Inverse of VkFromKeycode, used for scripted keys. Where two keycodes share a virtual key, the
// listed one wins: VK_RETURN gives the main Return key, not the keypad's.
SDL_Keycode KeycodeFromVk(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
    {
        return SDLK_a + (vk - 'A');
    }
    if (vk >= '0' && vk <= '9')
    {
        return SDLK_0 + (vk - '0');
    }
    if (vk >= VK_F1 && vk <= VK_F12)
    {
        return SDLK_F1 + (vk - VK_F1);
    }
    // VkFromKeycode returns only left or right modifiers, so the search below would never find the
    // generic ones; they stand for the left key.
    switch (vk)
    {
    case VK_SHIFT: return SDLK_LSHIFT;
    case VK_CONTROL: return SDLK_LCTRL;
    case VK_MENU: return SDLK_LALT;
    default: break;
    }
    // Searches the forward table, so that the pairs are written down once. A key added to the
    // switch in VkFromKeycode must be listed here too before a script can push it.
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_ESCAPE, SDLK_RETURN, SDLK_TAB, SDLK_BACKSPACE, SDLK_LSHIFT, SDLK_RSHIFT,
             SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_INSERT,
             SDLK_DELETE, SDLK_HOME, SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_PAUSE, SDLK_CAPSLOCK, SDLK_KP_0})
    {
        if (VkFromKeycode(key) == vk)
        {
            return key;
        }
    }
    return SDLK_UNKNOWN;
}

// The virtual key a key message carries: the generic one for shift, control and alt.
int MessageVk(int vk)
{
    switch (vk)
    {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
    }
}

// Zero means a button without a virtual key, for which no state is kept.
int VkFromButton(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return 0x05;
    case SDL_BUTTON_X2: return 0x06;
    default: return 0;
    }
}

// The range check lets callers pass any number; outside 0 to 255 a key reads as up.
bool IsHeld(int vk)
{
    return vk >= 0 && vk < 256 && S().keys[vk];
}

// A press that came and went between two polls (a tap, a click sent as one event) still counts:
// a key pressed since the last pump reads down from that pump until the first pump after the
// game next asks for key state, so every poll of one frame sees it and the next frame's don't.
bool IsDown(int vk)
{
    return IsHeld(vk) || (vk >= 0 && vk < 256 && S().pressed[vk]);
}

// Latches only the step from up to down, so auto-repeat of a held key does not count as a new
// press. A tap whose down and up arrive in one pump leaves keys false but pressed true, and the
// next poll still sees it. There is no range check: vk must be within 0 to 255, as the two mapping
// functions return it.
void SetHeld(int vk, bool isDown)
{
    if (isDown && !S().keys[vk])
    {
        S().pressed[vk] = true;
    }
    S().keys[vk] = isDown;
}

// Cursor ---------------------------------------------------------------------------------------

void EnsureCursorKnown()
{
    if (S().isCursorKnown)
    {
        return;
    }
    // Set before the query, so the real pointer is read at most once. From then on the cursor
    // changes only by motion, SetCursorPos or the script.
    S().isCursorKnown = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        S().cursor = {x, y};
    }
}

// Wayland lets no client put the pointer anywhere.
bool CanWarpPointer()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // With no driver chosen yet, the pointer counts as movable.
    return driver == nullptr || std::strcmp(driver, "wayland") != 0;
}

// The game holds the mouse while it hides the cursor and one of its windows is active: then
// the pointer is confined to that window. Not relative mode: the cursor is the real pointer's
// place, so pointers that report positions (tablets, touch, remote desktops) move it as mice do,
// and SetCursorPos puts the pointer itself back. Where the pointer cannot be put back, relative
// mode it is, and only motion moves the cursor.
void UpdateMouseHold()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return;
    }
    // Visibility depends on the counter alone, whether or not a window is active.
    SDL_ShowCursor(S().cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    const HWND active = GetActiveWindow();
    // Both inputs change outside this function, so whoever changes one calls it again: ShowCursor,
    // focus events, the pinning functions and DestroyWindow.
    const bool shouldHold = S().cursorCount < 0 && active != nullptr;
    if (shouldHold != S().isMouseHeld)
    {
        // Fixes the starting position before relative mode can begin, since that mode reports only
        // distances and never a place.
        EnsureCursorKnown();
        S().isMouseHeld = shouldHold;
    }
    const bool canWarp = CanWarpPointer();
    // A scripted pointer is never captured, and a pointer that can be warped is confined by the
    // grab below instead.
    const bool isRelative = shouldHold && !S().isPointerScripted && !canWarp;
    // Switches only on a real change, so repeated calls leave the current mode alone.
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != isRelative)
    {
        SDL_SetRelativeMouseMode(isRelative ? SDL_TRUE : SDL_FALSE);
    }
    for (const auto& [id, window] : S().windows)
    {
        // SDL takes the grab when the window has the focus, and gives it back when it loses it.
        const bool isConfined = shouldHold && !S().isPointerScripted && canWarp && HandleOf(id) == active;
        // Set on every window and not just the active one, so that the grab is dropped on a window
        // that was active before.
        SDL_SetWindowMouseGrab(window.sdl, isConfined ? SDL_TRUE : SDL_FALSE);
    }
}

// SDL's window position is that of the client area, without the frame. The rectangle, coordinate
// and motion code all rely on this.
POINT ClientOrigin(SDL_Window* sdl)
{
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    return {x, y};
}

// Messages -------------------------------------------------------------------------------------

MSG MakeMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message records the cursor and time of its creation, not of its retrieval. The cursor
    // must therefore be known first; the time comes from timeGetTime and so follows the virtual
    // clock when that is on.
    EnsureCursorKnown();
    MSG msg {};
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    msg.pt = S().cursor;
    return msg;
}

// Drops events whose SDL window is not one of this layer's, for example one destroyed while its
// event was still waiting.
void PostInput(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hWnd != nullptr)
    {
        S().input.push_back(MakeMessage(hWnd, message, wParam, lParam));
    }
}

void TranslateKey(const SDL_KeyboardEvent& key, bool isDown)
{
    const int vk = VkFromKeycode(key.keysym.sym);
    if (vk == 0)
    {
        return;
    }
    // The state changes first, even if no window takes the message. On release of Alt the key
    // already reads as up in the test below, whose last condition still makes the message
    // WM_SYSKEYUP.
    SetHeld(vk, isDown);
    // Alt as the layer tracks it: pushed events carry no modifier state.
    const bool isAlt = (key.keysym.mod & KMOD_ALT) != 0 || IsHeld(VK_LMENU) || IsHeld(VK_RMENU) || IsHeld(VK_MENU) ||
        MessageVk(vk) == VK_MENU;
    UINT message = isDown ? WM_KEYDOWN : WM_KEYUP;
    if (isAlt)
    {
        message = isDown ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    }
    // Repeat count 1, scan code, context (Alt), previous state, transition.
    DWORD lParam = 1u | ((static_cast<DWORD>(key.keysym.scancode) & 0xFFu) << 16);
    if (isAlt)
    {
        lParam |= 1u << 29;
    }
    // With scan code 4, a first press gives 0x00040001, an auto-repeat 0x40040001 and a release
    // 0xC0040001; Alt adds 0x20000000 to each.
    if (!isDown)
    {
        lParam |= (1u << 30) | (1u << 31);
    }
    else if (key.repeat != 0)
    {
        lParam |= 1u << 30;
    }
    // The message names the generic modifier, while the key state set above keeps left and right
    // apart.
    PostInput(FromSdlId(key.windowID), message, static_cast<WPARAM>(MessageVk(vk)), static_cast<LPARAM>(lParam));
}

void TranslateSdlEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            // Only a request: the window procedure decides, and DefWindowProcW answers it by
            // destroying the window.
            PostInput(FromSdlId(event.window.windowID), WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Focus decides the answer of GetActiveWindow, so the hold on the mouse has to be
            // worked out again.
            UpdateMouseHold();
            break;
        default:
            break;
        }
        break;
    case SDL_QUIT:
        // A signal (Ctrl+C): every window is asked to close.
        for (const auto& [id, window] : S().windows)
        {
            PostInput(HandleOf(id), WM_CLOSE, 0, 0);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int vk = VkFromButton(event.button.button);
        const bool isDown = event.type == SDL_MOUSEBUTTONDOWN;
        if (vk != 0)
        {
            SetHeld(vk, isDown);
        }
        // Stays 0 for the extra buttons: they change the key state but send no message.
        UINT message = 0;
        if (vk == VK_LBUTTON)
        {
            message = isDown ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        }
        else if (vk == VK_RBUTTON)
        {
            message = isDown ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        }
        else if (vk == VK_MBUTTON)
        {
            message = isDown ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        }
        if (message != 0)
        {
            // The position is relative to the client area, as SDL reports it.
            PostInput(FromSdlId(event.button.windowID), message, 0, MAKELPARAM(event.button.x, event.button.y));
        }
        break;
    }
    case SDL_MOUSEMOTION:
        // Where the pointer is, however it got there. SetCursorPos's warp comes back as motion
        // to the point the cursor was already put on, so it reads as no move.
        EnsureCursorKnown();
        // Under script control real motion is dropped, so the cursor stays where the script put
        // it.
        if (S().isPointerScripted)
        {
            break;
        }
        // Relative mode gives only distances, which add up without any screen limit here.
        // Otherwise the place is the window's origin plus the position in it: a window at (100,
        // 50) with motion at (10, 20) puts the cursor at (110, 70).
        if (SDL_GetRelativeMouseMode() == SDL_TRUE)
        {
            S().cursor.x += event.motion.xrel;
            S().cursor.y += event.motion.yrel;
        }
        else if (SDL_Window* sdl = SDL_GetWindowFromID(event.motion.windowID))
        {
            const POINT origin = ClientOrigin(sdl);
            S().cursor = {origin.x + event.motion.x, origin.y + event.motion.y};
        }
        break;
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        // SDL marks a reversed wheel instead of correcting it, so the sign is turned back here.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        {
            notches = -notches;
        }
        // A purely horizontal scroll has y equal to 0 and sends nothing.
        if (notches != 0)
        {
            EnsureCursorKnown();
            // The high word holds 120 per notch, so a flipped y of 1 becomes -1 and then -120.
            // Unlike the button messages, this one carries screen coordinates.
            PostInput(FromSdlId(event.wheel.windowID), WM_MOUSEWHEEL,
                MAKEWPARAM(0, static_cast<short>(notches * WHEEL_DELTA)), MAKELPARAM(S().cursor.x, S().cursor.y));
        }
        break;
    }
    default:
        break;
    }
}

// Drains SDL's queue into State::input and the key and cursor state. PeekMessageW is its only
// caller, so key state from real events advances only while the message loop runs.
void PumpSdl()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return;
    }
    // Old presses are cleared before new events are read; the other way round, a tap arriving in
    // this very pump would be lost before any poll saw it. Without a poll since the last pump they
    // are kept.
    if (S().isPolledSincePump)
    {
        std::fill(std::begin(S().pressed), std::end(S().pressed), false);
        S().isPolledSincePump = false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        TranslateSdlEvent(event);
    }
}

// A null hWnd accepts every message, the special handle -1 only those without a window. The
// message range includes both ends, and 0 to 0 means no filter.
bool Matches(const MSG& msg, HWND hWnd, UINT filterMin, UINT filterMax)
{
    if (hWnd == reinterpret_cast<HWND>(-1))
    {
        if (msg.hwnd != nullptr)
        {
            return false;
        }
    }
    else if (hWnd != nullptr && msg.hwnd != hWnd)
    {
        return false;
    }
    if (filterMin == 0 && filterMax == 0)
    {
        return true;
    }
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Takes the oldest match and leaves skipped messages in their order. Without PM_REMOVE the message
// is copied but stays, so the next look finds it again.
bool TakeFrom(std::deque<MSG>& queue, LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    for (auto it = queue.begin(); it != queue.end(); ++it)
    {
        if (Matches(*it, hWnd, filterMin, filterMax))
        {
            *msg = *it;
            if ((removeFlags & PM_REMOVE) != 0)
            {
                // The iterator is invalid after this, so the function must return without going
                // round the loop again.
                queue.erase(it);
            }
            return true;
        }
    }
    return false;
}

// Removes what is still waiting for a window that is gone. Messages without a window stay.
void PurgeMessages(HWND hWnd)
{
    auto dead = [hWnd](const MSG& msg) { return msg.hwnd == hWnd; };
    S().posted.erase(std::remove_if(S().posted.begin(), S().posted.end(), dead), S().posted.end());
    S().input.erase(std::remove_if(S().input.begin(), S().input.end(), dead), S().input.end());
}

// An unknown handle leaves the window ID 0, so the event later matches no window and is dropped.
SDL_Event WindowEvent(HWND hWnd, Uint32 type)
{
    SDL_Event event {};
    event.type = type;
    if (SDL_Window* sdl = Win32GetSdlWindow(hWnd))
    {
        event.window.windowID = SDL_GetWindowID(sdl);
    }
    event.window.timestamp = SDL_GetTicks();
    return event;
}

// Goes through SDL's queue, so a scripted key takes the same path as a real one: neither key state
// nor message changes before the next pump. Win32ScriptSetKey, by contrast, acts at once and sends
// no message.
void PushKey(HWND hWnd, int virtualKey, bool isDown)
{
    if (!EnsureVideo())
    {
        return;
    }
    SDL_Event event {};
    event.type = isDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    if (SDL_Window* sdl = Win32GetSdlWindow(hWnd))
    {
        event.key.windowID = SDL_GetWindowID(sdl);
    }
    event.key.state = isDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = KeycodeFromVk(virtualKey);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    SDL_PushEvent(&event);
}

}  // namespace

// SDL side ---------------------------------------------------------------------------------------

SDL_Window* Win32GetSdlWindow(HWND hWnd)
{
    Window* window = Find(hWnd);
    return window != nullptr ? window->sdl : nullptr;
}

HWND Win32GetWindowFromSdl(SDL_Window* sdl)
{
    for (const auto& [id, window] : S().windows)
    {
        if (window.sdl == sdl)
        {
            return HandleOf(id);
        }
    }
    return nullptr;
}

// Module, icons, brushes: only handles here -----------------------------------------------------

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    // A fixed non-null handle, whatever the module name.
    return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR iconName)
{
    // Only a number made from the low 16 bits of the name: resource 101 gives 0x1065. No image is
    // loaded, and cursors and stock objects get their own bases in the same way.
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1000 + (reinterpret_cast<uintptr_t>(iconName) & 0xFFFF)));
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName)
{
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x2000 + (reinterpret_cast<uintptr_t>(cursorName) & 0xFFFF)));
}

HGDIOBJ GetStockObject(int object)
{
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x3000 + object));
}

// Classes ----------------------------------------------------------------------------------------

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    // A small number in place of the name is refused, because ClassKey would read it as an
    // address.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || IsAtom(windowClass->lpszClassName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring key = ClassKey(windowClass->lpszClassName);
    // The key is already folded, so a name that differs only in ASCII case counts as taken.
    if (S().classes.count(key) != 0)
    {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass entry;
    entry.atom = S().nextAtom++;
    entry.proc = windowClass->lpfnWndProc;
    entry.instance = windowClass->hInstance;
    S().classes[key] = entry;
    return entry.atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    WindowClass* windowClass = FindClass(className);
    if (windowClass == nullptr)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The class may have been found by atom, so its key is unknown and the entry is found by
    // address.
    for (auto it = S().classes.begin(); it != S().classes.end(); ++it)
    {
        if (&it->second == windowClass)
        {
            S().classes.erase(it);
            break;
        }
    }
    return TRUE;
}

// Windows ----------------------------------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    WindowClass* windowClass = FindClass(className);
    if (windowClass == nullptr)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Copied now, because the procedure called below may register or unregister classes and so end
    // the entry's life.
    const WNDPROC proc = windowClass->proc;
    if (!EnsureVideo())
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Hidden until the procedure has accepted WM_NCCREATE and WM_CREATE, so a refused window never
    // appears.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if ((style & WS_THICKFRAME) != 0)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared:
    // WS_BORDER alone still gives a borderless window.
    if ((style & WS_CAPTION) != WS_CAPTION)
    {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    // A default x makes y default too, whatever y holds.
    const int sdlX = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    const int sdlY = (x == CW_USEDEFAULT || y == CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    // The size asked for is the outer size; a hidden window has no frame yet, so it is the client too.
    const int sdlWidth = width == CW_USEDEFAULT ? 640 : std::max(width, 1);
    // A default width overrides the height as well, so a default width with height 300 gives 640
    // by 480. Sizes below 1 are raised to 1.
    const int sdlHeight = (width == CW_USEDEFAULT || height == CW_USEDEFAULT) ? 480 : std::max(height, 1);
    const std::string title = Win32WideToUtf8(windowName);
    // GL buffers with alpha, as the Direct3D stand-in's context has them: drivers that insist on
    // matching window and context formats then accept the one on the other.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // And with a 24-bit depth buffer, where the stand-in's swap chain keeps a frame's depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), sdlX, sdlY, sdlWidth, sdlHeight, flags);
    if (sdl == nullptr)
    {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const uintptr_t id = S().nextId;
    S().nextId += 4;
    Window window;
    window.sdl = sdl;
    window.proc = proc;
    window.style = style;
    // Entered before the first message, because the procedure may already use the handle during
    // WM_NCCREATE.
    S().windows[id] = window;
    const HWND hWnd = HandleOf(id);

    CREATESTRUCTW create {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    // The size is the resolved one, while x and y below are passed on as the caller gave them,
    // CW_USEDEFAULT included.
    create.cx = sdlWidth;
    create.cy = sdlHeight;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // Zero from WM_NCCREATE refuses the window, whereas WM_CREATE refuses with -1. Both refusals
    // go through DestroyWindow, so the procedure still gets WM_DESTROY and WM_NCDESTROY.
    if (proc(hWnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0)
    {
        DestroyWindow(hWnd);
        return nullptr;
    }
    if (proc(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(hWnd);
        return nullptr;
    }
    // The procedure may have destroyed its own window during WM_CREATE, so the handle is checked
    // again here and on return.
    if ((style & WS_VISIBLE) != 0 && IsWindow(hWnd))
    {
        ShowWindow(hWnd, SW_SHOW);
    }
    return IsWindow(hWnd) ? hWnd : nullptr;
}

BOOL DestroyWindow(HWND hWnd)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr || window->isDestroying)
    {
        return FALSE;
    }
    // Set before the procedure runs, since its handlers may call DestroyWindow for the same
    // handle.
    window->isDestroying = true;
    const WNDPROC proc = window->proc;
    SDL_HideWindow(window->sdl);
    proc(hWnd, WM_DESTROY, 0, 0);
    proc(hWnd, WM_NCDESTROY, 0, 0);
    // Looked up afresh, since the procedure has run twice since the first lookup. Up to here the
    // handle stays valid, so handlers can still read the window's properties and rectangle.
    window = Find(hWnd);
    if (window != nullptr)
    {
        SDL_DestroyWindow(window->sdl);
        S().windows.erase(IdOf(hWnd));
    }
    // Runs after both messages, so it also removes what their handlers posted to this window. A
    // PostQuitMessage from WM_DESTROY survives, because it only sets a flag.
    PurgeMessages(hWnd);
    // The active or confined window may be the one just destroyed.
    UpdateMouseHold();
    return TRUE;
}

BOOL IsWindow(HWND hWnd)
{
    return Find(hWnd) != nullptr ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hWnd, int command)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    // Read before the command acts, because the result tells the earlier visibility and not
    // success.
    const BOOL wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0 ? TRUE : FALSE;
    switch (command)
    {
    case SW_HIDE:
        SDL_HideWindow(window->sdl);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_ShowWindow(window->sdl);
        SDL_MinimizeWindow(window->sdl);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(window->sdl);
        SDL_MaximizeWindow(window->sdl);
        break;
    case SW_RESTORE:
        SDL_ShowWindow(window->sdl);
        SDL_RestoreWindow(window->sdl);
        break;
    default:
        SDL_ShowWindow(window->sdl);
        SDL_RaiseWindow(window->sdl);
        break;
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND hWnd)
{
    // Sends no paint message; it only tells whether the window exists.
    return IsWindow(hWnd);
}

BOOL IsWindowVisible(HWND hWnd)
{
    Window* window = Find(hWnd);
    return window != nullptr && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0 ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    const Borders b = BordersOf(window->sdl);
    // The caller gives the outer size. With borders of 8 left, right and bottom and 31 on top, 816
    // by 639 becomes a client area of 800 by 600, and a position of (100, 100) puts the client at
    // (108, 131).
    SDL_SetWindowSize(window->sdl, std::max(width - b.left - b.right, 1), std::max(height - b.top - b.bottom, 1));
    SDL_SetWindowPosition(window->sdl, x + b.left, y + b.top);
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr || rect == nullptr)
    {
        return FALSE;
    }
    const Borders b = BordersOf(window->sdl);
    const POINT origin = ClientOrigin(window->sdl);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    // Undoes the conversion of MoveWindow: the frame is added around the client area, so the
    // result is the outer rectangle.
    rect->left = origin.x - b.left;
    rect->top = origin.y - b.top;
    rect->right = origin.x + width + b.right;
    rect->bottom = origin.y + height + b.bottom;
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr || rect == nullptr)
    {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT point)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr || point == nullptr)
    {
        return FALSE;
    }
    // Pure translation by the client origin, which ScreenToClient subtracts again.
    const POINT origin = ClientOrigin(window->sdl);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT point)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr || point == nullptr)
    {
        return FALSE;
    }
    const POINT origin = ClientOrigin(window->sdl);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR text)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    SDL_SetWindowTitle(window->sdl, Win32WideToUtf8(text).c_str());
    return TRUE;
}

HWND GetActiveWindow()
{
    // The pinned handle is returned as it is, without a check that the window still exists.
    if (S().isActivePinned)
    {
        return S().pinnedActive;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return nullptr;
    }
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // Focus on an SDL window that this layer did not create reads as no active window.
    return focus != nullptr ? Win32GetWindowFromSdl(focus) : nullptr;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

BOOL SetPropW(HWND hWnd, LPCWSTR name, HANDLE data)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr || name == nullptr)
    {
        return FALSE;
    }
    // An existing property of the same name is replaced; its old handle is not returned.
    window->props[name] = data;
    return TRUE;
}

HANDLE GetPropW(HWND hWnd, LPCWSTR name)
{
    Window* window = Find(hWnd);
    if (window == nullptr || name == nullptr)
    {
        return nullptr;
    }
    auto it = window->props.find(name);
    // A missing property and one stored as null look the same to the caller.
    return it == window->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hWnd, LPCWSTR name)
{
    Window* window = Find(hWnd);
    if (window == nullptr || name == nullptr)
    {
        return nullptr;
    }
    auto it = window->props.find(name);
    if (it == window->props.end())
    {
        return nullptr;
    }
    // Handed back so that the caller can release what it refers to; nothing here does.
    HANDLE data = it->second;
    window->props.erase(it);
    return data;
}

LRESULT DefWindowProcW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_NCCREATE:
        // CreateWindowExW takes zero as refusal, so a procedure that passes everything on needs
        // this nonzero answer for its window to exist.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
        {
            // Alt+F4 goes through the window's own procedure, which can then ask or refuse.
            // Calling DestroyWindow here would bypass it.
            SendMessageW(hWnd, WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}

// The queue --------------------------------------------------------------------------------------

BOOL PeekMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr)
    {
        return FALSE;
    }
    // The order is posted messages, then the quit request, then input already translated, and only
    // then new SDL events. A pending quit therefore waits until no posted message matches the
    // filter.
    if (TakeFrom(S().posted, msg, hWnd, filterMin, filterMax, removeFlags))
    {
        return TRUE;
    }
    // The null window makes the quit request ignore the caller's window filter, while the message
    // range still applies.
    if (S().isQuitPending && Matches(MakeMessage(nullptr, WM_QUIT, 0, 0), nullptr, filterMin, filterMax))
    {
        *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(S().quitCode), 0);
        if ((removeFlags & PM_REMOVE) != 0)
        {
            S().isQuitPending = false;
        }
        return TRUE;
    }
    if (!TakeFrom(S().input, msg, hWnd, filterMin, filterMax, removeFlags))
    {
        // SDL is read only when no waiting input matches, and then just once, so the call never
        // blocks.
        PumpSdl();
        return TakeFrom(S().input, msg, hWnd, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
    }
    return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr)
    {
        // Neither TRUE nor FALSE: -1 reports an error, so a loop that tests only for nonzero would
        // carry on.
        return -1;
    }
    while (PeekMessageW(msg, hWnd, filterMin, filterMax, PM_REMOVE) == FALSE)
    {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        {
            // The null argument leaves the event in SDL's queue for the next PeekMessageW. The
            // wait ends after at most 10 ms, then everything is checked again.
            SDL_WaitEventTimeout(nullptr, 10);
        }
        else
        {
            // Without video there are no SDL events to wait for. This goes through Sleep, so a
            // script's sleep hook sees it and a virtual clock advances by 1 ms each round.
            Sleep(1);
        }
    }
    // FALSE is what ends the usual message loop; the exit code is in wParam.
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
    {
        return FALSE;
    }
    const int vk = static_cast<int>(msg->wParam);
    // Uses the key state at the time of translation, not at the time of the key press.
    const bool isShift = IsHeld(VK_SHIFT) || IsHeld(VK_LSHIFT) || IsHeld(VK_RSHIFT);
    wchar_t c = 0;
    if (vk >= 'A' && vk <= 'Z')
    {
        // Virtual keys for letters are uppercase codes: 65 with Shift stays 'A', without it
        // becomes 97, 'a'.
        c = static_cast<wchar_t>(isShift ? vk : vk - 'A' + 'a');
    }
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK ||
        vk == VK_TAB)
    {
        c = static_cast<wchar_t>(vk);
    }
    if (c != 0)
    {
        // Goes into the posted queue, so the character is retrieved before any input that is
        // already waiting and follows its key press directly.
        S().posted.push_back(MakeMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
            static_cast<WPARAM>(c), msg->lParam));
    }
    // TRUE means that this was a key press, even if it produced no character.
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr)
    {
        return 0;
    }
    Window* window = Find(msg->hwnd);
    // The window may have died after its message was taken from the queue; the message is then
    // dropped.
    if (window == nullptr)
    {
        return 0;
    }
    return window->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed: the message then belongs to the thread, and DispatchMessageW
    // passes it to no procedure.
    if (hWnd != nullptr && FindOrFail(hWnd) == nullptr)
    {
        return FALSE;
    }
    S().posted.push_back(MakeMessage(hWnd, message, wParam, lParam));
    return TRUE;
}

LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = FindOrFail(hWnd);
    if (window == nullptr)
    {
        return 0;
    }
    // Calls the procedure directly, past both queues, so it runs before anything posted earlier
    // and its result is returned.
    return window->proc(hWnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // A second call before the quit is retrieved only replaces the exit code; there is still a
    // single WM_QUIT.
    S().isQuitPending = true;
    S().quitCode = exitCode;
}

// Input state and cursor ---------------------------------------------------------------------------

SHORT GetAsyncKeyState(int virtualKey)
{
    // Any query counts, whatever the key or the answer: the next pump then clears the latched
    // presses.
    S().isPolledSincePump = true;
    bool isDown = IsDown(virtualKey);
    // Events mark only the left or right key, so the generic one is down if any of the three is.
    if (virtualKey == VK_SHIFT)
    {
        isDown = isDown || IsDown(VK_LSHIFT) || IsDown(VK_RSHIFT);
    }
    else if (virtualKey == VK_CONTROL)
    {
        isDown = isDown || IsDown(VK_LCONTROL) || IsDown(VK_RCONTROL);
    }
    else if (virtualKey == VK_MENU)
    {
        isDown = isDown || IsDown(VK_LMENU) || IsDown(VK_RMENU);
    }
    // Only the high bit is ever set; the low bit, "pressed since the last call", is not reported.
    return isDown ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
    {
        return FALSE;
    }
    EnsureCursorKnown();
    *point = S().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Marks the position as known, so that a later first query does not replace it with the real
    // pointer's place.
    S().isCursorKnown = true;
    S().cursor = {x, y};
    // The pointer itself goes there, so that what the user does next moves it from there.
    if (!S().isPointerScripted && SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetRelativeMouseMode() == SDL_FALSE)
    {
        SDL_WarpMouseGlobal(x, y);
    }
    return TRUE;
}

int ShowCursor(BOOL show)
{
    // Calls have to balance: two hides take the count from 0 to -2, and one show leaves the cursor
    // hidden at -1.
    S().cursorCount += show ? 1 : -1;
    UpdateMouseHold();
    return S().cursorCount;
}

// Message boxes ----------------------------------------------------------------------------------

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::string utf8Text = Win32Cp932ToUtf8(text);
    const std::string utf8Caption = caption != nullptr ? Win32Cp932ToUtf8(caption) : std::string("Error");
    // Comes before any SDL call, so a scripted run needs no display for its message boxes. The
    // hook's result is returned unchecked.
    if (S().messageBoxHook)
    {
        return S().messageBoxHook(owner, utf8Text, utf8Caption, type);
    }
    Uint32 flags = 0;
    switch (type & 0xF0u)
    {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
    case MB_ICONINFORMATION: flags = SDL_MESSAGEBOX_INFORMATION; break;
    default: break;
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    switch (type & 0x0Fu)
    {
    case MB_OKCANCEL:
        // The order matters below: the first button is the answer if no box can be shown, the last
        // one if the box is closed without a choice.
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
        break;
    case MB_YESNO:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
        break;
    default:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
        break;
    }
    SDL_MessageBoxData data {};
    // The structure only borrows the title, text and buttons, so those locals must live until the
    // box has returned.
    data.flags = flags;
    data.window = Win32GetSdlWindow(owner);
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = IDOK;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
        // With nobody to ask, the text goes to stderr and the default button is assumed: Yes for
        // MB_YESNO.
        return buttons.front().buttonid;
    }
    // SDL gives -1 when the box was closed without a button. That counts as Cancel, No or, in a
    // box with one button, OK.
    return pressed < 0 ? buttons.back().buttonid : pressed;
}

// Script seam ------------------------------------------------------------------------------------

void Win32ScriptSetKey(int virtualKey, bool isDown)
{
    if (virtualKey >= 0 && virtualKey < 256)
    {
        // Bypasses SetHeld on purpose of state: a scripted press is not latched, so it reads as up
        // again as soon as the script releases it.
        S().keys[virtualKey] = isDown;
        // A release also drops a latched press, otherwise the key would go on reading as down
        // until a later pump. Setting a key down leaves an existing latch as it was.
        S().pressed[virtualKey] = S().pressed[virtualKey] && isDown;
    }
}

void Win32ScriptReleaseAllKeys()
{
    std::fill(std::begin(S().keys), std::end(S().keys), false);
    std::fill(std::begin(S().pressed), std::end(S().pressed), false);
}

void Win32ScriptUseScriptedPointer(bool isOn)
{
    S().isPointerScripted = isOn;
    // Switching takes effect at once: a grab or relative mode is dropped when the script takes
    // over and restored when it lets go.
    UpdateMouseHold();
}

void Win32ScriptMoveMouse(int dx, int dy)
{
    EnsureCursorKnown();
    // The sum is made in 64 bits, where it cannot overflow, and then limited: a cursor at 2^30 - 5
    // moved by 10 stops at 2^30.
    auto moved = [](LONG at, int by) {
        return static_cast<LONG>(std::clamp<int64_t>(int64_t(at) + by, -kScriptCursorLimit, kScriptCursorLimit));
    };
    S().cursor.x = moved(S().cursor.x, dx);
    S().cursor.y = moved(S().cursor.y, dy);
}

void Win32ScriptPinActiveWindow(HWND hWnd)
{
    S().isActivePinned = true;
    S().pinnedActive = hWnd;
    // Pinning changes the answer of GetActiveWindow without any focus event, so the mouse hold
    // must be updated here.
    UpdateMouseHold();
}

void Win32ScriptUnpinActiveWindow()
{
    S().isActivePinned = false;
    S().pinnedActive = nullptr;
    UpdateMouseHold();
}

void Win32ScriptOnMessageBox(std::function<int(HWND, const std::string&, const std::string&, UINT)> hook)
{
    // Replaces the earlier hook; an empty function makes the test in MessageBoxA fail, and real
    // boxes return.
    S().messageBoxHook = std::move(hook);
}

void Win32ScriptPushClose(HWND hWnd)
{
    if (!EnsureVideo())
    {
        return;
    }
    // Takes the route of a click on the close button: the next pump turns it into WM_CLOSE, and an
    // unknown handle yields no message.
    SDL_Event event = WindowEvent(hWnd, SDL_WINDOWEVENT);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

void Win32ScriptPushKeyDown(HWND hWnd, int virtualKey)
{
    PushKey(hWnd, virtualKey, true);
}

void Win32ScriptPushKeyUp(HWND hWnd, int virtualKey)
{
    PushKey(hWnd, virtualKey, false);
}

void Win32ScriptPushWheel(HWND hWnd, int notches)
{
    if (!EnsureVideo())
    {
        return;
    }
    SDL_Event event {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.timestamp = SDL_GetTicks();
    if (SDL_Window* sdl = Win32GetSdlWindow(hWnd))
    {
        event.wheel.windowID = SDL_GetWindowID(sdl);
    }
    // SDL counts y as positive away from the user, the same sense as notches, so one notch arrives
    // as +120 in WM_MOUSEWHEEL.
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}
