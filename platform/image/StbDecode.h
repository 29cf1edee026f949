// Shared body of the stb_image readers. Each reader's source defines the STBI_ONLY_ macros for its
// own formats and then includes this file, which builds stb_image for those formats only (static,
// so the copies do not clash); the body has internal linkage for the same reason.
#pragma once

#include "image/TextureKit.h"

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
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <climits>
#include <cstring>

namespace DirectX::StbDecode
{
namespace
{

// Little-endian fields of the headers the data checks read.
inline uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// Whether the file holds every byte stb_image will read for the image its header declares.
// stb_image allocates the whole image first and pads whatever the file lacks with zeros (or
// leaves it unset), so a header alone would make a texture of hundreds of megabytes.
using DataCheck = bool (*)(const uint8_t* bytes, size_t size);

// Decodes one image to four channels: 8-bit images (grey, palette, RGB or RGBA) become
// R8G8B8A8_UNORM, 16-bit ones R16G16B16A16_UNORM and Radiance HDR R32G32B32A32_FLOAT. A file
// that dataCovers refuses fails before anything is allocated.
HRESULT Decode(const void* pSource, size_t size, bool isHdr, DataCheck dataCovers, TexMetadata* metadata,
               ScratchImage& image)
{
    image.Release();
    if (metadata)
        *metadata = TexMetadata{};
    if (!pSource || size == 0)
        return E_INVALIDARG;
    if (size > size_t(INT_MAX))
        return E_INVALIDARG;
    const auto* src = static_cast<const stbi_uc*>(pSource);
    const int len = int(size);

    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(src, len, &w, &h, &comp))
        return E_FAIL;
    if (w <= 0 || h <= 0 || size_t(w) > kMaxTextureDimension || size_t(h) > kMaxTextureDimension)
        return E_FAIL;
    const bool is16 = !isHdr && stbi_is_16_bit_from_memory(src, len);
    const DXGI_FORMAT fmt = isHdr ? DXGI_FORMAT_R32G32B32A32_FLOAT
                          : is16  ? DXGI_FORMAT_R16G16B16A16_UNORM
                                  : DXGI_FORMAT_R8G8B8A8_UNORM;
    const uint64_t texelBytes = isHdr ? 16 : is16 ? 8 : 4;
    // The decoder allocates the whole image before it knows whether the data is there.
    if (uint64_t(w) * uint64_t(h) * texelBytes > kMaxImageSetBytes)
        return E_OUTOFMEMORY;
    if (!dataCovers(src, size))
        return E_FAIL;

    int dw = 0, dh = 0, dc = 0;
    void* pixels = isHdr ? static_cast<void*>(stbi_loadf_from_memory(src, len, &dw, &dh, &dc, 4))
                 : is16  ? static_cast<void*>(stbi_load_16_from_memory(src, len, &dw, &dh, &dc, 4))
                         : static_cast<void*>(stbi_load_from_memory(src, len, &dw, &dh, &dc, 4));
    if (!pixels)
        return E_FAIL;
    HRESULT hr = (dw == w && dh == h) ? image.Initialize2D(fmt, size_t(w), size_t(h), 1, 1) : E_FAIL;
    if (SUCCEEDED(hr))
    {
        const Image* dst = image.GetImage(0, 0, 0);
        const size_t rowBytes = size_t(w) * size_t(texelBytes);
        for (size_t y = 0; y < size_t(h); ++y)
            std::memcpy(dst->pixels + y * dst->rowPitch, static_cast<const uint8_t*>(pixels) + y * rowBytes, rowBytes);
        if (metadata)
            *metadata = image.GetMetadata();
    }
    stbi_image_free(pixels);
    return hr;
}

} // namespace
} // namespace DirectX::StbDecode
