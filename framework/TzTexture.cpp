// 2D textures held through their views, and the views a texture's bind flags allow.
#include "TzTexture.h"

#include "TzDirect3D.h"
#include "TzSafeRelease.h"

namespace {

// The typed formats of a depth texture's views; UNKNOWN for other formats.
void DepthViewFormats(DXGI_FORMAT format, DXGI_FORMAT& srvFormat, DXGI_FORMAT& dsvFormat)
{
    // Typeless storage lets one texture serve as both depth target and shader input, but each view
    // needs a concrete format, so every case names a matching pair.
    switch (format)
    {
    case DXGI_FORMAT_R32_TYPELESS:
        srvFormat = DXGI_FORMAT_R32_FLOAT;
        dsvFormat = DXGI_FORMAT_D32_FLOAT;
        break;
    case DXGI_FORMAT_R24G8_TYPELESS:
        // A shader sees the 24 depth bits as one normalized red value; the 8 stencil bits are not
        // part of this view.
        srvFormat = DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
        dsvFormat = DXGI_FORMAT_D24_UNORM_S8_UINT;
        break;
    case DXGI_FORMAT_R16_TYPELESS:
        srvFormat = DXGI_FORMAT_R16_UNORM;
        dsvFormat = DXGI_FORMAT_D16_UNORM;
        break;
    default:
        // In a view description UNKNOWN means the texture's own format, so a depth texture that
        // already has a typed depth format still gets its depth-stencil view.
        srvFormat = DXGI_FORMAT_UNKNOWN;
        dsvFormat = DXGI_FORMAT_UNKNOWN;
        break;
    }
}

} // namespace

bool TzCreateViewsFromTexture2D(ID3D11Texture2D* texture, ID3D11ShaderResourceView** srv, ID3D11RenderTargetView** rtv,
    ID3D11DepthStencilView** dsv)
{
    if (!texture)
        return false;
    ID3D11Device* device = TzDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;
    // The description is read back from the texture, so the choices below follow what was really
    // made and work for textures from elsewhere too.
    D3D11_TEXTURE2D_DESC desc = {};
    texture->GetDesc(&desc);
    DXGI_FORMAT depthSrvFormat = DXGI_FORMAT_UNKNOWN, depthDsvFormat = DXGI_FORMAT_UNKNOWN;
    DepthViewFormats(desc.Format, depthSrvFormat, depthDsvFormat);

    if (rtv && (desc.BindFlags & D3D11_BIND_RENDER_TARGET))
    {
        D3D11_RENDER_TARGET_VIEW_DESC d = {};
        d.Format = desc.Format;
        if (desc.ArraySize == 1)
        {
            d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
            d.Texture2D.MipSlice = 0;
        }
        else
        {
            d.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
            // Mip 0, first slice 0, all slices. A cube of 6 faces also comes here, so its
            // render-target view is an array of 6 slices.
            d.Texture2DArray = {0, 0, desc.ArraySize};
        }
        if (FAILED(device->CreateRenderTargetView(texture, &d, rtv)))
            return false;
    }
    if (srv && (desc.BindFlags & D3D11_BIND_SHADER_RESOURCE))
    {
        D3D11_SHADER_RESOURCE_VIEW_DESC d = {};
        d.Format = (desc.BindFlags & D3D11_BIND_DEPTH_STENCIL) ? depthSrvFormat : desc.Format;
        // For a shader view, -1 means every level from the first one on.
        const UINT mips = desc.MipLevels == 0 ? UINT(-1) : desc.MipLevels;
        if (desc.ArraySize == 1)
        {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
            d.Texture2D = {0, mips};
        }
        else if (desc.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE)
        {
            // Tested after the single-slice case and before the plain array: a cube map also has
            // ArraySize above 1, and only its flag tells it apart. An array view would not let a
            // shader sample it by direction.
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
            d.TextureCube = {0, mips};
        }
        else
        {
            d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
            d.Texture2DArray = {0, mips, 0, desc.ArraySize};
        }
        if (FAILED(device->CreateShaderResourceView(texture, &d, srv)))
            return false;
    }
    if (dsv && (desc.BindFlags & D3D11_BIND_DEPTH_STENCIL))
    {
        D3D11_DEPTH_STENCIL_VIEW_DESC d = {};
        d.Format = depthDsvFormat;
        d.Flags = 0;
        if (desc.ArraySize == 1)
        {
            d.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
            d.Texture2D.MipSlice = 0;
        }
        else
        {
            d.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
            d.Texture2DArray = {0, 0, desc.ArraySize};
        }
        if (FAILED(device->CreateDepthStencilView(texture, &d, dsv)))
            return false;
    }
    return true;
}

