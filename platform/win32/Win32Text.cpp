// Code-page conversion: code page 932 through iconv, UTF-8 by hand; wide text is UTF-16 units.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "Win32Internal.h"
#include "win32/Win32.h"

namespace {

// The character a code page gives an invalid byte when asked not to fail (flags 0).
constexpr uint16_t kDefaultChar932 = 0x30FB;
constexpr uint16_t kReplacementChar = 0xFFFD;

bool IsCodePage932(UINT codePage)
{
    return codePage == 932 || codePage == CP_ACP;
}

// false when a byte was invalid and isStrict asked to fail.
bool Decode932(const char* bytes, size_t count, bool isStrict, std::vector<uint16_t>& out)
{
    // Naming the byte order keeps iconv from writing a byte order mark and matches the
    // low-byte-first assembly below.
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        // A converter that cannot be opened also gives false, even when isStrict is off.
        return false;
    }
    bool isOk = true;
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    // A code page 932 byte yields at most one 16-bit unit, so two output bytes per input byte are
    // enough, with a little to spare.
    std::vector<char> buffer(2 * count + 8);
    while (inLeft > 0)
    {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const size_t produced = buffer.size() - outLeft;
        // Output is collected before the result is examined, because iconv may convert a valid
        // stretch and advance the input past it before it reports an error.
        for (size_t i = 0; i + 1 < produced; i += 2)
        {
            out.push_back(static_cast<uint16_t>(static_cast<unsigned char>(buffer[i]) |
                (static_cast<unsigned char>(buffer[i + 1]) << 8)));
        }
        if (result != static_cast<size_t>(-1))
        {
            continue;
        }
        if (errno == E2BIG)
        {
            // The input already points at the first unconverted character, so the next round goes
            // on from there with an emptied buffer.
            continue;
        }
        // EILSEQ or EINVAL (a lead byte cut off at the end): one default character per bad byte.
        if (isStrict)
        {
            isOk = false;
            break;
        }
        out.push_back(kDefaultChar932);
        // Only one byte is skipped, so the byte after it is tried again as the start of a
        // character. The bytes 41 81 give U+0041 and then U+30FB, as the lead byte 81 has no
        // partner. The reset below returns the converter to its initial state before it resumes.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return isOk;
}

// Expects a value up to 0x10FFFF. Those above 0xFFFF become a surrogate pair: U+1F600 less 0x10000
// is 0xF600, whose top bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
void PushCodePoint(uint32_t cp, std::vector<uint16_t>& out)
{
    if (cp >= 0x10000)
    {
        cp -= 0x10000;
        out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    }
    else
    {
        out.push_back(static_cast<uint16_t>(cp));
    }
}

bool DecodeUtf8(const char* bytes, size_t count, bool isStrict, std::vector<uint16_t>& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < count)
    {
        const unsigned char b = p[i];
        int length = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if (b < 0x80)
        {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte sets the sequence length, its own payload bits and the smallest value that
        // needs that length. A stray continuation byte, or F8 and above, matches no branch and
        // leaves length at 0, which marks it invalid.
        if ((b & 0xE0) == 0xC0)
        {
            length = 2;
            cp = b & 0x1F;
            minimum = 0x80;
        }
        else if ((b & 0xF0) == 0xE0)
        {
            length = 3;
            cp = b & 0x0F;
            minimum = 0x800;
        }
        else if ((b & 0xF8) == 0xF0)
        {
            length = 4;
            cp = b & 0x07;
            minimum = 0x10000;
        }
        // The length check comes before the loop reads ahead, so a sequence cut off by the end of
        // the input is never read past it.
        bool isValid = length > 0 && i + length <= count;
        for (int k = 1; isValid && k < length; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
            {
                isValid = false;
            }
            else
            {
                // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
                cp = (cp << 6) | (p[i + k] & 0x3F);
            }
        }
        // Refuses overlong forms (C0 80 decodes to 0, below its minimum of 0x80), values beyond
        // Unicode, and surrogates, which UTF-8 may not carry.
        if (isValid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
        {
            isValid = false;
        }
        if (!isValid)
        {
            if (isStrict)
            {
                return false;
            }
            out.push_back(kReplacementChar);
            // Moves on by one byte, not by the claimed length, so valid text after a bad lead byte
            // survives: E3 41 gives U+FFFD and then 'A'. A cut-off E3 81 gives two U+FFFD.
            ++i;
            continue;
        }
        PushCodePoint(cp, out);
        i += length;
    }
    return true;
}

// Wide units to code points: pairs joined, a lone surrogate becomes U+FFFD. A wchar_t above
// 0xFFFF (a literal written on this system) is taken as the code point it is.
std::vector<uint32_t> WideToCodePoints(const wchar_t* text, size_t count)
{
    std::vector<uint32_t> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t u = static_cast<uint32_t>(text[i]);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count)
        {
            const uint32_t low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // Undoes the split made by PushCodePoint: D83D DE00 gives 0x10000 + 0xF400 +
                // 0x200, which is U+1F600. The extra increment below steps over the low half.
                points.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // Reached by a low surrogate with no high one before it, and by a high one that ends the
        // text or lacks its partner. In the latter case the following unit is still handled on its
        // own turn.
        if (u >= 0xD800 && u <= 0xDFFF)
        {
            points.push_back(kReplacementChar);
        }
        else
        {
            points.push_back(u > 0x10FFFF ? kReplacementChar : u);
        }
    }
    return points;
}

// Does no checking of its own and relies on WideToCodePoints to have replaced surrogates and
// values above 0x10FFFF. U+3042 becomes E3 81 82.
void AppendUtf8(uint32_t cp, std::string& out)
{
    if (cp < 0x80)
    {
        out += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Converts one code point per iconv call, so a character the code page lacks costs exactly one
// default byte and leaves its neighbours alone. Returns false only when the converter cannot be
// opened.
bool Encode932(const std::vector<uint32_t>& points, const char* defaultChar, bool& isDefaultUsed, std::string& out)
{
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        return false;
    }
    for (uint32_t cp : points)
    {
        // The bytes are laid out low first by hand to match UTF-32LE, whatever the byte order of
        // the machine.
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
            static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
        char outBuffer[8];
        char* inPtr = in;
        size_t inLeft = sizeof(in);
        char* outPtr = outBuffer;
        size_t outLeft = sizeof(outBuffer);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Only the first byte of defaultChar is used, so a two-byte default character is not
            // supported here.
            out += (defaultChar != nullptr) ? defaultChar[0] : '?';
            isDefaultUsed = true;
            continue;
        }
        out.append(outBuffer, sizeof(outBuffer) - outLeft);
    }
    iconv_close(cd);
    return true;
}

}  // namespace

