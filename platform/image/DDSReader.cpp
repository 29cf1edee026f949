// Our DDS reader: 2D textures, uncompressed or block-compressed, with their mip levels.
// Cube maps, volumes, 1D textures, arrays and formats without a Direct3D 11 equivalent are refused.
#include "image/TextureKit.h"

#include <algorithm>
#include <cstring>

namespace DirectX
{

namespace
{
constexpr HRESULT kNotSupported = HRESULT(0x80070032); // HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)
constexpr HRESULT kInvalidData = HRESULT(0x8007000D);  // HRESULT_FROM_WIN32(ERROR_INVALID_DATA)
constexpr HRESULT kHandleEof = HRESULT(0x80070026);    // HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)

// Each char passes through uint8_t so that a negative one cannot sign-extend over the other bytes.
// The first letter lands in the lowest byte, as in the file: 'D', 'D', 'S', ' ' gives 0x20534444.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16)
         | (uint32_t(uint8_t(d)) << 24);
}

constexpr uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');
// The size leaves out the 4-byte magic, so texels start at byte 128, or at 148 when the DX10
// header follows.
constexpr size_t kHeaderSize = 124;
constexpr size_t kHeaderDx10Size = 20;

// Header flags and pixel-format flags.
constexpr uint32_t DDSD_DEPTH = 0x800000;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDPF_BUMPDUDV = 0x80000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;
constexpr uint32_t kDimensionTexture2D = 3;
constexpr uint32_t kResourceMiscTextureCube = 0x4;

struct PixelFormat
{
    uint32_t size, flags, fourCC, bitCount, rMask, gMask, bMask, aMask;
};

// Reading byte by byte gives the little-endian value on any host and needs no alignment. There is
// no length check here, so callers must test the size first.
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// All four masks must match exactly. The alpha mask is what separates B8G8R8A8 from B8G8R8X8.
bool Masks(const PixelFormat& pf, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return pf.rMask == r && pf.gMask == g && pf.bMask == b && pf.aMask == a;
}

// How the legacy header's pixel format maps to a DXGI format; 24-bit RGB has none and is
// expanded to RGBA8 while reading.
DXGI_FORMAT FormatFromLegacy(const PixelFormat& pf, bool& expandBgr24)
{
    expandBgr24 = false;
    // A FourCC takes precedence: when this flag is set, the bit count and masks are not consulted,
    // and an unknown code is refused even if they would have matched.
    if (pf.flags & DDPF_FOURCC)
    {
        switch (pf.fourCC)
        {
        case MakeFourCC('D', 'X', 'T', '1'): return DXGI_FORMAT_BC1_UNORM;
        // DXT2 and DXT4 differ from DXT3 and DXT5 only in having premultiplied alpha. The blocks
        // are laid out alike, and the difference is not passed on.
        case MakeFourCC('D', 'X', 'T', '2'):
        case MakeFourCC('D', 'X', 'T', '3'): return DXGI_FORMAT_BC2_UNORM;
        case MakeFourCC('D', 'X', 'T', '4'):
        case MakeFourCC('D', 'X', 'T', '5'): return DXGI_FORMAT_BC3_UNORM;
        case MakeFourCC('A', 'T', 'I', '1'):
        case MakeFourCC('B', 'C', '4', 'U'): return DXGI_FORMAT_BC4_UNORM;
        case MakeFourCC('B', 'C', '4', 'S'): return DXGI_FORMAT_BC4_SNORM;
        case MakeFourCC('A', 'T', 'I', '2'):
        case MakeFourCC('B', 'C', '5', 'U'): return DXGI_FORMAT_BC5_UNORM;
        case MakeFourCC('B', 'C', '5', 'S'): return DXGI_FORMAT_BC5_SNORM;
        // These formats are marked by a plain number in the FourCC field instead of four letters.
        case 36: return DXGI_FORMAT_R16G16B16A16_UNORM;
        case 110: return DXGI_FORMAT_R16G16B16A16_SNORM;
        case 111: return DXGI_FORMAT_R16_FLOAT;
        case 112: return DXGI_FORMAT_R16G16_FLOAT;
        case 113: return DXGI_FORMAT_R16G16B16A16_FLOAT;
        case 114: return DXGI_FORMAT_R32_FLOAT;
        case 115: return DXGI_FORMAT_R32G32_FLOAT;
        case 116: return DXGI_FORMAT_R32G32B32A32_FLOAT;
        default: return DXGI_FORMAT_UNKNOWN;
        }
    }
    if (pf.flags & DDPF_RGB)
    {
        switch (pf.bitCount)
        {
        case 32:
            // Masks apply to the little-endian 32-bit texel, so red at 0x000000ff is the first
            // byte in memory (RGBA), and red at 0x00ff0000 is the third (BGRA).
            if (Masks(pf, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000)) return DXGI_FORMAT_R8G8B8A8_UNORM;
            if (Masks(pf, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000)) return DXGI_FORMAT_B8G8R8A8_UNORM;
            if (Masks(pf, 0x00ff0000, 0x0000ff00, 0x000000ff, 0)) return DXGI_FORMAT_B8G8R8X8_UNORM;
            if (Masks(pf, 0x3ff00000, 0x000ffc00, 0x000003ff, 0xc0000000)) return DXGI_FORMAT_R10G10B10A2_UNORM;
            if (Masks(pf, 0x0000ffff, 0xffff0000, 0, 0)) return DXGI_FORMAT_R16G16_UNORM;
            if (Masks(pf, 0xffffffff, 0, 0, 0)) return DXGI_FORMAT_R32_FLOAT;
            return DXGI_FORMAT_UNKNOWN;
        case 24:
            if (Masks(pf, 0x00ff0000, 0x0000ff00, 0x000000ff, 0))
            {
                expandBgr24 = true;
                return DXGI_FORMAT_R8G8B8A8_UNORM;
            }
            return DXGI_FORMAT_UNKNOWN;
        case 16:
            if (Masks(pf, 0xf800, 0x07e0, 0x001f, 0)) return DXGI_FORMAT_B5G6R5_UNORM;
            if (Masks(pf, 0x7c00, 0x03e0, 0x001f, 0x8000)) return DXGI_FORMAT_B5G5R5A1_UNORM;
            if (Masks(pf, 0x0f00, 0x00f0, 0x000f, 0xf000)) return DXGI_FORMAT_B4G4R4A4_UNORM;
            return DXGI_FORMAT_UNKNOWN;
        default:
            return DXGI_FORMAT_UNKNOWN;
        }
    }
    if (pf.flags & DDPF_LUMINANCE)
    {
        if (pf.bitCount == 8 && Masks(pf, 0xff, 0, 0, 0)) return DXGI_FORMAT_R8_UNORM;
        if (pf.bitCount == 16 && Masks(pf, 0xffff, 0, 0, 0)) return DXGI_FORMAT_R16_UNORM;
        // Luminance with alpha becomes a two-channel format: luminance is read as red, and alpha,
        // the high byte, as green.
        if (pf.bitCount == 16 && Masks(pf, 0x00ff, 0, 0, 0xff00)) return DXGI_FORMAT_R8G8_UNORM;
        return DXGI_FORMAT_UNKNOWN;
    }
    if ((pf.flags & DDPF_ALPHA) && pf.bitCount == 8)
        return DXGI_FORMAT_A8_UNORM;
    if ((pf.flags & DDPF_BUMPDUDV) && pf.bitCount == 32 && Masks(pf, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000))
        return DXGI_FORMAT_R8G8B8A8_SNORM;
    return DXGI_FORMAT_UNKNOWN;
}

} // namespace

