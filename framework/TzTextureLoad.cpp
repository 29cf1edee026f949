// Texture files: the kit's readers tried in turn (imaging formats, DDS, TGA, HDR), an optional
// mip chain, and the texture made on the device of TzDirect3D.
#include "TzTextureLoad.h"

#include "TzDirect3D.h"
#include "TzTexture.h"
#include "TzWindow.h"
#include "image/TextureKit.h"

#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

// What a decode hands over, possibly from a worker thread. metadata and image have meaning only
// when hr is a success code; hr starts as a failure so that an early return counts as one.
struct Decoded {
    HRESULT hr = E_FAIL;
    DirectX::TexMetadata metadata;
    DirectX::ScratchImage image;
};

// The kit's readers in turn.
Decoded DecodeFile(const std::wstring& widePath)
{
    Decoded d;
    // TzConvertToWide gives an empty text when nothing converts; that ends here as a failed
    // decode.
    if (widePath.empty())
        return d;
    // Each reader runs only if the one before failed, so hr ends as the result of the last reader
    // tried. ALL_FRAMES loads a file with several frames as an array.
    d.hr = DirectX::LoadFromWICFile(widePath.c_str(), DirectX::WIC_FLAGS_ALL_FRAMES, &d.metadata, d.image);
    if (FAILED(d.hr))
        d.hr = DirectX::LoadFromDDSFile(widePath.c_str(), DirectX::DDS_FLAGS_NONE, &d.metadata, d.image);
    if (FAILED(d.hr))
        d.hr = DirectX::LoadFromTGAFile(widePath.c_str(), &d.metadata, d.image);
    if (FAILED(d.hr))
        d.hr = DirectX::LoadFromHDRFile(widePath.c_str(), &d.metadata, d.image);
    return d;
}

// Decodes started ahead, by path. Destroyed at exit, each waiting for its decode to end.
std::mutex g_aheadMutex;
// Keyed by the path's exact bytes; the functions below touch it only while holding g_aheadMutex.
std::map<std::string, std::future<Decoded>> g_ahead;

// Returns true also when the early decode failed: the failure travels in decoded.hr and the file
// is not read a second time. False means nothing was started for this path, or it was already
// taken.
bool TakeDecodedAhead(const std::string& path, Decoded& decoded)
{
    std::future<Decoded> ahead;
    {
        const std::lock_guard<std::mutex> lock(g_aheadMutex);
        const auto found = g_ahead.find(path);
        if (found == g_ahead.end())
            return false;
        // The future is moved out and its entry erased under the lock, so only one caller can get
        // it.
        ahead = std::move(found->second);
        g_ahead.erase(found);
    }
    // Waits for a decode still running. The lock is already released, so other paths can be taken
    // or started meanwhile.
    decoded = ahead.get();
    return true;
}

}  // namespace

void TzDecodeAhead(const std::vector<std::string>& paths)
{
    // Held while the decodes are started, not while they run. DecodeFile never takes this lock, so
    // the workers cannot block on it.
    const std::lock_guard<std::mutex> lock(g_aheadMutex);
    for (const std::string& path : paths) {
        if (g_ahead.count(path))
            continue;
        std::future<Decoded> decode;
        try {
            // The path is converted on the calling thread and the task gets its own wide copy, so
            // paths need not outlive this call.
            decode = std::async(std::launch::async, DecodeFile, TzConvertToWide(path, 932));
        } catch (const std::system_error&) {
            continue;  // no thread to spare: the file is read when it is asked for
        }
        g_ahead.emplace(path, std::move(decode));
    }
}

ID3D11Texture2D* TzLoadTexture2D(const std::string& path, UINT bindFlags, bool generateMipmap, D3D11_USAGE usage,
                                 UINT cpuAccessFlags, UINT miscFlags, bool* isAlphaPositive)
{
    // Cleared first so that every early return reports false.
    if (isAlphaPositive)
        *isAlphaPositive = false;
    Decoded decoded;
    if (!TakeDecodedAhead(path, decoded))
        decoded = DecodeFile(TzConvertToWide(path, 932));
    if (FAILED(decoded.hr))
        return nullptr;
    DirectX::TexMetadata metadata = decoded.metadata;
    DirectX::ScratchImage image = std::move(decoded.image);

    // A file that brings its own mip chain keeps it. If generation fails, the single-level image
    // is used as it is.
    if (generateMipmap && metadata.mipLevels == 1)
    {
        DirectX::ScratchImage mipChain;
        if (SUCCEEDED(DirectX::GenerateMipMaps(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                               DirectX::TEX_FILTER_DEFAULT, 0, mipChain)))
        {
            image = std::move(mipChain);
            // The metadata must follow the new image, since it tells CreateTextureEx how many
            // levels to make: a 256x256 image now has 9 instead of 1.
            metadata = image.GetMetadata();
        }
    }

    ID3D11Resource* resource = nullptr;
    const HRESULT hr = DirectX::CreateTextureEx(TzDirect3D::GetInstance().m_pDevice, image.GetImages(),
                                                image.GetImageCount(), metadata, usage, bindFlags, cpuAccessFlags,
                                                miscFlags, DirectX::CREATETEX_DEFAULT, &resource);
    if (FAILED(hr) || !resource)
        return nullptr;
    ID3D11Texture2D* texture = nullptr;
    // A 1D or 3D resource does not offer this interface; texture then stays null and the caller
    // sees a failed load. On success it holds its own reference, so the resource's can go.
    resource->QueryInterface(IID_PPV_ARGS(&texture));
    resource->Release();
    if (isAlphaPositive && texture && !(bindFlags & D3D11_BIND_RENDER_TARGET)) {
        bool positive = image.GetImageCount() > 0;
        // The images cover every mip level and slice, and a single failing one settles the answer.
        // No images at all counts as false.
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
    // Path and alpha flag are set only once the views exist, so a failed load leaves them as
    // Release() did: empty and false.
    m_filepath = filename;
    m_isAlphaPositive = isAlphaPositive;
    return true;
}
