// The game window with its class and window procedure, the per-frame message pump, and the
// conversion of the program's code-page text to the wide text the platform wants.
#pragma once

#include <string>

#include "win32/Win32.h"

class TzWindow
{
public:
    // Null before Create succeeds and again as soon as the window is destroyed.
    HWND m_hWnd = nullptr;
    // Signed high word of the last WM_MOUSEWHEEL of the current pump; 0 at the start of each pump.
    int m_mouseWheelVal = 0;

    bool Create(int clientWidth, int clientHeight, const std::string& title, const std::string& className);
    // Handles every waiting message without blocking: false when it took WM_QUIT.
    bool ProcessMessage();
    void Release();

    static LRESULT CALLBACK WindowProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// 8-bit text in the code page (932 everywhere in the program) to UTF-16; empty when nothing converts.
std::wstring TzConvertToWide(const std::string& text, UINT codePage);
