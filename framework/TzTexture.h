// A 2D texture held through its views (shader-resource, render-target, depth-stencil), with its
// description and the file it came from.
#pragma once

#include "d3d11/Direct3D11.h"

#include <string>

class TzTexture
{
public:
    ID3D11ShaderResourceView* m_srv = nullptr;
    ID3D11RenderTargetView* m_rtv = nullptr;
    ID3D11DepthStencilView* m_dsv = nullptr;
    D3D11_TEXTURE2D_DESC m_desc = {};
    std::string m_filepath;
    // Every texel of the pixel data it was made from has an alpha above 0 (known for 8-bit RGBA
    // data only; whoever writes into the texture afterwards clears it). The alpha test leans on it.
    bool m_isAlphaPositive = false;

    TzTexture() = default;
    ~TzTexture();
    TzTexture(const TzTexture&) = delete;
    TzTexture& operator=(const TzTexture&) = delete;

    // Makes the texture and every view its bind flags allow. False (and empty) when the texture
    // or a view cannot be made, or when the flags allow no view at all.
    bool Create(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* initData = nullptr);
    // One mip level, default usage, shader resource only.
    bool Create(int width, int height, DXGI_FORMAT format, UINT arraySize, const D3D11_SUBRESOURCE_DATA* initData = nullptr);
    // Views of an existing texture; the caller keeps (and releases) its own reference.
    bool Create(ID3D11Texture2D* texture);
    // From an image file (code page 932 path); defined with the texture loader.
    bool Load(const std::string& filename, bool renderTarget = false, bool depthStencil = false, bool generateMipmap = false);
    // Releases the views and forgets the path; m_desc stays.
    void Release();
};

// Whether every texel of an image has an alpha above 0: 8-bit RGBA or BGRA only, else false.
bool TzIsAlphaPositive(DXGI_FORMAT format, size_t width, size_t height, const void* texels, size_t rowPitch);

// Makes the views the texture's bind flags allow, for each out-pointer given (null: not wanted).
// Depth textures (R32/R24G8/R16 typeless) get typed views. On failure the views already made
// stay in their out-pointers for the caller to release.
bool TzCreateViewsFromTexture2D(ID3D11Texture2D* texture, ID3D11ShaderResourceView** srv,
    ID3D11RenderTargetView** rtv, ID3D11DepthStencilView** dsv);
