// The imaging component's formats: PNG, JPEG, BMP and GIF (its first frame), through stb_image.
#include "image/TextureKit.h"

#include <algorithm>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 16384
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "image/StbDecode.h"

namespace DirectX
{

namespace
{
// stb_image 2.27 trusts the symbol counts of a JPEG Huffman table and writes past its tables
// when they add up to more than 256. Walk the markers as the decoder does and refuse such files
// before it sees them.
bool JpegHuffmanTablesFit(const uint8_t* p, size_t n)
{
    // The start-of-image marker may follow any number of fill bytes.
    size_t i = 0;
    while (i < n && p[i] == 0xFF)
        ++i;
    if (i == 0 || i >= n || p[i] != 0xD8)
        return true;
    ++i;
    while (i + 1 < n)
    {
        if (p[i] != 0xFF)
        {
            ++i; // entropy-coded data between markers
            continue;
        }
        const uint8_t marker = p[i + 1];
        if (marker == 0xFF)
        {
            ++i; // fill byte
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
        {
            i += 2; // stuffed byte or a marker without a length
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (i + 4 > n)
            return true;
        const size_t length = (size_t(p[i + 2]) << 8) | p[i + 3];
        const size_t end = std::min(n, i + 2 + length);
        if (marker == 0xC4)
        {
            // The decoder reads whole tables even past the segment or the file (as zeros).
            auto at = [p, n](size_t k) { return k < n ? p[k] : uint8_t(0); };
            long remaining = long(length) - 2;
            for (size_t t = i + 4; remaining > 0;)
            {
                const uint8_t q = at(t);
                if ((q >> 4) > 1 || (q & 15) > 3)
                    break;
                size_t symbols = 0;
                for (size_t k = 1; k <= 16; ++k)
                    symbols += at(t + k);
                if (symbols > 256)
                    return false;
                t += 17 + symbols;
                remaining -= long(17 + symbols);
            }
        }
        i = std::max(end, i + 2);
    }
    return true;
}
// A PNG chunk may claim up to 2^30 bytes, and stb_image grows its buffer for the claim before it
// finds the data missing: refuse chunks longer than what is left of the file.
bool PngChunksFit(const uint8_t* p, size_t n)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n < 8 || std::memcmp(p, kSignature, 8) != 0)
        return true;
    for (size_t pos = 8; pos + 8 <= n;)
    {
        const size_t length =
            (size_t(p[pos]) << 24) | (size_t(p[pos + 1]) << 16) | (size_t(p[pos + 2]) << 8) | p[pos + 3];
        if (length > n - (pos + 8))
            return false;
        if (std::memcmp(p + pos + 4, "IEND", 4) == 0)
            break;
        pos += 12 + length;
    }
    return true;
}
} // namespace

HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image, std::function<void(IWICMetadataQueryReader*)> getMQR)
{
    // Multi-frame GIFs give their first frame: decoding every frame at once would let a small
    // file claim one full canvas per frame.
    const auto* bytes = static_cast<const uint8_t*>(pSource);
    if (bytes && (!JpegHuffmanTablesFit(bytes, size) || !PngChunksFit(bytes, size)))
        return E_FAIL;
    return StbDecode::Decode(pSource, size, false, metadata, image);
}

HRESULT LoadFromWICFile(const wchar_t* szFile, WIC_FLAGS flags, TexMetadata* metadata, ScratchImage& image,
                        std::function<void(IWICMetadataQueryReader*)> getMQR)
{
    image.Release();
    std::vector<uint8_t> data;
    const HRESULT hr = ReadWholeFile(szFile, data);
    if (FAILED(hr))
        return hr;
    return LoadFromWICMemory(data.data(), data.size(), flags, metadata, image, getMQR);
}

} // namespace DirectX
