// Code-page conversion behaves as MultiByteToWideChar / WideCharToMultiByte do on Windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/Win32.h"

namespace {

// Converts a byte string with the usual two calls, the first with no buffer to learn the length
// and the second to fill one of exactly that size, and returns the units as plain numbers that
// gtest can print. The table tests and the UTF-8 tests go through it. Tests of terminators, error
// codes and the opposite direction call the functions directly, because they depend on buffer
// sizes and lengths that the helper hides.
std::vector<unsigned> ToWide(UINT codePage, const std::string& bytes, DWORD flags = 0)
{
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::vector<wchar_t> buffer(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0)
    {
        EXPECT_EQ(n, MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), buffer.data(), n));
    }
    return std::vector<unsigned>(buffer.begin(), buffer.end());
}

struct Cp932Case
{
    const char* name;
    std::string bytes;
    std::vector<unsigned> units;
};

class Cp932ToWide : public ::testing::TestWithParam<Cp932Case>
{
};

TEST_P(Cp932ToWide, GivesTheUtf16Units)
{
    EXPECT_EQ(ToWide(932, GetParam().bytes), GetParam().units);
}

// In TrailBackslash the bytes 83 5C form one character and only the next 5C is a separator.
// InvalidLeadByte splits its literal because "\xFFb" would be read as a single hex escape.
// Undefined or cut-off bytes become 0x30FB.
INSTANTIATE_TEST_SUITE_P(Table, Cp932ToWide,
    ::testing::Values(
        Cp932Case {"Error", "\x83\x47\x83\x89\x81\x5B", {0x30A8, 0x30E9, 0x30FC}},
        Cp932Case {"Ascii", "Data/Texture/a.png", {'D', 'a', 't', 'a', '/', 'T', 'e', 'x', 't', 'u', 'r', 'e', '/', 'a', '.', 'p', 'n', 'g'}},
        // A trail byte equal to a backslash belongs to its character, not to the path.
        Cp932Case {"TrailBackslash", "\x83\x5C\\", {0x30BD, '\\'}},
        Cp932Case {"Brackets", "\x81\x79V\x81\x7A", {0x3010, 'V', 0x3011}},
        Cp932Case {"HalfWidthKana", "\xB1", {0xFF71}},
        Cp932Case {"EmbeddedZero", std::string("a\0b", 3), {'a', 0, 'b'}},
        // Flags 0: a byte the code page does not define becomes the default character.
        Cp932Case {"InvalidLeadByte", "a\xFF" "b", {'a', 0x30FB, 'b'}},
        Cp932Case {"LeadByteCutOff", "a\x83", {'a', 0x30FB}}),
    [](const ::testing::TestParamInfo<Cp932Case>& info) { return std::string(info.param.name); });

TEST(MultiByteToWideChar, CodePageAcpIs932)
{
    EXPECT_EQ(ToWide(CP_ACP, "\x83\x47"), (std::vector<unsigned> {0x30A8}));
}

TEST(MultiByteToWideChar, MinusOneLengthCountsTheTerminator)
{
    // Filled with x so that the terminator checked at index 2 must have been written by the call.
    wchar_t buffer[8] = {L'x', L'x', L'x', L'x'};
    ASSERT_EQ(3, MultiByteToWideChar(932, 0, "\x83\x47z", -1, buffer, 8));
    EXPECT_EQ(static_cast<unsigned>(buffer[0]), 0x30A8u);
    EXPECT_EQ(buffer[1], L'z');
    EXPECT_EQ(buffer[2], L'\0');
}

TEST(MultiByteToWideChar, RefusesWhatItCannotDo)
{
    wchar_t one[1];
    SetLastError(0);
    // Two units do not fit into one.
    EXPECT_EQ(0, MultiByteToWideChar(932, 0, "ab", 2, one, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(0, MultiByteToWideChar(932, 0, "ab", 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // With this flag the byte that otherwise becomes 0x30FB makes the whole call fail.
    EXPECT_EQ(0, MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(0, MultiByteToWideChar(1252, 0, "a", 1, nullptr, 0));
}

TEST(MultiByteToWideChar, Utf8)
{
    EXPECT_EQ(ToWide(CP_UTF8, "\xE3\x82\xA8\xF0\x9F\x98\x80"), (std::vector<unsigned> {0x30A8, 0xD83D, 0xDE00}));
    // Both bytes are invalid, and each gets its own replacement character.
    EXPECT_EQ(ToWide(CP_UTF8, "a\xC0\xAF"), (std::vector<unsigned> {'a', 0xFFFD, 0xFFFD}));
}

TEST(WideCharToMultiByte, Utf8AndBackTo932)
{
    const std::wstring wide = {static_cast<wchar_t>(0x30A8), static_cast<wchar_t>(0x30E9), static_cast<wchar_t>(0x30FC)};
    char utf8[16] = {};
    ASSERT_EQ(9, WideCharToMultiByte(CP_UTF8, 0, wide.data(), 3, utf8, sizeof(utf8), nullptr, nullptr));
    EXPECT_EQ(std::string(utf8, 9), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");

    char cp932[16] = {};
    // Starts as TRUE, so reading FALSE later proves that the call wrote it.
    BOOL isDefaultUsed = TRUE;
    ASSERT_EQ(6, WideCharToMultiByte(932, 0, wide.data(), 3, cp932, sizeof(cp932), nullptr, &isDefaultUsed));
    EXPECT_EQ(std::string(cp932, 6), "\x83\x47\x83\x89\x81\x5B");
    EXPECT_FALSE(isDefaultUsed);

    const wchar_t hangul[] = {static_cast<wchar_t>(0xD55C), 0};
    // The length of 1 leaves out the terminator. Code page 932 has no Hangul, hence the question
    // mark.
    ASSERT_EQ(1, WideCharToMultiByte(932, 0, hangul, 1, cp932, sizeof(cp932), nullptr, &isDefaultUsed));
    EXPECT_EQ(cp932[0], '?');
    EXPECT_TRUE(isDefaultUsed);
}

TEST(WideCharToMultiByte, SurrogatePairsAndLoneSurrogates)
{
    const wchar_t pair[] = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00), static_cast<wchar_t>(0xD800)};
    char utf8[16] = {};
    // The pair becomes one character of four bytes, and the lone surrogate a three-byte U+FFFD: 4
    // + 3 = 7.
    ASSERT_EQ(7, WideCharToMultiByte(CP_UTF8, 0, pair, 3, utf8, sizeof(utf8), nullptr, nullptr));
    EXPECT_EQ(std::string(utf8, 7), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

}  // namespace
