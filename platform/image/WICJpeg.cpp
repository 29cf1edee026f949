// JPEG for the imaging component's reader, over libjpeg-turbo. libjpeg reports a failure through
// error_exit, which by default ends the process: ours jumps back out of the decoder instead.
#include "image/WICDecoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// Our Win32 stand-in declares INT32 as Windows' basetsd.h does; libjpeg stands back for that one.
#define _BASETSD_H_
#include <jpeglib.h>
#include <jerror.h>

namespace DirectX::WICDecoders
{

namespace
{
// Each scan of a progressive file passes over the whole image, so a few kilobytes of scans could
// keep the decoder busy for minutes; libjpeg-turbo's own tools stop at 500.
constexpr int kMaxScans = 500;

struct ErrorTrap
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    // The texels of the image, once its header is read; and whether the decode was stopped for
    // going over the budget rather than for damage.
    uint64_t texels;
    bool isOverBudget;
};

ErrorTrap& TrapOf(j_common_ptr cinfo)
{
    return *reinterpret_cast<ErrorTrap*>(cinfo->err);
}

[[noreturn]] void Escape(j_common_ptr cinfo)
{
    // Without a backing store, libjpeg fails this way when its arrays would pass its limit.
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        TrapOf(cinfo).isOverBudget = true;
    std::longjmp(TrapOf(cinfo).jump, 1);
}

// Warnings about lost or damaged image data fail the decode: on a truncated file libjpeg would
// fill the rest with grey and call it a success. Notes about the headers, and stray bytes
// before a marker, leave the picture whole.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    switch (cinfo->err->msg_code)
    {
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
    case JWRN_EXTRANEOUS_DATA:
        return;
    default:
        Escape(cinfo);
    }
}

void Silent(j_common_ptr) {}

// Each scan passes over the whole image once more: scans times texels may come to as many as
// the budget has bytes, four passes over the largest image it holds and more over smaller ones.
void OnProgress(j_common_ptr cinfo)
{
    const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (scans > kMaxScans)
        Escape(cinfo);
    if (uint64_t(scans) * TrapOf(cinfo).texels > kMaxImageSetBytes)
    {
        TrapOf(cinfo).isOverBudget = true;
        Escape(cinfo);
    }
}

// The decode proper. It holds nothing that needs destroying, so a jump out of libjpeg from any
// call below skips no destructor.
HRESULT Decode(jpeg_decompress_struct& cinfo, ErrorTrap& trap, const uint8_t* src, size_t size, ScratchImage& image)
{
    jpeg_mem_src(&cinfo, src, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return E_FAIL;
    const size_t w = cinfo.image_width;
    const size_t h = cinfo.image_height;
    if (w == 0 || h == 0 || w > kMaxTextureDimension || h > kMaxTextureDimension)
        return E_FAIL;
    const uint64_t imageBytes = uint64_t(w) * uint64_t(h) * 4;
    if (imageBytes > kMaxImageSetBytes)
        return E_OUTOFMEMORY;
    trap.texels = uint64_t(w) * uint64_t(h);
    // Progressive files keep every coefficient of the image: what libjpeg holds and the image
    // made below share the budget. (0 would mean no limit at all.)
    cinfo.mem->max_memory_to_use = long(std::max<uint64_t>(kMaxImageSetBytes - imageBytes, 1));

    // Grey and colour files alike come out as RGBA8 with opaque alpha; CMYK has no conversion
    // to RGB in libjpeg and fails here.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != w || cinfo.output_height != h || cinfo.output_components != 4)
        return E_FAIL;
    const HRESULT hr = image.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, w, h, 1, 1);
    if (FAILED(hr))
        return hr;
    const Image* dst = image.GetImage(0, 0, 0);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = dst->pixels + size_t(cinfo.output_scanline) * dst->rowPitch;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            return E_FAIL;
    }
    jpeg_finish_decompress(&cinfo);
    return S_OK;
}
} // namespace

bool IsJpeg(const void* pSource, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(pSource);
    return p && size >= 2 && p[0] == 0xFF && p[1] == 0xD8;
}

HRESULT DecodeJpeg(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
{
    image.Release();
    if (metadata)
        *metadata = TexMetadata{};
    if (!pSource || size == 0)
        return E_INVALIDARG;

    jpeg_decompress_struct cinfo{};
    ErrorTrap trap{};
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = Escape;
    trap.mgr.emit_message = OnMessage;
    trap.mgr.output_message = Silent;
    progress.progress_monitor = OnProgress;
    if (setjmp(trap.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        image.Release();
        return trap.isOverBudget ? E_OUTOFMEMORY : E_FAIL;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    const HRESULT hr = Decode(cinfo, trap, static_cast<const uint8_t*>(pSource), size, image);
    jpeg_destroy_decompress(&cinfo);
    if (FAILED(hr))
        image.Release();
    else if (metadata)
        *metadata = image.GetMetadata();
    return hr;
}

} // namespace DirectX::WICDecoders
