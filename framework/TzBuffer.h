// One Direct3D 11 buffer (vertex, index or constant) with its byte size and usage, written whole.
#pragma once

#include "d3d11/Direct3D11.h"

class TzBuffer
{
public:
    ID3D11Buffer* m_pBuffer = nullptr;
    UINT m_bufSize = 0;
    D3D11_USAGE m_bufUsage = D3D11_USAGE_DEFAULT;

    TzBuffer() = default;
    ~TzBuffer();
    TzBuffer(const TzBuffer&) = delete;
    TzBuffer& operator=(const TzBuffer&) = delete;
    TzBuffer(TzBuffer&& other) noexcept;
    TzBuffer& operator=(TzBuffer&& other) noexcept;

    // Constant buffers must be a multiple of 16 bytes. Staging buffers get no bind flags and CPU
    // read and write access; dynamic ones CPU write access.
    bool Create(UINT bindFlags, UINT byteSize, D3D11_USAGE usage, const D3D11_SUBRESOURCE_DATA* initData = nullptr);
    // Dynamic and staging buffers: copies size bytes, or zero-fills the whole buffer when there is
    // no source or it is larger than the buffer. Default buffers: replaces the first size bytes
    // (at most the buffer's size). Other usages: nothing.
    void WriteData(const void* src, UINT size);
    void Release();
};
