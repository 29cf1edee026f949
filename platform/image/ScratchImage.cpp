// The image set that every reader fills, and the file access the readers share.
#include "image/TextureKit.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace DirectX
{

namespace
{
constexpr HRESULT kFileNotFound = HRESULT(0x80070002);   // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
constexpr HRESULT kAccessDenied = HRESULT(0x80070005);   // HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)
constexpr HRESULT kReadFault = HRESULT(0x8007001E);      // HRESULT_FROM_WIN32(ERROR_READ_FAULT)
constexpr HRESULT kFileTooLarge = HRESULT(0x800700DF);   // HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)

// Surrogates and values beyond Unicode's range become U+FFFD, so the output is valid UTF-8
// whatever comes in. As an example, U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80)
        out += char(cp);
    else if (cp < 0x800)
    {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    else
    {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
} // namespace

// Images are stored item by item, each with its whole mip chain: with 4 levels, mip 1 of item 2 is
// at 2 * 4 + 1 = 9. Out-of-range input gives the largest size_t, which fails a later bounds check.
size_t TexMetadata::ComputeIndex(size_t mip, size_t item, size_t slice) const
{
    if (mip >= mipLevels || item >= arraySize || slice != 0)
        return size_t(-1);
    return item * mipLevels + mip;
}

ScratchImage::ScratchImage(ScratchImage&& other) noexcept
    : m_metadata(other.m_metadata), m_images(std::move(other.m_images)), m_pixels(std::move(other.m_pixels)),
      m_size(other.m_size)
{
    // Metadata and size are merely copied, so without this the source would still describe pixels
    // it no longer owns. The pixel pointers inside the images stay valid, as the heap block itself
    // does not move.
    other.Release();
}

ScratchImage& ScratchImage::operator=(ScratchImage&& other) noexcept
{
    // Without this test, moving a set onto itself would end in Release and lose its pixels.
    if (this != &other)
    {
        m_metadata = other.m_metadata;
        m_images = std::move(other.m_images);
        m_pixels = std::move(other.m_pixels);
        m_size = other.m_size;
        other.Release();
    }
    return *this;
}

// Lays out every level first, then makes one allocation for all of them and hands out pointers
// into it. An earlier content is dropped even when the call fails. Zero mipLevels asks for the
// full chain.
HRESULT ScratchImage::Initialize2D(DXGI_FORMAT fmt, size_t width, size_t height, size_t arraySize, size_t mipLevels)
{
    Release();
    if (width == 0 || height == 0 || arraySize == 0 || width > kMaxTextureDimension
        || height > kMaxTextureDimension || arraySize > kMaxArraySize)
        return E_INVALIDARG;
    const size_t fullChain = CountMips(width, height);
    if (mipLevels == 0)
        mipLevels = fullChain;
    if (mipLevels > fullChain)
        return E_INVALIDARG;

    std::vector<Image> images;
    images.reserve(arraySize * mipLevels);
    uint64_t total = 0;
    for (size_t item = 0; item < arraySize; ++item)
    {
        size_t w = width, h = height;
        for (size_t mip = 0; mip < mipLevels; ++mip)
        {
            Image img;
            img.width = w;
            img.height = h;
            img.format = fmt;
            if (FAILED(ComputePitch(fmt, w, h, img.rowPitch, img.slicePitch)))
                return E_INVALIDARG;
            total += img.slicePitch;
            // Tested after each level, so a large array stops early and total stays far from
            // overflow.
            if (total > kMaxImageSetBytes)
                return E_OUTOFMEMORY;
            images.push_back(img);
            w = std::max<size_t>(1, w / 2);
            h = std::max<size_t>(1, h / 2);
        }
    }

    // The trailing parentheses zero the buffer, so texels that a reader does not write are 0 and
    // not leftover memory.
    m_pixels.reset(new (std::nothrow) uint8_t[size_t(total)]());
    if (!m_pixels)
        return E_OUTOFMEMORY;
    // Pointers need a second pass because the buffer cannot exist before total is known. Slices
    // follow each other without gaps.
    uint8_t* p = m_pixels.get();
    for (Image& img : images)
    {
        img.pixels = p;
        p += img.slicePitch;
    }
    // Members are set only from here on, when nothing can fail any more.
    m_images = std::move(images);
    m_size = size_t(total);
    m_metadata = TexMetadata{};
    m_metadata.width = width;
    m_metadata.height = height;
    m_metadata.depth = 1;
    m_metadata.arraySize = arraySize;
    m_metadata.mipLevels = mipLevels;
    m_metadata.format = fmt;
    m_metadata.dimension = TEX_DIMENSION_TEXTURE2D;
    return S_OK;
}

// Frees the pixels, so pointers obtained from GetImage must not be used afterwards.
void ScratchImage::Release()
{
    m_images.clear();
    m_pixels.reset();
    m_size = 0;
    m_metadata = TexMetadata{};
}

// An empty set or an index out of range gives null. The pointer refers to storage owned by the
// set.
const Image* ScratchImage::GetImage(size_t mip, size_t item, size_t slice) const
{
    const size_t index = m_metadata.ComputeIndex(mip, item, slice);
    return index < m_images.size() ? &m_images[index] : nullptr;
}

// Accepts both UTF-16 units and whole code points, so it works with either width of wchar_t. An
// unpaired surrogate goes to AppendUtf8 as it is and is replaced there.
std::string WidePathToUtf8(const wchar_t* path)
{
    std::string out;
    if (!path)
        return out;
    for (const wchar_t* p = path; *p; ++p)
    {
        uint32_t c = uint32_t(*p);
        // A UTF-16 surrogate pair arrives as two units: join them.
        if (c >= 0xD800 && c <= 0xDBFF && uint32_t(p[1]) >= 0xDC00 && uint32_t(p[1]) <= 0xDFFF)
        {
            // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step skips
            // the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
            ++p;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// On failure data is empty. An empty regular file succeeds with no bytes, so callers must handle a
// size of zero.
HRESULT ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& data)
{
    data.clear();
    if (!path || !*path)
        return E_INVALIDARG;
    const std::string name = WidePathToUtf8(path);
    // Non-blocking so that a pipe or device node cannot stall the open; regular files ignore it.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == EACCES ? kAccessDenied : kFileNotFound;
    struct stat st{};
    HRESULT hr = S_OK;
    // A folder opens on Linux but is not a file the readers can take.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        hr = kFileNotFound;
    else if (uint64_t(st.st_size) >= (uint64_t(1) << 32))
        hr = kFileTooLarge;
    else
    {
        // The exception is turned into a result code here so that control still reaches the close
        // below.
        try
        {
            data.resize(size_t(st.st_size));
        }
        catch (const std::bad_alloc&)
        {
            hr = E_OUTOFMEMORY;
        }
        size_t done = 0;
        // A read may return fewer bytes than asked, so it repeats until the buffer is full; an
        // interrupted call is simply tried again.
        while (SUCCEEDED(hr) && done < data.size())
        {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the file ended before the size fstat reported, for instance because it
            // was cut short meanwhile. That counts as a fault, since the rest of the buffer holds
            // only zeros.
            if (n <= 0)
                hr = kReadFault;
            else
                done += size_t(n);
        }
    }
    ::close(fd);
    if (FAILED(hr))
        data.clear();
    return hr;
}

} // namespace DirectX
