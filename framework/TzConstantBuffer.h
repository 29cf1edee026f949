// A constant record held as a dynamic GPU buffer, a CPU copy and a dirty flag: the record is
// uploaded only when it changed.
#pragma once

#include "TzBuffer.h"

template <class T>
class TzConstantBuffer
{
public:
    TzBuffer m_buffer;
    T m_work{};
    bool m_isDirty = true;

    TzConstantBuffer() = default;
    ~TzConstantBuffer() { Release(); }
    TzConstantBuffer(const TzConstantBuffer&) = delete;
    TzConstantBuffer& operator=(const TzConstantBuffer&) = delete;

    // The buffer starts with the CPU copy; the dirty flag is left as it is.
    bool Create(const T* init = nullptr)
    {
        if (init)
            m_work = *init;
        D3D11_SUBRESOURCE_DATA data = {&m_work, 0, 0};
        return m_buffer.Create(D3D11_BIND_CONSTANT_BUFFER, static_cast<UINT>(sizeof(T)), D3D11_USAGE_DYNAMIC, &data);
    }

    T& Work()
    {
        m_isDirty = true;
        return m_work;
    }

    void Write()
    {
        if (!m_isDirty)
            return;
        m_buffer.WriteData(&m_work, m_buffer.m_bufSize);
        m_isDirty = false;
    }

    // A re-created buffer is uploaded at the next Write.
    void Release()
    {
        m_buffer.Release();
        m_isDirty = true;
    }
};
