// Message boxes: code page 932 text reaches the user as UTF-8, on standard error when no box
// can be shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

TEST(MessageBoxA, ScriptedBoxGetsTheConvertedTexts)
{
    HWND owner = reinterpret_cast<HWND>(1);
    std::string text;
    std::string caption;
    UINT type = 0xFFFF;
    Win32ScriptOnMessageBox([&](HWND o, const std::string& t, const std::string& c, UINT flags) {
        owner = o;
        text = t;
        caption = c;
        type = flags;
        return IDOK;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45", "\x83\x47\x83\x89\x81\x5B", MB_ICONERROR), IDOK);
    Win32ScriptOnMessageBox(nullptr);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(text, "\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6");  // ウィンドウ
    EXPECT_EQ(caption, "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");                          // エラー
    EXPECT_EQ(type, static_cast<UINT>(MB_ICONERROR));
}

TEST(MessageBoxADeathTest, WithoutADisplayTheTextGoesToStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":no-such-display", 1);
            unsetenv("WAYLAND_DISPLAY");
            const int pressed = MessageBoxA(nullptr, "no window", "\x83\x47\x83\x89\x81\x5B", MB_OK);
            std::exit(pressed == IDOK ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC: no window");
}

}  // namespace
