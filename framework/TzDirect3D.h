// The one Direct3D 11 device of the process: device, immediate context, swap chain, back and
// depth buffers, the white texture, state factories and pooled vertex draws from CPU memory.
#pragma once

#include "TzBuffer.h"
#include "TzTexture.h"
#include "d3d11/Direct3D11.h"

#include <memory>
#include <string>

class TzDirect3D
{
public:
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pDeviceContext = nullptr;
    IDXGIFactory1* m_pGIFactory = nullptr;
    IDXGISwapChain* m_pGISwapChain = nullptr;
    std::shared_ptr<TzTexture> m_backBuffer;
    std::shared_ptr<TzTexture> m_zBuffer;
    TzBuffer m_vertexBufferPool[10];   // 80 << i bytes
    TzBuffer m_largeVertexBuffer;      // grows for runs no pool buffer holds
    std::shared_ptr<TzTexture> m_texWhite;

    static TzDirect3D& GetInstance();

    // On failure errMsg gets the reason (code page 932), everything is released, false.
    bool Init(HWND hWnd, int width, int height, bool debugDevice, std::string& errMsg);
    void Release();

    ID3D11Device* GetDevice() const { return m_pDevice; }

    // Each returns a new state the caller owns, or null when the device refuses it.
    // mode: 0 opaque, 1 alpha blending, 2 additive.
    ID3D11BlendState* CreateBlendState(int mode);
    ID3D11DepthStencilState* CreateDepthStencilState(bool depthEnable, bool depthWrite);
    ID3D11RasterizerState* CreateRasterizerState(D3D11_CULL_MODE cull, D3D11_FILL_MODE fill, bool depthClip, bool scissor);
    // filter: 0 point, 1 linear, 2 anisotropic; addressMode: 0 wrap, 1 clamp.
    ID3D11SamplerState* CreateSamplerState(int filter, int maxAnisotropy, int addressMode, bool comparison);

    // Draws vertexCount vertices of stride bytes from CPU memory with whatever is bound.
    void DrawVertices(D3D11_PRIMITIVE_TOPOLOGY topology, UINT vertexCount, const void* vertices, UINT stride);

    TzDirect3D(const TzDirect3D&) = delete;
    TzDirect3D& operator=(const TzDirect3D&) = delete;

private:
    TzDirect3D() = default;
    ~TzDirect3D();
};
