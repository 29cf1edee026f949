// The imaging component's formats: PNG and BMP through stb_image, JPEG through libjpeg-turbo
// and GIF, every frame of it, through giflib. stb_image's own JPEG and GIF readers are left out:
// the 2.27 that the system ships reads past its Huffman tables on crafted JPEG files.
#include "image/TextureKit.h"
#include "image/WICDecoders.h"

#include <cstdlib>
#include <cstring>

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include "image/StbDecode.h"

namespace DirectX
{

namespace
{
// A PNG chunk may claim up to 2^30 bytes, and stb_image grows its buffer for the claim before it
// finds the data missing: refuse chunks longer than what is left of the file. An empty first
// IDAT is refused too: stb_image copies it into its buffer before it has one.
bool PngChunksFit(const uint8_t* p, size_t n)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n < 8 || std::memcmp(p, kSignature, 8) != 0)
        return true;
    bool seenData = false;
    for (size_t pos = 8; pos + 8 <= n;)
    {
        const size_t length =
            (size_t(p[pos]) << 24) | (size_t(p[pos + 1]) << 16) | (size_t(p[pos + 2]) << 8) | p[pos + 3];
        if (length > n - (pos + 8))
            return false;
        if (std::memcmp(p + pos + 4, "IEND", 4) == 0)
            break;
        if (std::memcmp(p + pos + 4, "IDAT", 4) == 0)
        {
            if (length == 0 && !seenData)
                return false;
            seenData = true;
        }
        pos += 12 + length;
    }
    return true;
}

using StbDecode::Le16;
using StbDecode::Le32;

// stb_image reads a BMP's rows for as many as its header claims and fills what the file lacks
// with zeros: a 54-byte header alone would make a 256 MiB texture. Every row must be in the
// file from the pixel offset on (the last one's padding may be missing). A colour-indexed file
// must have room for its palette before that offset: one whose offset lies inside its header
// would have stb_image read a palette it never filled.
bool BmpDataCovers(const uint8_t* p, size_t n)
{
    if (n < 2 || p[0] != 'B' || p[1] != 'M')
        return true; // a PNG, checked on its own
    if (n < 26)
        return false;
    const int64_t offset = int32_t(Le32(p + 10));
    const uint32_t headerSize = Le32(p + 14);
    uint64_t width = 0, height = 0;
    uint32_t bits = 0;
    int64_t paletteEntries = 0;
    if (headerSize == 12)
    {
        width = Le16(p + 18);
        height = Le16(p + 20);
        bits = Le16(p + 24);
        paletteEntries = (offset - 14 - 24) / 3; // as stb_image counts it
    }
    else
    {
        if (n < 30)
            return false;
        width = Le32(p + 18);
        height = uint64_t(std::abs(int64_t(int32_t(Le32(p + 22)))));
        bits = Le16(p + 28);
        paletteEntries = (offset - 14 - int64_t(headerSize)) >> 2;
    }
    // Sizes the decoder refuses anyway are left to it; nothing below may overflow.
    if (width == 0 || height == 0 || width > kMaxTextureDimension || height > kMaxTextureDimension)
        return true;
    uint64_t rowBytes = 0;
    switch (bits)
    {
    case 1: rowBytes = (width + 7) / 8; break;
    case 4: rowBytes = (width + 1) / 2; break;
    case 8: rowBytes = width; break;
    case 16: rowBytes = width * 2; break;
    case 24: rowBytes = width * 3; break;
    case 32: rowBytes = width * 4; break;
    default: return false;
    }
    if (bits < 16 && (paletteEntries < 1 || paletteEntries > 256))
        return false;
    const uint64_t stride = (rowBytes + 3) & ~uint64_t(3);
    return offset >= 0 && uint64_t(offset) + stride * (height - 1) + rowBytes <= n;
}

bool ImagingDataCovers(const uint8_t* p, size_t n)
{
    return PngChunksFit(p, n) && BmpDataCovers(p, n);
}
} // namespace

HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image, std::function<void(IWICMetadataQueryReader*)> getMQR)
{
    if (WICDecoders::IsJpeg(pSource, size))
        return WICDecoders::DecodeJpeg(pSource, size, metadata, image);
    if (WICDecoders::IsGif(pSource, size))
        return WICDecoders::DecodeGif(pSource, size, (flags & WIC_FLAGS_ALL_FRAMES) != 0, metadata, image);
    return StbDecode::Decode(pSource, size, false, ImagingDataCovers, metadata, image);
}

HRESULT LoadFromWICFile(const wchar_t* szFile, WIC_FLAGS flags, TexMetadata* metadata, ScratchImage& image,
                        std::function<void(IWICMetadataQueryReader*)> getMQR)
{
    return LoadFromFileWith(szFile, image, [&](const void* p, size_t n) {
        return LoadFromWICMemory(p, n, flags, metadata, image, getMQR);
    });
}

} // namespace DirectX
