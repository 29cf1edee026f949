// The texture kit: image files (PNG, BMP, JPEG, GIF, DDS, TGA, Radiance HDR) read into CPU
// images with their metadata, mip chains built on the CPU, and Direct3D textures made from them.
// PNG, BMP, TGA and HDR decoding leans on stb_image, JPEG on libjpeg-turbo, GIF on giflib; DDS
// is our own reader.
#pragma once

#include "d3d11/Direct3D11.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct IWICMetadataQueryReader;

namespace DirectX
{

enum TEX_DIMENSION : uint32_t
{
    TEX_DIMENSION_TEXTURE1D = 2,
    TEX_DIMENSION_TEXTURE2D = 3,
    TEX_DIMENSION_TEXTURE3D = 4,
};

enum TEX_MISC_FLAG : uint32_t
{
    TEX_MISC_TEXTURECUBE = 0x4,
};

enum WIC_FLAGS : uint32_t
{
    WIC_FLAGS_NONE = 0x0,
    WIC_FLAGS_FORCE_RGB = 0x8,
    WIC_FLAGS_IGNORE_SRGB = 0x20,
    WIC_FLAGS_FORCE_SRGB = 0x40,
    WIC_FLAGS_FORCE_LINEAR = 0x80,
    WIC_FLAGS_ALL_FRAMES = 0x100,
};

enum DDS_FLAGS : uint32_t
{
    DDS_FLAGS_NONE = 0x0,
};


enum TEX_FILTER_FLAGS : uint32_t
{
    TEX_FILTER_DEFAULT = 0,
    TEX_FILTER_POINT = 0x100000,
    TEX_FILTER_LINEAR = 0x200000,
    TEX_FILTER_BOX = 0x500000,
};

enum CREATETEX_FLAGS : uint32_t
{
    CREATETEX_DEFAULT = 0,
    CREATETEX_FORCE_SRGB = 0x2,
};

// Limits of what the readers accept: the Direct3D 11 texture size and array length, and a
// budget for one decoded image set, so that a forged header cannot ask for gigabytes.
constexpr size_t kMaxTextureDimension = 16384;
constexpr size_t kMaxArraySize = 2048;
constexpr uint64_t kMaxImageSetBytes = uint64_t(1) << 28;

struct TexMetadata
{
    size_t width = 0;
    size_t height = 0;
    size_t depth = 0;
    size_t arraySize = 0;
    size_t mipLevels = 0;
    uint32_t miscFlags = 0;
    uint32_t miscFlags2 = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    TEX_DIMENSION dimension = TEX_DIMENSION_TEXTURE2D;

    // Index into the image array: items outer, mip levels inner.
    size_t ComputeIndex(size_t mip, size_t item, size_t slice) const;
};

struct Image
{
    size_t width = 0;
    size_t height = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    size_t rowPitch = 0;
    size_t slicePitch = 0;
    uint8_t* pixels = nullptr;
};

// Owns the pixels of one texture: every array item with every mip level, in one block.
class ScratchImage
{
public:
    ScratchImage() = default;
    ScratchImage(ScratchImage&& other) noexcept;
    ScratchImage& operator=(ScratchImage&& other) noexcept;
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;
    ~ScratchImage() { Release(); }

    // mipLevels 0 asks for the full chain down to 1 x 1.
    HRESULT Initialize2D(DXGI_FORMAT fmt, size_t width, size_t height, size_t arraySize, size_t mipLevels);
    void Release();

    const TexMetadata& GetMetadata() const { return m_metadata; }
    const Image* GetImage(size_t mip, size_t item, size_t slice) const;
    const Image* GetImages() const { return m_images.empty() ? nullptr : m_images.data(); }
    size_t GetImageCount() const { return m_images.size(); }
    uint8_t* GetPixels() const { return m_pixels.get(); }
    size_t GetPixelsSize() const { return m_size; }

private:
    TexMetadata m_metadata;
    std::vector<Image> m_images;
    std::unique_ptr<uint8_t[]> m_pixels;
    size_t m_size = 0;
};

// Format facts.
size_t BitsPerPixel(DXGI_FORMAT fmt);
bool IsCompressed(DXGI_FORMAT fmt);
// Bytes per row (per row of 4 x 4 blocks when compressed) and per image; fails for formats
// the kit does not know and for sizes that do not fit.
HRESULT ComputePitch(DXGI_FORMAT fmt, size_t width, size_t height, size_t& rowPitch, size_t& slicePitch);
// Rows of pixel data an image has: the height, or the rows of 4 x 4 blocks when compressed.
size_t ComputeScanlines(DXGI_FORMAT fmt, size_t height);
// Levels of a full mip chain for this size.
size_t CountMips(size_t width, size_t height);

// Readers. The File forms take wide paths and open the UTF-8 name that Linux uses; the Memory
// forms parse a buffer (used by the File forms and by the fuzzers).
HRESULT LoadFromWICFile(const wchar_t* szFile, WIC_FLAGS flags, TexMetadata* metadata, ScratchImage& image,
                        std::function<void(IWICMetadataQueryReader*)> getMQR = nullptr);
HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image, std::function<void(IWICMetadataQueryReader*)> getMQR = nullptr);
HRESULT LoadFromDDSFile(const wchar_t* szFile, DDS_FLAGS flags, TexMetadata* metadata, ScratchImage& image);
HRESULT LoadFromDDSMemory(const void* pSource, size_t size, DDS_FLAGS flags, TexMetadata* metadata,
                          ScratchImage& image);
HRESULT LoadFromTGAFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image);
HRESULT LoadFromTGAMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image);
HRESULT LoadFromHDRFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image);
HRESULT LoadFromHDRMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image);

// Builds a mip chain (levels 0: down to 1 x 1) from the top level of each item by averaging
// 2 x 2 blocks; block-compressed and unusual formats are refused.
HRESULT GenerateMipMaps(const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                        TEX_FILTER_FLAGS filter, size_t levels, ScratchImage& mipChain);
HRESULT GenerateMipMaps(const Image& baseImage, TEX_FILTER_FLAGS filter, size_t levels, ScratchImage& mipChain);

// Makes a 2D texture with every image of the set as its initial data.
HRESULT CreateTextureEx(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                        D3D11_USAGE usage, unsigned int bindFlags, unsigned int cpuAccessFlags, unsigned int miscFlags,
                        CREATETEX_FLAGS flags, ID3D11Resource** ppResource);

// Helpers shared with the tool kit: wide path to the UTF-8 name Linux opens (wide strings may
// carry UTF-16 units or whole code points), and reading a regular file whole.
std::string WidePathToUtf8(const wchar_t* path);
HRESULT ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& data);

// The file form of a reader: the image is emptied, then the file's bytes go to its memory form.
template <class FromMemory>
HRESULT LoadFromFileWith(const wchar_t* path, ScratchImage& image, FromMemory fromMemory)
{
    image.Release();
    std::vector<uint8_t> data;
    const HRESULT hr = ReadWholeFile(path, data);
    if (FAILED(hr))
        return hr;
    return fromMemory(data.data(), data.size());
}

} // namespace DirectX
