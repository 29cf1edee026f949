// Message boxes: code page 932 text reaches the user as UTF-8, on standard error when no box
// can be shown.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MessageBoxRecorder.h"
#include "win32/Win32.h"

namespace {

TEST(MessageBoxA, ScriptedBoxGetsTheConvertedTexts)
{
    MessageBoxRecorder box;
    EXPECT_EQ(MessageBoxA(nullptr, "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45", "\x83\x47\x83\x89\x81\x5B", MB_ICONERROR), IDOK);
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, "\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6");  // ウィンドウ
    EXPECT_EQ(box.caption, "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");                          // エラー
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONERROR));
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