// Works in three stages: parse the headers into a format and size, add up the bytes that all
// levels need, then allocate and copy. Output is cleared first, so after a failure the image is
// empty and the metadata has its default values.
HRESULT LoadFromDDSMemory(const void* pSource, size_t size, DDS_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image)
{
    image.Release();
    if (metadata)
        *metadata = TexMetadata{};
    if (!pSource || size == 0)
        return E_INVALIDARG;
    const auto* bytes = static_cast<const uint8_t*>(pSource);
    // Covers every fixed-offset read of the magic and the legacy header below.
    if (size < 4 + kHeaderSize)
        return E_FAIL;
    if (ReadU32(bytes) != kMagic)
        return E_FAIL;

    const uint8_t* h = bytes + 4;
    if (ReadU32(h) != kHeaderSize)
        return E_FAIL;
    const uint32_t headerFlags = ReadU32(h + 4);
    const uint32_t height = ReadU32(h + 8);
    const uint32_t width = ReadU32(h + 12);
    const uint32_t depth = ReadU32(h + 20);
    uint32_t mipCount = ReadU32(h + 24);
    PixelFormat pf;
    pf.size = ReadU32(h + 72);
    pf.flags = ReadU32(h + 76);
    pf.fourCC = ReadU32(h + 80);
    pf.bitCount = ReadU32(h + 84);
    pf.rMask = ReadU32(h + 88);
    pf.gMask = ReadU32(h + 92);
    pf.bMask = ReadU32(h + 96);
    pf.aMask = ReadU32(h + 100);
    const uint32_t caps2 = ReadU32(h + 108);
    if (pf.size != 32)
        return E_FAIL;

    size_t offset = 4 + kHeaderSize;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    bool expandBgr24 = false;
    // The DX10 code means that a second header follows and names the DXGI format directly, so the
    // legacy masks are not used on this path.
    if ((pf.flags & DDPF_FOURCC) && pf.fourCC == MakeFourCC('D', 'X', '1', '0'))
    {
        if (size < offset + kHeaderDx10Size)
            return E_FAIL;
        const uint8_t* x = bytes + offset;
        const uint32_t dxgiFormat = ReadU32(x);
        const uint32_t dimension = ReadU32(x + 4);
        const uint32_t miscFlag = ReadU32(x + 8);
        const uint32_t arraySize = ReadU32(x + 12);
        offset += kHeaderDx10Size;
        if (dimension != kDimensionTexture2D || (miscFlag & kResourceMiscTextureCube) || arraySize != 1)
            return kNotSupported;
        format = DXGI_FORMAT(dxgiFormat);
        // The upper bound turns away higher DXGI values whatever BitsPerPixel would say about
        // them, and a format with zero bits has no size to compute.
        if (dxgiFormat > DXGI_FORMAT_B4G4R4A4_UNORM || BitsPerPixel(format) == 0)
            return kNotSupported;
    }
    else
    {
        // Depth counts only when its flag is set, so a stray value in that field does not turn
        // away a plain 2D file. A flagged depth of 1 is accepted too.
        if ((caps2 & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) || ((headerFlags & DDSD_DEPTH) && depth > 1))
            return kNotSupported;
        format = FormatFromLegacy(pf, expandBgr24);
        if (format == DXGI_FORMAT_UNKNOWN)
            return kNotSupported;
    }

    if (width == 0 || height == 0 || width > kMaxTextureDimension || height > kMaxTextureDimension)
        return kInvalidData;
    // Zero must become 1 here, because Initialize2D takes zero as a request for the full chain,
    // which the file would not contain.
    if (mipCount == 0)
        mipCount = 1;
    if (mipCount > CountMips(width, height))
        return kInvalidData;

    // Check the file holds every level before allocating anything.
    const size_t fileTexelBytes = expandBgr24 ? 3 : 0;
    // Levels lie back to back with no row padding. A 24-bit 4 x 4 file with three levels needs 48
    // + 12 + 3 = 63 bytes, although the image in memory takes 4 bytes per texel.
    uint64_t needed = 0;
    {
        size_t w = width, hgt = height;
        for (uint32_t mip = 0; mip < mipCount; ++mip)
        {
            size_t row, slice;
            if (FAILED(ComputePitch(format, w, hgt, row, slice)))
                return kNotSupported;
            needed += expandBgr24 ? uint64_t(w) * hgt * fileTexelBytes : slice;
            w = std::max<size_t>(1, w / 2);
            hgt = std::max<size_t>(1, hgt / 2);
        }
    }
    // The subtraction cannot wrap, since size was checked against each header before offset moved
    // past it. Trailing bytes after the last level are tolerated.
    if (needed > size - offset)
        return kHandleEof;

    // Initialize2D halves sizes and calls ComputePitch just as the loop above does, so each slice
    // it lays out matches the bytes counted for that level.
    HRESULT hr = image.Initialize2D(format, width, height, 1, mipCount);
    if (FAILED(hr))
        return hr;
    const uint8_t* src = bytes + offset;
    for (uint32_t mip = 0; mip < mipCount; ++mip)
    {
        // Never null here: mip stays below the level count just given to Initialize2D.
        const Image* dst = image.GetImage(mip, 0, 0);
        if (expandBgr24)
        {
            for (size_t y = 0; y < dst->height; ++y)
            {
                uint8_t* out = dst->pixels + y * dst->rowPitch;
                for (size_t x = 0; x < dst->width; ++x, src += 3, out += 4)
                {
                    // The file stores blue, green, red, so the bytes 10, 20, 30 become 30, 20, 10,
                    // 255. The source has no alpha, hence the opaque constant.
                    out[0] = src[2];
                    out[1] = src[1];
                    out[2] = src[0];
                    out[3] = 255;
                }
            }
        }
        else
        {
            // One copy per level is enough because file and image share the same tightly packed
            // rows, or rows of blocks.
            std::memcpy(dst->pixels, src, dst->slicePitch);
            src += dst->slicePitch;
        }
    }
    // Taken from the image, not the header, so an expanded 24-bit file reports RGBA8, the format
    // the pixels really have.
    if (metadata)
        *metadata = image.GetMetadata();
    return S_OK;
}

// All parsing stays in LoadFromDDSMemory; the lambda only binds the other arguments, by reference,
// to the bytes it is handed.
HRESULT LoadFromDDSFile(const wchar_t* szFile, DDS_FLAGS flags, TexMetadata* metadata, ScratchImage& image)
{
    return LoadFromFileWith(szFile, image, [&](const void* p, size_t n) { return LoadFromDDSMemory(p, n, flags, metadata, image); });
}

} // namespace DirectX
