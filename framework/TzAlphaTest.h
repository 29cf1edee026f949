// The pixel programs' alpha test, left out of a second program for the draws it cannot change:
// the programs keep it inside #ifndef QM_WITHOUT_ALPHA_TEST.
#pragma once

#include <string>

// The program's source with the alpha test left out.
inline std::string TzWithoutAlphaTest(const char* source)
{
    std::string text = source;
    const size_t line = text.find('\n');
    text.insert(line == std::string::npos ? text.size() : line + 1, "#define QM_WITHOUT_ALPHA_TEST\n");
    return text;
}