// Takes an explicit count, so zero units inside the text are converted like others; the overload
// below stops at the first zero.
std::string Win32WideToUtf8(const wchar_t* text, size_t count)
{
    std::string out;
    for (uint32_t cp : WideToCodePoints(text, count))
    {
        AppendUtf8(cp, out);
    }
    return out;
}

std::string Win32WideToUtf8(const wchar_t* text)
{
    return text != nullptr ? Win32WideToUtf8(text, std::wcslen(text)) : std::string();
}

std::string Win32Cp932ToUtf8(const char* text)
{
    if (text == nullptr)
    {
        return std::string();
    }
    std::vector<uint16_t> units;
    Decode932(text, std::strlen(text), false, units);
    std::wstring wide(units.begin(), units.end());
    return Win32WideToUtf8(wide.data(), wide.size());
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int multiByteCount, LPWSTR wideCharStr,
    int wideCharCount)
{
    // A null output pointer is accepted only with a size of 0, which asks for the needed length.
    // Of the negative input counts only -1 has a meaning.
    if (multiByteStr == nullptr || multiByteCount == 0 || multiByteCount < -1 || wideCharCount < 0 ||
        (wideCharCount > 0 && wideCharStr == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is converted and counted too, so "AB" gives 3. With an explicit count
    // no terminator is added to the output.
    const size_t count = multiByteCount == -1 ? std::strlen(multiByteStr) + 1 : static_cast<size_t>(multiByteCount);
    const bool isStrict = (flags & MB_ERR_INVALID_CHARS) != 0;
    std::vector<uint16_t> units;
    bool isOk = false;
    if (IsCodePage932(codePage))
    {
        isOk = Decode932(multiByteStr, count, isStrict, units);
    }
    else if (codePage == CP_UTF8)
    {
        isOk = DecodeUtf8(multiByteStr, count, isStrict, units);
    }
    else
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!isOk)
    {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // The size query comes after decoding, so it returns the exact length and reports invalid
    // input just as a real conversion would.
    if (wideCharCount == 0)
    {
        return static_cast<int>(units.size());
    }
    // Text that does not fit is refused whole, and the caller's buffer is left untouched.
    if (units.size() > static_cast<size_t>(wideCharCount))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < units.size(); ++i)
    {
        wideCharStr[i] = static_cast<wchar_t>(units[i]);
    }
    return static_cast<int>(units.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int wideCharCount, LPSTR multiByteStr,
    int multiByteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (wideCharStr == nullptr || wideCharCount == 0 || wideCharCount < -1 || multiByteCount < 0 ||
        (multiByteCount > 0 && multiByteStr == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t count = wideCharCount == -1 ? std::wcslen(wideCharStr) + 1 : static_cast<size_t>(wideCharCount);
    const std::vector<uint32_t> points = WideToCodePoints(wideCharStr, count);
    std::string bytes;
    bool isDefaultUsed = false;
    if (IsCodePage932(codePage))
    {
        if (!Encode932(points, defaultChar, isDefaultUsed, bytes))
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    else if (codePage == CP_UTF8)
    {
        for (uint32_t cp : points)
        {
            AppendUtf8(cp, bytes);
        }
    }
    else
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Set before the size checks, so a size query or a too-small buffer reports it as well. For
    // UTF-8 it is FALSE, since only Encode932 raises the flag.
    if (usedDefaultChar != nullptr)
    {
        *usedDefaultChar = isDefaultUsed ? TRUE : FALSE;
    }
    if (multiByteCount == 0)
    {
        return static_cast<int>(bytes.size());
    }
    // The size is counted in bytes, not characters: U+3042 needs three in UTF-8.
    if (bytes.size() > static_cast<size_t>(multiByteCount))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(multiByteStr, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}
