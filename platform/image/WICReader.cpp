// The imaging component's formats: PNG, JPEG, BMP and GIF (its first frame), through stb_image.
#include "image/TextureKit.h"

#include <algorithm>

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
    if (n < 2 || p[0] != 0xFF || p[1] != 0xD8)
        return true;
    size_t i = 2;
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
} // namespace

HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image, std::function<void(IWICMetadataQueryReader*)> getMQR)
{
    // Multi-frame GIFs give their first frame: decoding every frame at once would let a small
    // file claim one full canvas per frame.
    if (pSource && !JpegHuffmanTablesFit(static_cast<const uint8_t*>(pSource), size))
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
