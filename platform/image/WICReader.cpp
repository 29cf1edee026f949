// The imaging component's formats: PNG and BMP through stb_image, JPEG through libjpeg-turbo
// and GIF, every frame of it, through giflib. stb_image's own JPEG and GIF readers are left out:
// the 2.27 that the system ships reads past its Huffman tables on crafted JPEG files.
#include "image/TextureKit.h"
#include "image/WICDecoders.h"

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
} // namespace

HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image, std::function<void(IWICMetadataQueryReader*)> getMQR)
{
    if (WICDecoders::IsJpeg(pSource, size))
        return WICDecoders::DecodeJpeg(pSource, size, metadata, image);
    if (WICDecoders::IsGif(pSource, size))
        return WICDecoders::DecodeGif(pSource, size, (flags & WIC_FLAGS_ALL_FRAMES) != 0, metadata, image);
    const auto* bytes = static_cast<const uint8_t*>(pSource);
    if (bytes && !PngChunksFit(bytes, size))
        return E_FAIL;
    return StbDecode::Decode(pSource, size, false, metadata, image);
}

HRESULT LoadFromWICFile(const wchar_t* szFile, WIC_FLAGS flags, TexMetadata* metadata, ScratchImage& image,
                        std::function<void(IWICMetadataQueryReader*)> getMQR)
{
    return LoadFromFileWith(szFile, image, [&](const void* p, size_t n) {
        return LoadFromWICMemory(p, n, flags, metadata, image, getMQR);
    });
}

} // namespace DirectX
