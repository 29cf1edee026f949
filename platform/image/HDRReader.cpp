// Radiance HDR files through stb_image, as 32-bit float RGBA.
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
#define STBI_ONLY_HDR
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "image/StbDecode.h"

namespace DirectX
{

HRESULT LoadFromHDRMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
{
    return StbDecode::Decode(pSource, size, true, metadata, image);
}

HRESULT LoadFromHDRFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image)
{
    image.Release();
    std::vector<uint8_t> data;
    const HRESULT hr = ReadWholeFile(szFile, data);
    if (FAILED(hr))
        return hr;
    return LoadFromHDRMemory(data.data(), data.size(), metadata, image);
}

} // namespace DirectX
