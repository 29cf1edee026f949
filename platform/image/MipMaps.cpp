// Mip chains built on the CPU: each level averages 2 x 2 texels of the one above (edges clamp
// for odd sizes). Works on 8- and 16-bit unsigned-normalised and 32-bit float channels.
#include "image/TextureKit.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace DirectX
{

namespace
{
enum class Channel { None, U8, U16, F32 };

// Gives the channel type and, through count, the channels per texel. Channel order does not
// matter, because each channel is averaged on its own, so RGBA and BGRA share a case. Adding a
// format here is enough if its channels are of one of these types and tightly packed.
Channel ChannelOf(DXGI_FORMAT fmt, size_t& count)
{
    switch (fmt)
    {
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8X8_UNORM:
    case DXGI_FORMAT_B8G8R8X8_UNORM_SRGB:
        count = 4;
        return Channel::U8;
    case DXGI_FORMAT_R8G8_UNORM:
        count = 2;
        return Channel::U8;
    case DXGI_FORMAT_R8_UNORM:
    case DXGI_FORMAT_A8_UNORM:
        count = 1;
        return Channel::U8;
    case DXGI_FORMAT_R16G16B16A16_UNORM:
        count = 4;
        return Channel::U16;
    case DXGI_FORMAT_R16G16_UNORM:
        count = 2;
        return Channel::U16;
    case DXGI_FORMAT_R16_UNORM:
        count = 1;
        return Channel::U16;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        count = 4;
        return Channel::F32;
    case DXGI_FORMAT_R32G32_FLOAT:
        count = 2;
        return Channel::F32;
    case DXGI_FORMAT_R32_FLOAT:
        count = 1;
        return Channel::F32;
    default:
        count = 0;
        return Channel::None;
    }
}

// Fills dst from src, where dst must have the same format and half the size, rounded down but at
// least 1. Pitches are in bytes, so rows are found on the byte pointer before the cast to T.
template <typename T>
void Downsample(const Image& src, const Image& dst, size_t channels)
{
    for (size_t y = 0; y < dst.height; ++y)
    {
        // The clamp matters when the source has a single row: y1 would be 1 and is pulled back to
        // 0, so that row counts twice. With 5 source rows and 2 below, y = 1 reads rows 2 and 3,
        // and row 4 is not used.
        const size_t y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
        const auto* row0 = reinterpret_cast<const T*>(src.pixels + y0 * src.rowPitch);
        const auto* row1 = reinterpret_cast<const T*>(src.pixels + y1 * src.rowPitch);
        auto* out = reinterpret_cast<T*>(dst.pixels + y * dst.rowPitch);
        for (size_t x = 0; x < dst.width; ++x)
        {
            const size_t x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
            for (size_t c = 0; c < channels; ++c)
            {
                // Integers are summed in 32 bits, where four 16-bit maxima fit easily, and the + 2
                // rounds to nearest with halves going up: 0, 0, 1, 1 gives (2 + 2) / 4 = 1. Floats
                // need no rounding.
                if constexpr (std::is_floating_point_v<T>)
                    out[x * channels + c] = (row0[x0 * channels + c] + row0[x1 * channels + c]
                                             + row1[x0 * channels + c] + row1[x1 * channels + c]) * 0.25f;
                else
                    out[x * channels + c] = T((uint32_t(row0[x0 * channels + c]) + row0[x1 * channels + c]
                                               + row1[x0 * channels + c] + row1[x1 * channels + c] + 2) / 4);
            }
        }
    }
}
} // namespace

// Uses only the top level of each item; any lower levels in the source are computed again.
HRESULT GenerateMipMaps(const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                        TEX_FILTER_FLAGS filter, size_t levels, ScratchImage& mipChain)
{
    // This happens before the source is read, so srcImages must not point into mipChain.
    mipChain.Release();
    if (!srcImages || nimages == 0 || metadata.dimension != TEX_DIMENSION_TEXTURE2D || metadata.mipLevels == 0
        || metadata.arraySize == 0 || nimages < metadata.arraySize * metadata.mipLevels)
        return E_INVALIDARG;
    size_t channels = 0;
    const Channel kind = ChannelOf(metadata.format, channels);
    if (kind == Channel::None)
        return HRESULT(0x80070032); // HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)
    const size_t fullChain = CountMips(metadata.width, metadata.height);
    if (levels == 0)
        levels = fullChain;
    // A single level leaves nothing to generate and is refused, also when levels was 0 and the
    // full chain is just one level.
    if (levels <= 1 || levels > fullChain)
        return E_INVALIDARG;

    // Built in a local so that a failure halfway through the items leaves mipChain empty, not
    // partly filled.
    ScratchImage chain;
    HRESULT hr = chain.Initialize2D(metadata.format, metadata.width, metadata.height, metadata.arraySize, levels);
    if (FAILED(hr))
        return hr;
    for (size_t item = 0; item < metadata.arraySize; ++item)
    {
        // The source index depends on the source's own mip count: with 3 levels per item, the top
        // of item 1 is srcImages[3], wherever it lands in the new chain.
        const Image& top = srcImages[metadata.ComputeIndex(0, item, 0)];
        const Image* dst = chain.GetImage(0, item, 0);
        if (top.width != dst->width || top.height != dst->height || top.format != dst->format || !top.pixels
            || top.rowPitch < dst->rowPitch)
            return E_INVALIDARG;
        // Row by row, because the source may pad its rows while the chain is packed.
        for (size_t y = 0; y < dst->height; ++y)
            std::memcpy(dst->pixels + y * dst->rowPitch, top.pixels + y * top.rowPitch, dst->rowPitch);
        // Each level is made from the one just written, so the levels must be built in ascending
        // order.
        for (size_t mip = 1; mip < levels; ++mip)
        {
            const Image& above = *chain.GetImage(mip - 1, item, 0);
            const Image& below = *chain.GetImage(mip, item, 0);
            switch (kind)
            {
            case Channel::U8: Downsample<uint8_t>(above, below, channels); break;
            case Channel::U16: Downsample<uint16_t>(above, below, channels); break;
            case Channel::F32: Downsample<float>(above, below, channels); break;
            case Channel::None: break;
            }
        }
    }
    mipChain = std::move(chain);
    return S_OK;
}

// Treats the image as a set of one item with one level, so all checks are left to the overload
// above.
HRESULT GenerateMipMaps(const Image& baseImage, TEX_FILTER_FLAGS filter, size_t levels, ScratchImage& mipChain)
{
    TexMetadata md;
    md.width = baseImage.width;
    md.height = baseImage.height;
    md.depth = 1;
    md.arraySize = 1;
    md.mipLevels = 1;
    md.format = baseImage.format;
    md.dimension = TEX_DIMENSION_TEXTURE2D;
    return GenerateMipMaps(&baseImage, 1, md, filter, levels, mipChain);
}

} // namespace DirectX
