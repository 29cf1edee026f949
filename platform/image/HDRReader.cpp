// Radiance HDR files through stb_image, as 32-bit float RGBA.
#include "image/TextureKit.h"

#define STBI_ONLY_HDR
#include "image/StbDecode.h"

namespace DirectX
{

HRESULT LoadFromHDRMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
{
    return StbDecode::Decode(pSource, size, true, metadata, image);
}

HRESULT LoadFromHDRFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image)
{
    return LoadFromFileWith(szFile, image, [&](const void* p, size_t n) { return LoadFromHDRMemory(p, n, metadata, image); });
}

} // namespace DirectX
