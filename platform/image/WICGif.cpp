// GIF for the imaging component's reader, over giflib's record calls (its whole-file reader
// allocates every frame at the size the file claims before it reads a pixel). A first pass
// counts the frames without decoding them, so a file whose frames exceed the budget, composed
// or decoded, is refused before anything is allocated; the second composes each frame on the
// logical screen.
#include "image/WICDecoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace DirectX::WICDecoders
{

namespace
{

struct Source
{
    const uint8_t* bytes;
    size_t size;
    size_t pos;
};

int ReadSource(GifFileType* gif, GifByteType* out, int n)
{
    auto* src = static_cast<Source*>(gif->UserData);
    const size_t take = std::min(size_t(std::max(n, 0)), src->size - src->pos);
    if (take)
        std::memcpy(out, src->bytes + src->pos, take);
    src->pos += take;
    return int(take);
}

class GifFile
{
public:
    GifFile(const void* pSource, size_t size) : m_src{static_cast<const uint8_t*>(pSource), size, 0}
    {
        int error = 0;
        m_gif = DGifOpen(&m_src, &ReadSource, &error);
    }
    ~GifFile()
    {
        int error = 0;
        if (m_gif)
            DGifCloseFile(m_gif, &error);
    }
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;

    GifFileType* operator->() const { return m_gif; }
    GifFileType* Get() const { return m_gif; }
    bool AtEnd() const { return m_src.pos == m_src.size; }

private:
    Source m_src;
    GifFileType* m_gif = nullptr;
};

const GraphicsControlBlock kNoControl = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

// Walks the records, calling onImage(control) at each image descriptor; onImage reads or skips
// the image's data. Stops after maxImages images. A file that ends cleanly after a whole frame
// but lacks its trailer still counts as whole.
template <class OnImage>
bool WalkImages(GifFile& gif, size_t maxImages, OnImage onImage)
{
    GraphicsControlBlock control = kNoControl;
    size_t count = 0;
    while (count < maxImages)
    {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        const bool atEnd = gif.AtEnd();
        if (DGifGetRecordType(gif.Get(), &type) == GIF_ERROR)
            return count > 0 && atEnd;
        switch (type)
        {
        case IMAGE_DESC_RECORD_TYPE:
            if (DGifGetImageDesc(gif.Get()) == GIF_ERROR || !onImage(control))
                return false;
            ++count;
            control = kNoControl; // a control block governs the one image after it
            break;
        case EXTENSION_RECORD_TYPE:
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.Get(), &code, &block) == GIF_ERROR)
                return false;
            // A control block of the wrong length is ignored, as viewers do.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
                DGifExtensionToGCB(block[0], block + 1, &control);
            while (block)
                if (DGifGetExtensionNext(gif.Get(), &block) == GIF_ERROR)
                    return false;
            break;
        }
        case TERMINATE_RECORD_TYPE:
            return count > 0;
        default:
            return false;
        }
    }
    return true;
}

bool SkipImageData(GifFile& gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif.Get(), &codeSize, &block) == GIF_ERROR)
        return false;
    while (block)
        if (DGifGetCodeNext(gif.Get(), &block) == GIF_ERROR)
            return false;
    return true;
}

// Passes over the rest of an image's data after some of its rows were decoded, as giflib itself
// does after the last row.
bool SkipRestOfData(GifFile& gif)
{
    GifByteType* block = nullptr;
    do
        if (DGifGetCodeNext(gif.Get(), &block) == GIF_ERROR)
            return false;
    while (block);
    return true;
}

// A frame's rectangle on the canvas, cut to the canvas.
struct Rect
{
    size_t left = 0, top = 0, right = 0, bottom = 0;
};

Rect ClipToCanvas(const GifImageDesc& desc, size_t width, size_t height)
{
    Rect r;
    r.left = std::min(size_t(std::max(desc.Left, 0)), width);
    r.top = std::min(size_t(std::max(desc.Top, 0)), height);
    r.right = std::min(r.left + size_t(std::max(desc.Width, 0)), width);
    r.bottom = std::min(r.top + size_t(std::max(desc.Height, 0)), height);
    return r;
}

