// The C library generator as the game expects it: the classic 15-bit linear congruential
// generator, so runs are reproducible and values lie in 0..32767. Defined with C linkage so the
// game's rand() and srand() calls bind here rather than to the system library; hidden, so the
// program does not export them to the shared libraries (the GL driver, the sound server client)
// whose own rand and srand calls would otherwise reseed or advance the game's sequence.
#include <cstdlib>

namespace {

unsigned int g_randState = 1;

}  // namespace

extern "C" __attribute__((visibility("hidden"))) int rand() noexcept
{
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7fffu);
}

extern "C" __attribute__((visibility("hidden"))) void srand(unsigned int seed) noexcept
{
    g_randState = seed;
}
