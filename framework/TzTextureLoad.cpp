// Texture files: the kit's readers tried in turn (imaging formats, DDS, TGA, HDR), an optional
// mip chain, and the texture made on the device of TzDirect3D.
#include "TzTextureLoad.h"

#include "TzDirect3D.h"
#include "TzTexture.h"
#include "TzWindow.h"
#include "image/TextureKit.h"

ID3D11Texture2D* TzLoadTexture2D(const std::string& path, UINT bindFlags, bool generateMipmap, D3D11_USAGE usage,
                                 UINT cpuAccessFlags, UINT miscFlags, bool* isAlphaPositive)
{
    if (isAlphaPositive)
        *isAlphaPositive = false;
    const std::wstring widePath = TzConvertToWide(path, 932);
    if (widePath.empty())
        return nullptr;

    DirectX::TexMetadata metadata;
    DirectX::ScratchImage image;
    HRESULT hr = DirectX::LoadFromWICFile(widePath.c_str(), DirectX::WIC_FLAGS_ALL_FRAMES, &metadata, image);
    if (FAILED(hr))
        hr = DirectX::LoadFromDDSFile(widePath.c_str(), DirectX::DDS_FLAGS_NONE, &metadata, image);
    if (FAILED(hr))
        hr = DirectX::LoadFromTGAFile(widePath.c_str(), &metadata, image);
    if (FAILED(hr))
        hr = DirectX::LoadFromHDRFile(widePath.c_str(), &metadata, image);
    if (FAILED(hr))
        return nullptr;

    if (generateMipmap && metadata.mipLevels == 1)
    {
        DirectX::ScratchImage mipChain;
        if (SUCCEEDED(DirectX::GenerateMipMaps(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                               DirectX::TEX_FILTER_DEFAULT, 0, mipChain)))
        {
            image = std::move(mipChain);
            metadata = image.GetMetadata();
        }
    }

    ID3D11Resource* resource = nullptr;
    hr = DirectX::CreateTextureEx(TzDirect3D::GetInstance().m_pDevice, image.GetImages(), image.GetImageCount(),
                                  metadata, usage, bindFlags, cpuAccessFlags, miscFlags,
                                  DirectX::CREATETEX_DEFAULT, &resource);
    if (FAILED(hr) || !resource)
        return nullptr;
    ID3D11Texture2D* texture = nullptr;
    resource->QueryInterface(IID_PPV_ARGS(&texture));
    resource->Release();
    if (isAlphaPositive && texture && !(bindFlags & D3D11_BIND_RENDER_TARGET)) {
        bool positive = image.GetImageCount() > 0;
        for (size_t i = 0; positive && i < image.GetImageCount(); ++i) {
            const DirectX::Image& im = image.GetImages()[i];
            positive = TzIsAlphaPositive(im.format, im.width, im.height, im.pixels, im.rowPitch);
        }
        *isAlphaPositive = positive;
    }
    return texture;
}

bool TzTexture::Load(const std::string& filename, bool renderTarget, bool depthStencil, bool generateMipmap)
{
    Release();
    if (filename.empty())
        return false;

    UINT bindFlags = D3D11_BIND_SHADER_RESOURCE;
    if (renderTarget)
        bindFlags |= D3D11_BIND_RENDER_TARGET;
    if (depthStencil)
        bindFlags |= D3D11_BIND_DEPTH_STENCIL;
    bool isAlphaPositive = false;
    ID3D11Texture2D* texture =
        TzLoadTexture2D(filename, bindFlags, generateMipmap, D3D11_USAGE_DEFAULT, 0, 0, &isAlphaPositive);
    if (!texture)
        return false;

    if (!TzCreateViewsFromTexture2D(texture, &m_srv, &m_rtv, &m_dsv))
    {
        texture->Release();
        Release();
        return false;
    }
    texture->GetDesc(&m_desc);
    texture->Release();
    m_filepath = filename;
    m_isAlphaPositive = isAlphaPositive;
    return true;
}