// Rows of an interlaced frame arrive in four passes: every 8th from 0, every 8th from 4, every
// 4th from 2, every 2nd from 1.
std::vector<size_t> RowOrder(size_t height, bool interlaced)
{
    std::vector<size_t> order;
    order.reserve(height);
    if (!interlaced)
    {
        for (size_t y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    const size_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (size_t y = start[pass]; y < height; y += step[pass])
            order.push_back(y);
    return order;
}

// Rows of a frame the decoder must go through until every row that lands on the screen (the
// first visibleRows of the frame) has come; none for a frame wholly off the screen.
size_t RowsToDecode(size_t frameHeight, size_t visibleRows, bool interlaced)
{
    if (!interlaced || visibleRows == 0 || visibleRows >= frameHeight)
        return std::min(visibleRows, frameHeight);
    const size_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    size_t passed = 0, seen = 0;
    for (int pass = 0; pass < 4; ++pass)
        for (size_t y = start[pass]; y < frameHeight; y += step[pass])
        {
            ++passed;
            if (y < visibleRows && ++seen == visibleRows)
                return passed;
        }
    return passed;
}

size_t RowsToDecode(const GifImageDesc& desc, size_t width, size_t height)
{
    const Rect r = ClipToCanvas(desc, width, height);
    const size_t visibleRows = r.right > r.left ? r.bottom - r.top : 0;
    return RowsToDecode(size_t(std::max(desc.Height, 0)), visibleRows, desc.Interlace);
}

void CopyRect(const Rect& r, const uint8_t* src, size_t srcPitch, uint8_t* dst, size_t dstPitch)
{
    const size_t bytes = (r.right - r.left) * 4;
    // A frame cut away by the screen has nothing to copy, and its saved block no storage.
    if (bytes == 0)
        return;
    for (size_t y = r.top; y < r.bottom; ++y)
        std::memcpy(dst + (y - r.top) * dstPitch, src + y * srcPitch + r.left * 4, bytes);
}

// Composes the frames onto their slices. Slice k starts as slice k - 1 after frame k - 1's
// disposal: left in place (none given, or "do not dispose"), its rectangle cleared to
// transparent ("restore to background", as browsers do rather than painting the background
// colour), or its rectangle put back as it was before that frame ("restore to previous").
class Composer
{
public:
    Composer(const ScratchImage& image, size_t width, size_t height) : m_image(image), m_width(width), m_height(height) {}

    bool AddFrame(GifFile& gif, const GraphicsControlBlock& control)
    {
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map)
            return false;
        const Image& slice = *m_image.GetImage(0, m_frame, 0);
        if (m_frame > 0)
        {
            const Image& before = *m_image.GetImage(0, m_frame - 1, 0);
            std::memcpy(slice.pixels, before.pixels, slice.slicePitch);
            const size_t rowBytes = (m_rect.right - m_rect.left) * 4;
            if (m_disposal == DISPOSE_BACKGROUND)
                for (size_t y = m_rect.top; y < m_rect.bottom; ++y)
                    std::memset(slice.pixels + y * slice.rowPitch + m_rect.left * 4, 0, rowBytes);
            else if (m_disposal == DISPOSE_PREVIOUS && rowBytes != 0)
                for (size_t y = m_rect.top; y < m_rect.bottom; ++y)
                    std::memcpy(slice.pixels + y * slice.rowPitch + m_rect.left * 4,
                                m_saved.data() + (y - m_rect.top) * rowBytes, rowBytes);
        }

        m_rect = ClipToCanvas(desc, m_width, m_height);
        m_disposal = control.DisposalMode;
        if (m_disposal == DISPOSE_PREVIOUS)
        {
            const size_t rowBytes = (m_rect.right - m_rect.left) * 4;
            m_saved.resize(rowBytes * (m_rect.bottom - m_rect.top));
            CopyRect(m_rect, slice.pixels, slice.rowPitch, m_saved.data(), rowBytes);
        }
        ++m_frame;

        // Rows after the last one that shows are passed over undecoded, and a frame off the
        // screen whole: nothing of them would be drawn.
        const size_t frameWidth = size_t(std::max(desc.Width, 0));
        const size_t frameHeight = size_t(std::max(desc.Height, 0));
        const size_t rowsToDecode = RowsToDecode(desc, m_width, m_height);
        if (frameWidth == 0 || rowsToDecode == 0)
            return SkipImageData(gif);
        m_line.resize(frameWidth);
        const std::vector<size_t> order = RowOrder(frameHeight, desc.Interlace);
        const size_t left = size_t(std::max(desc.Left, 0));
        const size_t top = size_t(std::max(desc.Top, 0));
        for (size_t i = 0; i < rowsToDecode; ++i)
        {
            const size_t row = order[i];
            if (DGifGetLine(gif.Get(), m_line.data(), int(frameWidth)) == GIF_ERROR)
                return false;
            if (top + row >= m_height)
                continue;
            uint8_t* dst = slice.pixels + (top + row) * slice.rowPitch;
            for (size_t x = m_rect.left; x < m_rect.right; ++x)
            {
                const int index = m_line[x - left];
                if (index == control.TransparentColor)
                    continue;
                // An index past the colour table has no colour: it shows black.
                const GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
                uint8_t* px = dst + x * 4;
                px[0] = c.Red;
                px[1] = c.Green;
                px[2] = c.Blue;
                px[3] = 0xFF;
            }
        }
        return rowsToDecode == frameHeight || SkipRestOfData(gif);
    }

private:
    const ScratchImage& m_image;
    size_t m_width, m_height;
    size_t m_frame = 0;
    // The frame just drawn: where it lies, how it goes, and what it covered.
    Rect m_rect;
    int m_disposal = DISPOSAL_UNSPECIFIED;
    std::vector<uint8_t> m_saved;
    std::vector<GifPixelType> m_line;
};

} // namespace

