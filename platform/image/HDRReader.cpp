// Radiance HDR files through stb_image, as 32-bit float RGBA, after a walk over the scanlines
// its decoder will read.
#include "image/TextureKit.h"

#define STBI_ONLY_HDR
#include "image/StbDecode.h"

#include <cstdlib>
#include <string>

namespace DirectX
{

namespace
{
// Reads the header lines as the decoder does: up to a newline or the end, at most 1023
// characters kept of a line.
class HeaderLines
{
public:
    HeaderLines(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    size_t Pos() const { return m_pos; }

    std::string Next()
    {
        std::string line;
        char c = char(Get());
        while (m_pos < m_n && c != '\n')
        {
            line += c;
            if (line.size() == 1023)
            {
                while (m_pos < m_n && Get() != '\n')
                    ;
                break;
            }
            c = char(Get());
        }
        // A NUL ends the text the decoder compares.
        return line.substr(0, line.find('\0'));
    }

private:
    uint8_t Get() { return m_pos < m_n ? m_p[m_pos++] : 0; }
    const uint8_t* m_p;
    size_t m_n;
    size_t m_pos = 0;
};

// stb_image reads a run of length 0 without moving on, and reads zeros past the end of the
// data: a scanline start with nothing after it keeps the decoder spinning for good, and a
// header alone makes a texture of zeros. The walk follows its reads a packet at a time and
// wants each packet to move on and every byte to be there. A scanline without the run-length
// mark sends the decoder to flat texels from the top of the image, which then must all be there.
bool HdrDataCovers(const uint8_t* p, size_t n)
{
    HeaderLines lines(p, n);
    const std::string magic = lines.Next();
    if (magic != "#?RADIANCE" && magic != "#?RGBE")
        return false;
    while (!lines.Next().empty())
        ;
    const std::string size = lines.Next();
    if (size.compare(0, 3, "-Y ") != 0)
        return false;
    char* end = nullptr;
    const int height = int(std::strtol(size.c_str() + 3, &end, 10));
    while (*end == ' ')
        ++end;
    if (std::strncmp(end, "+X ", 3) != 0)
        return false;
    const int width = int(std::strtol(end + 3, nullptr, 10));
    if (width < 1 || height < 1 || size_t(width) > kMaxTextureDimension || size_t(height) > kMaxTextureDimension)
        return false;

    size_t pos = lines.Pos();
    const uint64_t flatBytes = uint64_t(width) * uint64_t(height) * 4;
    if (width < 8)
        return flatBytes <= n - pos;
    for (int row = 0; row < height; ++row)
    {
        if (n - pos < 4)
            return false;
        if (p[pos] != 2 || p[pos + 1] != 2 || (p[pos + 2] & 0x80))
            return flatBytes <= n - pos;
        if (((int(p[pos + 2]) << 8) | p[pos + 3]) != width)
            return false;
        pos += 4;
        for (int channel = 0; channel < 4; ++channel)
        {
            for (int done = 0; done < width;)
            {
                if (pos >= n)
                    return false;
                int count = p[pos++];
                size_t bytes = size_t(count);
                if (count > 128)
                {
                    count -= 128;
                    bytes = 1;
                }
                if (count == 0 || count > width - done || bytes > n - pos)
                    return false;
                pos += bytes;
                done += count;
            }
        }
    }
    return true;
}
} // namespace

HRESULT LoadFromHDRMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
{
    return StbDecode::Decode(pSource, size, true, HdrDataCovers, metadata, image);
}

HRESULT LoadFromHDRFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image)
{
    return LoadFromFileWith(szFile, image, [&](const void* p, size_t n) { return LoadFromHDRMemory(p, n, metadata, image); });
}

} // namespace DirectX
