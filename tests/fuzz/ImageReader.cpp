// Fuzzes the texture kit's readers (imaging formats, DDS, TGA, HDR) and the mip builder on what
// they accept.
#include "image/TextureKit.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace DirectX;
    TexMetadata md;
    ScratchImage image;
    HRESULT hr = LoadFromWICMemory(data, size, WIC_FLAGS_ALL_FRAMES, &md, image);
    if (FAILED(hr))
        hr = LoadFromDDSMemory(data, size, DDS_FLAGS_NONE, &md, image);
    if (FAILED(hr))
        hr = LoadFromTGAMemory(data, size, &md, image);
    if (FAILED(hr))
        hr = LoadFromHDRMemory(data, size, &md, image);
    if (FAILED(hr))
        return 0;
    // Every image the set reports must lie inside its pixels.
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < image.GetImageCount(); ++i)
    {
        const Image& img = image.GetImages()[i];
        sink = sink + img.pixels[0] + img.pixels[img.slicePitch - 1];
    }
    if (md.width * md.height <= 512 * 512)
    {
        ScratchImage chain;
        GenerateMipMaps(image.GetImages(), image.GetImageCount(), image.GetMetadata(), TEX_FILTER_DEFAULT, 0, chain);
    }
    return 0;
}
