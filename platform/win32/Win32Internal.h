// Shared inside the Windows layer only.
#pragma once

#include <cstddef>
#include <string>

std::string Win32WideToUtf8(const wchar_t* text, size_t count);
std::string Win32WideToUtf8(const wchar_t* text);
std::string Win32Cp932ToUtf8(const char* text);
