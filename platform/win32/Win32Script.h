// Scripting seam of the Windows layer: lets tests and tools drive input and time frame by frame,
// so that a recorded script replays exactly. Not a Windows interface.
#pragma once

#include <functional>
#include <string>

#include "win32/Win32.h"

// Held state of a virtual key or mouse button as GetAsyncKeyState reports it, until changed by
// the script or by a real event. VK_SHIFT, VK_CONTROL and VK_MENU follow their left/right keys.
void Win32ScriptSetKey(int virtualKey, bool isDown);
void Win32ScriptReleaseAllKeys();

// Moves the layer's cursor by (dx, dy) screen pixels, as relative mouse motion would. The
// cursor stops at +-2^30, so that a script's absurd move cannot overflow it or a distance the
// game measures from it.
constexpr int kScriptCursorLimit = 1 << 30;
void Win32ScriptMoveMouse(int dx, int dy);

// While on, the cursor moves only by the script and by SetCursorPos: the real pointer is neither
// followed, warped nor confined, so that a scripted run is the same whatever the pointer does.
void Win32ScriptUseScriptedPointer(bool isOn);

// Pins the answer of GetActiveWindow (null is a valid pin: no window active) until unpinned;
// unpinned, the answer follows SDL's keyboard focus.
void Win32ScriptPinActiveWindow(HWND hWnd);
void Win32ScriptUnpinActiveWindow();

// Virtual millisecond clock: while on, timeGetTime returns the virtual time and Sleep(n)
// advances it by n at once instead of sleeping. Off: the real clock again.
void Win32ScriptUseVirtualClock(bool isOn, DWORD startMs = 0);
bool Win32ScriptIsVirtualClock();
void Win32ScriptAdvanceClock(DWORD ms);

// Called with the argument of every Sleep (virtual clock or not), before it sleeps; empty to stop.
void Win32ScriptOnSleep(std::function<void(DWORD ms)> hook);

// Takes message boxes instead of showing them: gets the owner, the text and caption (UTF-8)
// and the type flags, and returns the button. Empty to show boxes again.
void Win32ScriptOnMessageBox(std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)> hook);

// SDL events that the next message pump translates, as if the user had acted on the window.
void Win32ScriptPushClose(HWND hWnd);
void Win32ScriptPushKeyDown(HWND hWnd, int virtualKey);
void Win32ScriptPushKeyUp(HWND hWnd, int virtualKey);
// Positive notches turn the wheel away from the user.
void Win32ScriptPushWheel(HWND hWnd, int notches);
