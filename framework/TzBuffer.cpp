// GPU buffers created on the device and rewritten whole through its immediate context.
#include "TzBuffer.h"

#include "TzDirect3D.h"
#include "TzSafeRelease.h"

#include <cstring>
#include <utility>

// Owns at most one Direct3D buffer through a raw COM pointer, with its size and usage kept in
// step: Create sets all three, a move hands them over and Release resets them. Create drops the
// old buffer first, so a failed call leaves the object empty. WriteData chooses its method by the
// stored usage and does nothing without a buffer or context.
TzBuffer::~TzBuffer()
{
    Release();
}

TzBuffer::TzBuffer(TzBuffer&& other) noexcept
    : m_pBuffer(std::exchange(other.m_pBuffer, nullptr)),
      m_bufSize(std::exchange(other.m_bufSize, 0)),
      m_bufUsage(std::exchange(other.m_bufUsage, D3D11_USAGE_DEFAULT))
{
}

TzBuffer& TzBuffer::operator=(TzBuffer&& other) noexcept
{
    // Without this test, self-assignment would release the very buffer it is about to take.
    if (this != &other)
    {
        Release();
        m_pBuffer = std::exchange(other.m_pBuffer, nullptr);
        m_bufSize = std::exchange(other.m_bufSize, 0);
        m_bufUsage = std::exchange(other.m_bufUsage, D3D11_USAGE_DEFAULT);
    }
    return *this;
}

bool TzBuffer::Create(UINT bindFlags, UINT byteSize, D3D11_USAGE usage, const D3D11_SUBRESOURCE_DATA* initData)
{
    Release();
    // Checked up front: 20 bytes are refused, 32 pass.
    if (bindFlags == D3D11_BIND_CONSTANT_BUFFER && byteSize % 16 != 0)
        return false;
    ID3D11Device* device = TzDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;

    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = byteSize;
    desc.Usage = usage;
    desc.BindFlags = bindFlags;
    if (usage == D3D11_USAGE_DYNAMIC)
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    else if (usage == D3D11_USAGE_STAGING)
    {
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
        // Direct3D refuses staging buffers that have bind flags, so the caller's are dropped.
        desc.BindFlags = 0;
    }
    if (FAILED(device->CreateBuffer(&desc, initData, &m_pBuffer)))
    {
        m_pBuffer = nullptr;
        return false;
    }
    m_bufSize = byteSize;
    m_bufUsage = usage;
    return true;
}

void TzBuffer::WriteData(const void* src, UINT size)
{
    if (!m_pBuffer)
        return;
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context)
        return;
    switch (m_bufUsage)
    {
    case D3D11_USAGE_DEFAULT:
    {
        // Only the bytes the caller has are read: a short source replaces the buffer's start.
        if (!src || size == 0)
            return;
        if (size >= m_bufSize)
        {
            // Without a box the whole buffer is replaced, reading m_bufSize bytes even when size
            // is larger.
            context->UpdateSubresource(m_pBuffer, 0, nullptr, src, 0, 0);
            return;
        }
        // For a buffer, left and right count bytes; bottom and back must be 1, as an empty box
        // copies nothing.
        const D3D11_BOX box = {0, 0, 0, size, 1, 1};
        context->UpdateSubresource(m_pBuffer, 0, &box, src, 0, 0);
        return;
    }
    case D3D11_USAGE_DYNAMIC:
    case D3D11_USAGE_STAGING:
    {
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        // Discarding gives fresh memory without waiting for the GPU, but the old contents are
        // lost. Staging memory keeps the bytes that are not overwritten.
        const D3D11_MAP type = m_bufUsage == D3D11_USAGE_DYNAMIC ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_READ_WRITE;
        if (FAILED(context->Map(m_pBuffer, 0, type, 0, &mapped)))
            return;
        if (size != 0)
        {
            if (src && size <= m_bufSize)
                std::memcpy(mapped.pData, src, size);
            else
                std::memset(mapped.pData, 0, m_bufSize);
        }
        context->Unmap(m_pBuffer, 0);
        return;
    }
    default:
        return;
    }
}

void TzBuffer::Release()
{
    SafeRelease(m_pBuffer);
    m_bufSize = 0;
    m_bufUsage = D3D11_USAGE_DEFAULT;
}
