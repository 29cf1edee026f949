// rand and srand are the classic 15-bit generator, and the game's calls really reach it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

#include "win32/Win32.h"

namespace {

TEST(Rand, SequenceAfterSeedOne)
{
    srand(1);
    const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    std::vector<int> got;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        got.push_back(rand());
    }
    EXPECT_EQ(got, expected);
}

TEST(Rand, StdRandIsTheSameGenerator)
{
    std::srand(12345);
    const int first = std::rand();
    srand(12345);
    EXPECT_EQ(rand(), first);
    // state 12345 * 214013 + 2531011, bits 16..30
    EXPECT_EQ(first, static_cast<int>(((12345u * 214013u + 2531011u) >> 16) & 0x7fffu));
}

TEST(Rand, ValuesStayWithinFifteenBits)
{
    EXPECT_EQ(RAND_MAX, 0x7fff);
    srand(0xDEADBEEFu);
    int highest = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const int value = rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RAND_MAX);
        highest = value > highest ? value : highest;
    }
    EXPECT_GT(highest, 32000);
}

TEST(Rand, SharedLibrariesCallingTheSystemGeneratorDoNotDisturbTheGame)
{
    // What a shared library (the GL driver, the sound server client) reaches when it calls srand.
    using SeedFunction = void (*)(unsigned int);
    auto systemSrand = reinterpret_cast<SeedFunction>(dlsym(RTLD_DEFAULT, "srand"));
    ASSERT_NE(systemSrand, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(systemSrand), reinterpret_cast<void*>(&srand));
    srand(1);
    EXPECT_EQ(rand(), 41);
    systemSrand(999);
    EXPECT_EQ(rand(), 18467);
}

}  // namespace