TzTexture::~TzTexture()
{
    Release();
}

bool TzTexture::Create(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* initData)
{
    // The view pointers are overwritten further down, so the old views must go first or their
    // references would be lost. It also means a failed Create leaves nothing of the previous
    // texture's views.
    Release();
    ID3D11Device* device = TzDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;
    ID3D11Texture2D* texture = nullptr;
    if (FAILED(device->CreateTexture2D(&desc, initData, &texture)))
        return false;
    // The views hold the texture; without one it would be gone once our reference is.
    if (!TzCreateViewsFromTexture2D(texture, &m_srv, &m_rtv, &m_dsv) || (!m_srv && !m_rtv && !m_dsv))
    {
        Release();
        // Release() gives up only the views; the local reference to the texture has to be returned
        // separately.
        texture->Release();
        return false;
    }
    // Read back rather than copied from desc, because the device fills in values left open: a
    // MipLevels of 0 becomes the real number of levels.
    texture->GetDesc(&m_desc);
    texture->Release();
    // What a draw may still put there is unknown for render targets.
    m_isAlphaPositive = initData && !(desc.BindFlags & D3D11_BIND_RENDER_TARGET);
    const UINT mips = desc.MipLevels ? desc.MipLevels : 1;
    // initData has one entry per subresource, all levels of slice 0 first, then those of slice 1.
    // With 3 levels and 2 slices, entry 4 is level 1 of slice 1. The loop ends at the first entry
    // that fails the test.
    for (UINT s = 0; m_isAlphaPositive && s < mips * desc.ArraySize; ++s) {
        const UINT mip = s % mips;
        // Each level halves the size but never drops below 1: an 8x2 texture has 2x1 at level 2,
        // where 2 >> 2 would give 0.
        const UINT w = desc.Width >> mip ? desc.Width >> mip : 1, h = desc.Height >> mip ? desc.Height >> mip : 1;
        m_isAlphaPositive = TzIsAlphaPositive(desc.Format, w, h, initData[s].pSysMem, initData[s].SysMemPitch);
    }
    return true;
}

bool TzTexture::Create(int width, int height, DXGI_FORMAT format, UINT arraySize, const D3D11_SUBRESOURCE_DATA* initData)
{
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = static_cast<UINT>(width);
    desc.Height = static_cast<UINT>(height);
    // With a single level, initData needs one entry per slice: an arraySize of 4 reads entries 0
    // to 3.
    desc.MipLevels = 1;
    desc.ArraySize = arraySize;
    desc.Format = format;
    desc.SampleDesc = {1, 0};
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    return Create(desc, initData);
}

bool TzTexture::Create(ID3D11Texture2D* texture)
{
    Release();
    if (!texture)
        return false;
    // The contents of a texture made elsewhere are not known here, so m_isAlphaPositive keeps the
    // false that Release() gave it.
    if (!TzCreateViewsFromTexture2D(texture, &m_srv, &m_rtv, &m_dsv))
    {
        Release();
        return false;
    }
    texture->GetDesc(&m_desc);
    return true;
}

void TzTexture::Release()
{
    SafeRelease(m_srv);
    SafeRelease(m_rtv);
    SafeRelease(m_dsv);
    m_filepath.clear();
    m_isAlphaPositive = false;
}

bool TzIsAlphaPositive(DXGI_FORMAT format, size_t width, size_t height, const void* texels, size_t rowPitch)
{
    // RGBA and BGRA both keep alpha in byte 3 of a texel, so one scan serves the two. Any other
    // format gives false, which means "not known" rather than "has a zero alpha".
    if ((format != DXGI_FORMAT_R8G8B8A8_UNORM && format != DXGI_FORMAT_B8G8R8A8_UNORM) || !texels)
        return false;
    const unsigned char* row = static_cast<const unsigned char*>(texels);
    // A pitch of 0 stands for tightly packed rows: 100 texels make 400 bytes.
    if (rowPitch == 0)
        rowPitch = width * 4;
    // Rows advance by the pitch, so padding is never tested: with width 3 and pitch 16, bytes 3, 7
    // and 11 of each row are read and 12 to 15 skipped.
    for (size_t y = 0; y < height; ++y, row += rowPitch)
        for (size_t x = 0; x < width; ++x)
            if (row[x * 4 + 3] == 0)
                return false;
    return true;
}