bool IsGif(const void* pSource, size_t size)
{
    return pSource && size >= 4 && std::memcmp(pSource, "GIF8", 4) == 0;
}

HRESULT DecodeGif(const void* pSource, size_t size, bool allFrames, TexMetadata* metadata, ScratchImage& image)
{
    image.Release();
    if (metadata)
        *metadata = TexMetadata{};
    if (!pSource || size == 0)
        return E_INVALIDARG;

    size_t width = 0, height = 0, frames = 0;
    {
        GifFile gif(pSource, size);
        if (!gif.Get())
            return E_FAIL;
        width = size_t(std::max(gif->SWidth, 0));
        height = size_t(std::max(gif->SHeight, 0));
        if (width == 0 || height == 0 || width > kMaxTextureDimension || height > kMaxTextureDimension)
            return E_FAIL;
        const uint64_t canvasBytes = uint64_t(width) * uint64_t(height) * 4;
        // The texels decoded over all frames are held to the budget too, counted at four bytes
        // like those composed: frames that lie on the screen never come to more than the slices
        // they are composed on, but one far larger than the screen would be decoded row by row.
        uint64_t decodedBytes = 0;
        bool overBudget = false;
        const bool whole = WalkImages(gif, allFrames ? kMaxArraySize + 1 : 1, [&](const GraphicsControlBlock&) {
            const GifImageDesc& desc = gif->Image;
            if (desc.Width > int(kMaxTextureDimension) || desc.Height > int(kMaxTextureDimension))
                return false;
            if (!desc.ColorMap && !gif->SColorMap)
                return false;
            decodedBytes += uint64_t(RowsToDecode(desc, width, height)) * uint64_t(std::max(desc.Width, 0)) * 4;
            if (uint64_t(frames + 1) * canvasBytes > kMaxImageSetBytes || frames + 1 > kMaxArraySize
                || decodedBytes > kMaxImageSetBytes)
            {
                overBudget = true;
                return false;
            }
            ++frames;
            return SkipImageData(gif);
        });
        if (overBudget)
            return E_OUTOFMEMORY;
        if (!whole || frames == 0)
            return E_FAIL;
    }

    HRESULT hr = image.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, width, height, frames, 1);
    if (FAILED(hr))
        return hr;
    try
    {
        GifFile gif(pSource, size);
        Composer composer(image, width, height);
        if (!gif.Get()
            || !WalkImages(gif, frames, [&](const GraphicsControlBlock& control) { return composer.AddFrame(gif, control); }))
            hr = E_FAIL;
    }
    catch (const std::bad_alloc&)
    {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr))
        image.Release();
    else if (metadata)
        *metadata = image.GetMetadata();
    return hr;
}

} // namespace DirectX::WICDecoders
