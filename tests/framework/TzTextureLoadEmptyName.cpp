// An empty file name fails at once: no file is opened or looked at. The test watches the C
// library's file calls made from this process while the load runs.
#include "TzTexture.h"
#include "TzTextureLoad.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
std::atomic<bool> g_watching{false};
std::atomic<int> g_fileCalls{0};

template <typename Fn>
Fn Next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void Count()
{
    if (g_watching)
        ++g_fileCalls;
}

// The mode argument, passed only with the flags that may create a file.
mode_t ModeOf(int flags, va_list ap)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(ap, int)) : mode_t(0);
}
} // namespace

extern "C" {
int open(const char* path, int flags, ...)
{
    Count();
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    static auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}
int open64(const char* path, int flags, ...)
{
    Count();
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    static auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...)
{
    Count();
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    static auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(dir, path, flags, mode);
}
FILE* fopen(const char* path, const char* mode)
{
    Count();
    static auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
    return next(path, mode);
}
FILE* fopen64(const char* path, const char* mode)
{
    Count();
    static auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
    return next(path, mode);
}
int stat(const char* path, struct stat* st)
{
    Count();
    static auto next = Next<int (*)(const char*, struct stat*)>("stat");
    return next(path, st);
}
}

namespace
{

TEST(TzTextureLoadEmptyName, FailsWithoutTouchingTheFileSystem)
{
    // The watch sees the loader's own file calls: a name that does not exist is looked for.
    TzTexture tex;
    g_watching = true;
    EXPECT_FALSE(tex.Load("qm-no-such-texture.png"));
    g_watching = false;
    ASSERT_GE(g_fileCalls.load(), 1);

    g_fileCalls = 0;
    g_watching = true;
    const bool loaded = tex.Load("");
    g_watching = false;
    EXPECT_FALSE(loaded);
    EXPECT_EQ(g_fileCalls.load(), 0);
    EXPECT_EQ(tex.m_srv, nullptr);
    EXPECT_TRUE(tex.m_filepath.empty());
}

} // namespace
