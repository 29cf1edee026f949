// The imaging component's decoders beside stb_image: JPEG over libjpeg-turbo and GIF over giflib.
// Both fill an RGBA8 image set within the kit's limits and fail with E_FAIL on damaged data and
// E_OUTOFMEMORY when the set would exceed its budget.
#pragma once

#include "image/TextureKit.h"

namespace DirectX::WICDecoders
{

bool IsJpeg(const void* pSource, size_t size);
bool IsGif(const void* pSource, size_t size);

HRESULT DecodeJpeg(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image);

// allFrames: every frame becomes one array slice, composed on the logical screen as the file's
// disposal methods ask; otherwise the first frame alone.
HRESULT DecodeGif(const void* pSource, size_t size, bool allFrames, TexMetadata* metadata, ScratchImage& image);

} // namespace DirectX::WICDecoders
