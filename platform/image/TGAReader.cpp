// Targa files through stb_image, after a walk over the bytes its decoder will read.
#include "image/TextureKit.h"

#define STBI_ONLY_TGA
#include "image/StbDecode.h"

#include <algorithm>

namespace DirectX
{

namespace
{
// Follows the decoder's reads: the ID field, the first-entry field of a colour-mapped file
// (which stb_image skips as bytes), the colour map, then the pixels, one packet at a time when
// run-length coded. Every pixel of an uncompressed file must be there, and each packet must
// hold what it says; the walk costs one step a packet, so a few bytes cannot stand for millions
// of texels of work.
bool TgaDataCovers(const uint8_t* p, size_t n)
{
    constexpr size_t kHeader = 18;
    if (n < kHeader)
        return false;
    const bool isIndexed = p[1] == 1;
    const bool isRle = p[2] >= 8;
    const uint64_t paletteStart = StbDecode::Le16(p + 3);
    const uint64_t paletteLength = StbDecode::Le16(p + 5);
    const uint64_t paletteEntryBytes = (uint64_t(p[7]) + 7) / 8;
    const uint64_t width = StbDecode::Le16(p + 12);
    const uint64_t height = StbDecode::Le16(p + 14);
    // 15- and 16-bit texels and 16-bit indices take two bytes, the others their bits / 8.
    const uint64_t pixelBytes = (uint64_t(p[16]) + 7) / 8;

    uint64_t pos = kHeader + p[0];
    if (isIndexed)
        pos += paletteStart + paletteLength * paletteEntryBytes;
    if (pos > n)
        return false;
    uint64_t left = width * height;
    if (!isRle)
        return left * pixelBytes <= n - pos;
    while (left > 0)
    {
        if (pos >= n)
            return false;
        const uint8_t packet = p[pos++];
        // A packet past the last texel is read only as far as the image goes.
        const uint64_t count = std::min<uint64_t>(1 + (packet & 0x7F), left);
        const uint64_t bytes = (packet & 0x80) ? pixelBytes : count * pixelBytes;
        if (bytes > n - pos)
            return false;
        pos += bytes;
        left -= count;
    }
    return true;
}
} // namespace

HRESULT LoadFromTGAMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
{
    return StbDecode::Decode(pSource, size, false, TgaDataCovers, metadata, image);
}

HRESULT LoadFromTGAFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image)
{
    // The lambda runs only once the whole file has been read, so after a read failure image is
    // empty but metadata still holds its earlier contents.
    return LoadFromFileWith(szFile, image, [&](const void* p, size_t n) { return LoadFromTGAMemory(p, n, metadata, image); });
}

} // namespace DirectX
