// Format facts the readers and the mip builder need: bits per pixel, block compression, pitches.
#include "image/TextureKit.h"

#include <algorithm>

namespace DirectX
{

// Returns the storage cost of one texel, padding bits included, and 0 for a format not listed,
// which ComputePitch takes as its signal to refuse. For block formats the figure is an average
// over the 16 texels of a block.
size_t BitsPerPixel(DXGI_FORMAT fmt)
{
    switch (fmt)
    {
    case DXGI_FORMAT_R32G32B32A32_TYPELESS:
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
    case DXGI_FORMAT_R32G32B32A32_UINT:
    case DXGI_FORMAT_R32G32B32A32_SINT:
        return 128;
    case DXGI_FORMAT_R32G32B32_TYPELESS:
    case DXGI_FORMAT_R32G32B32_FLOAT:
    case DXGI_FORMAT_R32G32B32_UINT:
    case DXGI_FORMAT_R32G32B32_SINT:
        return 96;
    case DXGI_FORMAT_R16G16B16A16_TYPELESS:
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
    case DXGI_FORMAT_R16G16B16A16_UNORM:
    case DXGI_FORMAT_R16G16B16A16_UINT:
    case DXGI_FORMAT_R16G16B16A16_SNORM:
    case DXGI_FORMAT_R16G16B16A16_SINT:
    case DXGI_FORMAT_R32G32_TYPELESS:
    case DXGI_FORMAT_R32G32_FLOAT:
    case DXGI_FORMAT_R32G32_UINT:
    case DXGI_FORMAT_R32G32_SINT:
    // The unused 24 bits count too: 32 + 8 + 24 = 64.
    case DXGI_FORMAT_R32G8X24_TYPELESS:
    case DXGI_FORMAT_D32_FLOAT_S8X24_UINT:
    case DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS:
    case DXGI_FORMAT_X32_TYPELESS_G8X24_UINT:
        return 64;
    case DXGI_FORMAT_R10G10B10A2_TYPELESS:
    case DXGI_FORMAT_R10G10B10A2_UNORM:
    case DXGI_FORMAT_R10G10B10A2_UINT:
    case DXGI_FORMAT_R11G11B10_FLOAT:
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
    case DXGI_FORMAT_R8G8B8A8_UINT:
    case DXGI_FORMAT_R8G8B8A8_SNORM:
    case DXGI_FORMAT_R8G8B8A8_SINT:
    case DXGI_FORMAT_R16G16_TYPELESS:
    case DXGI_FORMAT_R16G16_FLOAT:
    case DXGI_FORMAT_R16G16_UNORM:
    case DXGI_FORMAT_R16G16_UINT:
    case DXGI_FORMAT_R16G16_SNORM:
    case DXGI_FORMAT_R16G16_SINT:
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_D32_FLOAT:
    case DXGI_FORMAT_R32_FLOAT:
    case DXGI_FORMAT_R32_UINT:
    case DXGI_FORMAT_R32_SINT:
    case DXGI_FORMAT_R24G8_TYPELESS:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
    case DXGI_FORMAT_R24_UNORM_X8_TYPELESS:
    case DXGI_FORMAT_X24_TYPELESS_G8_UINT:
    case DXGI_FORMAT_R9G9B9E5_SHAREDEXP:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8X8_UNORM:
    case DXGI_FORMAT_R10G10B10_XR_BIAS_A2_UNORM:
    case DXGI_FORMAT_B8G8R8A8_TYPELESS:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8X8_TYPELESS:
    case DXGI_FORMAT_B8G8R8X8_UNORM_SRGB:
        return 32;
    case DXGI_FORMAT_R8G8_TYPELESS:
    case DXGI_FORMAT_R8G8_UNORM:
    case DXGI_FORMAT_R8G8_UINT:
    case DXGI_FORMAT_R8G8_SNORM:
    case DXGI_FORMAT_R8G8_SINT:
    case DXGI_FORMAT_R16_TYPELESS:
    case DXGI_FORMAT_R16_FLOAT:
    case DXGI_FORMAT_D16_UNORM:
    case DXGI_FORMAT_R16_UNORM:
    case DXGI_FORMAT_R16_UINT:
    case DXGI_FORMAT_R16_SNORM:
    case DXGI_FORMAT_R16_SINT:
    case DXGI_FORMAT_B5G6R5_UNORM:
    case DXGI_FORMAT_B5G5R5A1_UNORM:
    case DXGI_FORMAT_B4G4R4A4_UNORM:
        return 16;
    case DXGI_FORMAT_R8_TYPELESS:
    case DXGI_FORMAT_R8_UNORM:
    case DXGI_FORMAT_R8_UINT:
    case DXGI_FORMAT_R8_SNORM:
    case DXGI_FORMAT_R8_SINT:
    case DXGI_FORMAT_A8_UNORM:
    // From here to BC7 a 4 x 4 block takes 16 bytes: 128 bits over 16 texels is 8 each.
    case DXGI_FORMAT_BC2_TYPELESS:
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC2_UNORM_SRGB:
    case DXGI_FORMAT_BC3_TYPELESS:
    case DXGI_FORMAT_BC3_UNORM:
    case DXGI_FORMAT_BC3_UNORM_SRGB:
    case DXGI_FORMAT_BC5_TYPELESS:
    case DXGI_FORMAT_BC5_UNORM:
    case DXGI_FORMAT_BC5_SNORM:
    case DXGI_FORMAT_BC6H_TYPELESS:
    case DXGI_FORMAT_BC6H_UF16:
    case DXGI_FORMAT_BC6H_SF16:
    case DXGI_FORMAT_BC7_TYPELESS:
    case DXGI_FORMAT_BC7_UNORM:
    case DXGI_FORMAT_BC7_UNORM_SRGB:
        return 8;
    // These blocks take 8 bytes: 64 bits over 16 texels is 4 each.
    case DXGI_FORMAT_BC1_TYPELESS:
    case DXGI_FORMAT_BC1_UNORM:
    case DXGI_FORMAT_BC1_UNORM_SRGB:
    case DXGI_FORMAT_BC4_TYPELESS:
    case DXGI_FORMAT_BC4_UNORM:
    case DXGI_FORMAT_BC4_SNORM:
        return 4;
    default:
        // Packed video and 1-bit formats are outside what the kit reads.
        return 0;
    }
}

bool IsCompressed(DXGI_FORMAT fmt)
{
    // The test leans on the numeric order of DXGI_FORMAT. It needs two ranges because uncompressed
    // formats such as B5G6R5 and B8G8R8A8 sit between BC5_SNORM and BC6H_TYPELESS; one range would
    // treat them as blocks.
    return (fmt >= DXGI_FORMAT_BC1_TYPELESS && fmt <= DXGI_FORMAT_BC5_SNORM)
        || (fmt >= DXGI_FORMAT_BC6H_TYPELESS && fmt <= DXGI_FORMAT_BC7_UNORM_SRGB);
}

HRESULT ComputePitch(DXGI_FORMAT fmt, size_t width, size_t height, size_t& rowPitch, size_t& slicePitch)
{
    // Cleared before any check, so a caller that gets E_INVALIDARG finds both pitches at zero.
    rowPitch = slicePitch = 0;
    const size_t bpp = BitsPerPixel(fmt);
    if (bpp == 0)
        return E_INVALIDARG;
    // Sizes beyond the texture limit never reach the products below, so 64 bits cannot wrap.
    if (width > (size_t(1) << 31) || height > (size_t(1) << 31))
        return E_INVALIDARG;
    uint64_t row, rows;
    if (IsCompressed(fmt))
    {
        // A block has 16 texels, so its bytes are bpp * 16 / 8; the 8-bit formats give 16.
        const uint64_t blockBytes = bpp * 2; // 4 bits per pixel -> 8 bytes per 4 x 4 block
        // A partly filled block is stored whole, so the count rounds up, and even a zero size
        // takes one block. BC1 at 5 x 5 has 2 blocks across and 2 down: row pitch 16, slice pitch
        // 32.
        row = std::max<uint64_t>(1, (uint64_t(width) + 3) / 4) * blockBytes;
        rows = std::max<uint64_t>(1, (uint64_t(height) + 3) / 4);
    }
    else
    {
        // Rounds bits up to whole bytes and adds no alignment padding: three R32G32B32 texels take
        // 288 bits, so 36 bytes. A zero width gives a zero pitch here, unlike the block case.
        row = (uint64_t(width) * bpp + 7) / 8;
        rows = height;
    }
    rowPitch = size_t(row);
    slicePitch = size_t(row * rows);
    return S_OK;
}

size_t ComputeScanlines(DXGI_FORMAT fmt, size_t height)
{
    // Must agree with the row count in ComputePitch, since row pitch times scanlines is meant to
    // equal the slice pitch. A BC image 2 texels high has 1 scanline.
    return IsCompressed(fmt) ? std::max<size_t>(1, (height + 3) / 4) : height;
}

// Counts the top level itself, so 1 x 1 gives 1, as does 0 x 0.
size_t CountMips(size_t width, size_t height)
{
    size_t levels = 1;
    // Runs until both sides are down to 1, so the longer side sets the count.
    while (width > 1 || height > 1)
    {
        // Halving rounds down, and the clamp holds the shorter side at 1 while the other shrinks:
        // 8 x 2, 4 x 1, 2 x 1, 1 x 1 makes 4 levels.
        width = std::max<size_t>(1, width / 2);
        height = std::max<size_t>(1, height / 2);
        ++levels;
    }
    return levels;
}

} // namespace DirectX
