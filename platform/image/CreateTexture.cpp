// Direct3D textures made from an image set: every mip level of every item as initial data.
#include "image/TextureKit.h"

#include <algorithm>

namespace DirectX
{

namespace
{
// Formats with no case here, including those that are already sRGB, come back unchanged, so
// forcing sRGB on a float format has no effect and is not an error.
DXGI_FORMAT MakeSRGB(DXGI_FORMAT fmt)
{
    switch (fmt)
    {
    case DXGI_FORMAT_R8G8B8A8_UNORM: return DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    case DXGI_FORMAT_BC1_UNORM: return DXGI_FORMAT_BC1_UNORM_SRGB;
    case DXGI_FORMAT_BC2_UNORM: return DXGI_FORMAT_BC2_UNORM_SRGB;
    case DXGI_FORMAT_BC3_UNORM: return DXGI_FORMAT_BC3_UNORM_SRGB;
    case DXGI_FORMAT_B8G8R8A8_UNORM: return DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
    case DXGI_FORMAT_B8G8R8X8_UNORM: return DXGI_FORMAT_B8G8R8X8_UNORM_SRGB;
    case DXGI_FORMAT_BC7_UNORM: return DXGI_FORMAT_BC7_UNORM_SRGB;
    default: return fmt;
    }
}
} // namespace

// Checks each image against the metadata, points one initial-data entry at each, then asks the
// device for the texture. On success the caller owns the reference in ppResource; on failure it
// holds null, provided ppResource itself was not null.
HRESULT CreateTextureEx(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                        D3D11_USAGE usage, unsigned int bindFlags, unsigned int cpuAccessFlags, unsigned int miscFlags,
                        CREATETEX_FLAGS flags, ID3D11Resource** ppResource)
{
    if (!ppResource)
        return E_POINTER;
    *ppResource = nullptr;
    if (!pDevice || !srcImages || nimages == 0)
        return E_INVALIDARG;
    // These limits also keep the product below small, so count cannot overflow.
    if (metadata.dimension != TEX_DIMENSION_TEXTURE2D || metadata.width == 0 || metadata.height == 0
        || metadata.arraySize == 0 || metadata.mipLevels == 0 || metadata.width > kMaxTextureDimension
        || metadata.height > kMaxTextureDimension || metadata.mipLevels > CountMips(metadata.width, metadata.height)
        || metadata.arraySize > D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION)
        return E_INVALIDARG;
    const size_t count = metadata.arraySize * metadata.mipLevels;
    // More images than needed are accepted and the extra ones are never looked at.
    if (nimages < count)
        return E_INVALIDARG;

    std::vector<D3D11_SUBRESOURCE_DATA> init(count);
    for (size_t item = 0; item < metadata.arraySize; ++item)
    {
        size_t w = metadata.width, h = metadata.height;
        for (size_t mip = 0; mip < metadata.mipLevels; ++mip)
        {
            const size_t index = metadata.ComputeIndex(mip, item, 0);
            const Image& img = srcImages[index];
            // The images must be the levels the metadata describes, or the device would read
            // past them.
            size_t row, slice;
            // The last row needs only its texels, not the full pitch: a 4 x 4 RGBA8 image with a
            // row pitch of 32 needs 32 * 3 + 16 = 112 bytes.
            if (!img.pixels || img.width != w || img.height != h || img.format != metadata.format
                || FAILED(ComputePitch(img.format, w, h, row, slice)) || img.rowPitch < row
                || img.slicePitch < img.rowPitch * (ComputeScanlines(img.format, h) - 1) + row)
                return E_INVALIDARG;
            // Only the pointer is stored, so the source pixels must stay alive until
            // CreateTexture2D returns.
            init[index].pSysMem = img.pixels;
            init[index].SysMemPitch = UINT(img.rowPitch);
            init[index].SysMemSlicePitch = UINT(img.slicePitch);
            w = std::max<size_t>(1, w / 2);
            h = std::max<size_t>(1, h / 2);
        }
    }

    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = UINT(metadata.width);
    desc.Height = UINT(metadata.height);
    desc.MipLevels = UINT(metadata.mipLevels);
    desc.ArraySize = UINT(metadata.arraySize);
    // Only the description changes: the texel bytes and the pitches set above are the same for the
    // sRGB twin of a format.
    desc.Format = (flags & CREATETEX_FORCE_SRGB) ? MakeSRGB(metadata.format) : metadata.format;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.Usage = usage;
    desc.BindFlags = bindFlags;
    desc.CPUAccessFlags = cpuAccessFlags;
    desc.MiscFlags = miscFlags;
    ID3D11Texture2D* texture = nullptr;
    // Direct3D 11 expects the entries item by item with the mips of each item together, which is
    // the order ComputeIndex gives.
    const HRESULT hr = pDevice->CreateTexture2D(&desc, init.data(), &texture);
    if (FAILED(hr))
        return hr;
    *ppResource = texture;
    return S_OK;
}

} // namespace DirectX
