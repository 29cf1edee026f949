// Answers every message box with OK while it lives, and keeps what the last one showed.
#pragma once

#include <string>

#include "win32/Win32.h"
#include "win32/Win32Script.h"

struct MessageBoxRecorder {
    int boxes = 0;
    HWND owner = reinterpret_cast<HWND>(1);   // no window has this handle
    std::string text;                         // UTF-8, as the user reads it
    std::string caption;
    UINT type = 0xFFFF;

    MessageBoxRecorder()
    {
        Win32ScriptOnMessageBox([this](HWND o, const std::string& t, const std::string& c, UINT flags) {
            ++boxes;
            owner = o;
            text = t;
            caption = c;
            type = flags;
            return IDOK;
        });
    }
    ~MessageBoxRecorder() { Win32ScriptOnMessageBox(nullptr); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
};
