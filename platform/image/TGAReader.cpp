// Targa files through stb_image.
#include "image/TextureKit.h"

#define STBI_ONLY_TGA
#include "image/StbDecode.h"

namespace DirectX
{

HRESULT LoadFromTGAMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
{
    return StbDecode::Decode(pSource, size, false, metadata, image);
}

HRESULT LoadFromTGAFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image)
{
    // The lambda runs only once the whole file has been read, so after a read failure image is
    // empty but metadata still holds its earlier contents.
    return LoadFromFileWith(szFile, image, [&](const void* p, size_t n) { return LoadFromTGAMemory(p, n, metadata, image); });
}

} // namespace DirectX
