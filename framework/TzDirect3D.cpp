// The process's Direct3D 11 device: creation in a fixed order, default states, the white
// texture, state factories and pooled draws of vertices from CPU memory.
#include "TzDirect3D.h"
#include "TzSafeRelease.h"

#include <cfloat>
#include <limits>

namespace {

// Init's messages, in code page 932.
const char kMsgFactory[] = "\x83\x74\x83\x40\x83\x4e\x83\x67\x83\x8a\x81\x5b\x8d\xec\x90\xac\x8e\xb8\x94\x73";   // ファクトリー作成失敗
const char kMsgDevice[] = "Direct3D11\x83\x66\x83\x6f\x83\x43\x83\x58\x8d\xec\x90\xac\x8e\xb8\x94\x73";            // Direct3D11デバイス作成失敗
const char kMsgSwapChain[] = "\x83\x58\x83\x8f\x83\x62\x83\x76\x83\x60\x83\x46\x83\x43\x83\x93\x8d\xec\x90\xac\x8e\xb8\x94\x73";   // スワップチェイン作成失敗
const char kMsgGetBuffer[] = "\x83\x6f\x83\x62\x83\x4e\x83\x6f\x83\x62\x83\x74\x83\x40\x8e\xe6\x93\xbe\x8e\xb8\x94\x73";   // バックバッファ取得失敗
const char kMsgBackBuffer[] = "\x83\x6f\x83\x62\x83\x4e\x83\x6f\x83\x62\x83\x74\x83\x40\x8d\xec\x90\xac\x8e\xb8\x94\x73";  // バックバッファ作成失敗
const char kMsgZBuffer[] = "Z\x83\x6f\x83\x62\x83\x74\x83\x40\x8d\xec\x90\xac\x8e\xb8\x94\x73";                    // Zバッファ作成失敗

// Init's two samplers differ only in the address mode. MaxLOD must be set because the zero from
// the initialiser would pin sampling to the most detailed mip level.
D3D11_SAMPLER_DESC DefaultSampler(D3D11_TEXTURE_ADDRESS_MODE address)
{
    D3D11_SAMPLER_DESC d = {};
    d.Filter = D3D11_FILTER_ANISOTROPIC;
    d.MaxAnisotropy = 4;
    d.AddressU = d.AddressV = d.AddressW = address;
    d.MipLODBias = 0.0f;
    d.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    d.MinLOD = 0.0f;
    d.MaxLOD = FLT_MAX;
    return d;
}

} // namespace

// Built at the first call and destroyed at process exit, where the destructor calls Release.
TzDirect3D& TzDirect3D::GetInstance()
{
    static TzDirect3D instance;
    return instance;
}

TzDirect3D::~TzDirect3D()
{
    Release();
}

// Builds the factory, device, swap chain, back buffer and depth buffer in that order, as each
// needs earlier ones. A failure there fills errMsg and returns false. The states, the white
// texture and the vertex pool come after the last such exit, and their results do not affect the
// return value. Call Release before running it again, since the pointers are overwritten.
bool TzDirect3D::Init(HWND hWnd, int width, int height, bool debugDevice, std::string& errMsg)
{
    // Releases whatever was made so far, so each failing step can simply return this result.
    auto fail = [&](const char* message) {
        errMsg = message;
        Release();
        return false;
    };

    if (FAILED(CreateDXGIFactory1(IID_PPV_ARGS(&m_pGIFactory))))
    {
        m_pGIFactory = nullptr;
        return fail(kMsgFactory);
    }

    // Tried in order, so the highest level the hardware supports is used.
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
        D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1};
    // The debug flag makes creation fail on a machine without the Direct3D debug layer installed.
    if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, debugDevice ? UINT(D3D11_CREATE_DEVICE_DEBUG) : 0u,
            levels, 7, D3D11_SDK_VERSION, &m_pDevice, nullptr, &m_pDeviceContext)))
        return fail(kMsgDevice);

    DXGI_SWAP_CHAIN_DESC sc = {};
    sc.BufferDesc.Width = static_cast<UINT>(width);
    sc.BufferDesc.Height = static_cast<UINT>(height);
    // A rate of 0 states no preference and leaves the choice to the system.
    sc.BufferDesc.RefreshRate = {0, 1};
    sc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sc.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    sc.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    sc.SampleDesc = {1, 0};
    // Shader input is requested as well so that the back buffer can also be read as a texture.
    sc.BufferUsage = DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT;
    sc.BufferCount = 2;
    sc.OutputWindow = hWnd;
    sc.Windowed = TRUE;
    sc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    sc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    if (FAILED(m_pGIFactory->CreateSwapChain(m_pDevice, &sc, &m_pGISwapChain)))
    {
        m_pGISwapChain = nullptr;
        return fail(kMsgSwapChain);
    }

    ID3D11Texture2D* backBuffer = nullptr;
    if (FAILED(m_pGISwapChain->GetBuffer(0, IID_PPV_ARGS(&backBuffer))))
        return fail(kMsgGetBuffer);
    m_backBuffer = std::make_shared<TzTexture>();
    const bool backBufferMade = m_backBuffer->Create(backBuffer);
    // Our reference goes either way: the views hold the buffer.
    backBuffer->Release();
    if (!backBufferMade)
        return fail(kMsgBackBuffer);

    D3D11_TEXTURE2D_DESC zd = {};
    zd.Width = static_cast<UINT>(width);
    zd.Height = static_cast<UINT>(height);
    zd.MipLevels = 1;
    zd.ArraySize = 1;
    // Typeless memory can be seen as depth by one view and as a plain float by another. A buffer
    // typed D32_FLOAT could not also have the shader resource flag.
    zd.Format = DXGI_FORMAT_R32_TYPELESS;
    zd.SampleDesc = {1, 0};
    zd.Usage = D3D11_USAGE_DEFAULT;
    zd.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
    m_zBuffer = std::make_shared<TzTexture>();
    if (!m_zBuffer->Create(zd, nullptr))
        return fail(kMsgZBuffer);

    // Colour and depth targets must agree in size and sample count; both use width, height and one
    // sample.
    m_pDeviceContext->OMSetRenderTargets(1, &m_backBuffer->m_rtv, m_zBuffer->m_dsv);

    // A new context has no viewport, and nothing would be drawn without one.
    D3D11_VIEWPORT vp = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
    m_pDeviceContext->RSSetViewports(1, &vp);

    // Default states; the context keeps its own references.
    D3D11_BLEND_DESC bd = {};
    // Ordinary transparency for colour. Alpha uses a source factor of one so that coverage builds
    // up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    bd.RenderTarget[0].BlendEnable = TRUE;
    bd.RenderTarget[0].SrcBlend = D3D11_BLEND_SRC_ALPHA;
    bd.RenderTarget[0].DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    bd.RenderTarget[0].BlendOp = D3D11_BLEND_OP_ADD;
    bd.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    bd.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
    bd.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    bd.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    ID3D11BlendState* blend = nullptr;
    // If creation fails, the context keeps Direct3D's own default state; the sampler, rasterizer
    // and depth blocks below work the same way.
    if (SUCCEEDED(m_pDevice->CreateBlendState(&bd, &blend)))
    {
        const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        m_pDeviceContext->OMSetBlendState(blend, factor, 0xFFFFFFFF);
        blend->Release();
    }

    // Slot 0 repeats textures and slot 1 clamps them, alike for the vertex, pixel, geometry and
    // compute stages; hull and domain shaders get neither.
    for (UINT slot = 0; slot < 2; ++slot)
    {
        const D3D11_SAMPLER_DESC sd = DefaultSampler(slot == 0 ? D3D11_TEXTURE_ADDRESS_WRAP : D3D11_TEXTURE_ADDRESS_CLAMP);
        ID3D11SamplerState* sampler = nullptr;
        if (SUCCEEDED(m_pDevice->CreateSamplerState(&sd, &sampler)))
        {
            m_pDeviceContext->VSSetSamplers(slot, 1, &sampler);
            m_pDeviceContext->PSSetSamplers(slot, 1, &sampler);
            m_pDeviceContext->GSSetSamplers(slot, 1, &sampler);
            m_pDeviceContext->CSSetSamplers(slot, 1, &sampler);
            sampler->Release();
        }
    }

    D3D11_RASTERIZER_DESC rd = {};
    rd.FillMode = D3D11_FILL_SOLID;
    // Both faces of a triangle are drawn, so winding does not matter until another state is set.
    rd.CullMode = D3D11_CULL_NONE;
    rd.FrontCounterClockwise = FALSE;
    rd.DepthClipEnable = TRUE;
    ID3D11RasterizerState* rasterizer = nullptr;
    if (SUCCEEDED(m_pDevice->CreateRasterizerState(&rd, &rasterizer)))
    {
        m_pDeviceContext->RSSetState(rasterizer);
        rasterizer->Release();
    }

    D3D11_DEPTH_STENCIL_DESC dsd = {};
    dsd.DepthEnable = TRUE;
    dsd.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    // Equal depth passes, so the same geometry can be drawn again on top of itself.
    dsd.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    ID3D11DepthStencilState* depth = nullptr;
    if (SUCCEEDED(m_pDevice->CreateDepthStencilState(&dsd, &depth)))
    {
        m_pDeviceContext->OMSetDepthStencilState(depth, 0);
        depth->Release();
    }

    const unsigned char white[4] = {255, 255, 255, 255};
    // The row pitch of 4 bytes is one RGBA texel.
    D3D11_SUBRESOURCE_DATA whiteData = {white, 4, 0};
    m_texWhite = std::make_shared<TzTexture>();
    m_texWhite->Create(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &whiteData);

    // Sizes double from 80 to 40960 bytes. DrawVertices takes the first buffer that fits, so they
    // must stay in ascending order.
    for (UINT i = 0; i < 10; ++i)
        m_vertexBufferPool[i].Create(D3D11_BIND_VERTEX_BUFFER, 80u << i, D3D11_USAGE_DYNAMIC);
    return true;
}

// Everything made from the device goes before the context and the device. Resetting the textures
// drops only this object's share, so one held elsewhere lives on.
void TzDirect3D::Release()
{
    for (TzBuffer& buffer : m_vertexBufferPool)
        buffer.Release();
    m_largeVertexBuffer.Release();
    m_backBuffer.reset();
    m_zBuffer.reset();
    m_texWhite.reset();
    SafeRelease(m_pGISwapChain);
    SafeRelease(m_pGIFactory);
    SafeRelease(m_pDeviceContext);
    SafeRelease(m_pDevice);
}

// Mode 0 overwrites, 1 is ordinary transparency and 2 adds light. The caller owns the returned
// reference and must release it; the result is null without a device or when creation fails. The
// other three factories follow the same rule.
ID3D11BlendState* TzDirect3D::CreateBlendState(int mode)
{
    if (!m_pDevice)
        return nullptr;
    D3D11_BLEND_DESC d = {};
    D3D11_RENDER_TARGET_BLEND_DESC& rt = d.RenderTarget[0];
    rt.BlendEnable = TRUE;
    rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    rt.SrcBlendAlpha = D3D11_BLEND_ONE;
    switch (mode)
    {
    case 0:
        rt.SrcBlend = D3D11_BLEND_ONE;
        rt.DestBlend = D3D11_BLEND_ZERO;
        rt.DestBlendAlpha = D3D11_BLEND_ZERO;
        break;
    case 1:
        rt.SrcBlend = D3D11_BLEND_SRC_ALPHA;
        rt.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
        rt.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
        break;
    // The destination is kept whole and the source added, so the order of such draws does not
    // change the colour, short of clamping.
    case 2:
        rt.SrcBlend = D3D11_BLEND_SRC_ALPHA;
        rt.DestBlend = D3D11_BLEND_ONE;
        rt.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
        break;
    default:
        break;
    }
    // An unknown mode leaves SrcBlend at 0, which is no valid blend factor. The operations then
    // stay unset too, creation is refused and the caller gets null.
    if (rt.SrcBlend != 0)
    {
        rt.BlendOp = D3D11_BLEND_OP_ADD;
        rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    }
    ID3D11BlendState* state = nullptr;
    if (FAILED(m_pDevice->CreateBlendState(&d, &state)))
        return nullptr;
    return state;
}

// With depthEnable false Direct3D also skips depth writes, whatever depthWrite says.
ID3D11DepthStencilState* TzDirect3D::CreateDepthStencilState(bool depthEnable, bool depthWrite)
{
    if (!m_pDevice)
        return nullptr;
    D3D11_DEPTH_STENCIL_DESC d = {};
    d.DepthEnable = depthEnable ? TRUE : FALSE;
    d.DepthWriteMask = depthWrite ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
    d.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    ID3D11DepthStencilState* state = nullptr;
    if (FAILED(m_pDevice->CreateDepthStencilState(&d, &state)))
        return nullptr;
    return state;
}

// With scissor on, pixels outside the scissor rectangles set on the context are dropped. With
// depthClip off, geometry beyond the near or far plane is not clipped by depth.
ID3D11RasterizerState* TzDirect3D::CreateRasterizerState(D3D11_CULL_MODE cull, D3D11_FILL_MODE fill, bool depthClip, bool scissor)
{
    if (!m_pDevice)
        return nullptr;
    D3D11_RASTERIZER_DESC d = {};
    d.FillMode = fill;
    d.CullMode = cull;
    d.FrontCounterClockwise = FALSE;
    d.DepthClipEnable = depthClip ? TRUE : FALSE;
    d.ScissorEnable = scissor ? TRUE : FALSE;
    ID3D11RasterizerState* state = nullptr;
    if (FAILED(m_pDevice->CreateRasterizerState(&d, &state)))
        return nullptr;
    return state;
}

// Filter 1 is linear, 2 anisotropic and anything else point sampling; maxAnisotropy matters only
// for 2.
ID3D11SamplerState* TzDirect3D::CreateSamplerState(int filter, int maxAnisotropy, int addressMode, bool comparison)
{
    if (!m_pDevice)
        return nullptr;
    D3D11_SAMPLER_DESC d = {};
    switch (filter)
    {
    case 1:
        d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        break;
    case 2:
        d.Filter = D3D11_FILTER_ANISOTROPIC;
        d.MaxAnisotropy = static_cast<UINT>(maxAnisotropy);
        break;
    default:
        d.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
        break;
    }
    // Modes other than 0 and 1 leave the address fields at 0, which Direct3D does not accept, so
    // the result is null.
    if (addressMode == 0)
        d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    else if (addressMode == 1)
        d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    // Must come after the switch because it replaces the chosen filter. The lookup then returns
    // how far the reference value is less than or equal to the stored one, as shadow maps need.
    if (comparison)
    {
        d.Filter = D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
        d.ComparisonFunc = D3D11_COMPARISON_LESS_EQUAL;
    }
    else
        d.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    d.MipLODBias = 0.0f;
    d.MinLOD = 0.0f;
    d.MaxLOD = FLT_MAX;
    ID3D11SamplerState* state = nullptr;
    if (FAILED(m_pDevice->CreateSamplerState(&d, &state)))
        return nullptr;
    return state;
}

// Copies the vertices into a dynamic buffer and draws them at once, so the caller's memory is free
// again on return. Shaders and input layout must already be bound; the topology and vertex buffer
// set here stay bound afterwards.
void TzDirect3D::DrawVertices(D3D11_PRIMITIVE_TOPOLOGY topology, UINT vertexCount, const void* vertices, UINT stride)
{
    if (!m_pDeviceContext)
        return;
    m_pDeviceContext->IASetPrimitiveTopology(topology);
    // A run whose byte length does not fit in 32 bits would be cut short and over-read.
    const unsigned long long wide = static_cast<unsigned long long>(vertexCount) * stride;
    // For example, 268435456 vertices of 16 bytes make 4294967296, one more than a UINT holds, and
    // nothing is drawn.
    if (wide > std::numeric_limits<UINT>::max())
        return;
    const UINT length = static_cast<UINT>(wide);

    TzBuffer* buffer = nullptr;
    // Finds the smallest pooled buffer strictly larger than the data: 80 bytes go into the
    // 160-byte one, and 40960 bytes already need the large buffer. A buffer that could not be
    // created has size 0 and is passed over.
    for (TzBuffer& pooled : m_vertexBufferPool)
        if (pooled.m_bufSize > length)
        {
            buffer = &pooled;
            break;
        }
    if (!buffer)
    {
        // The large buffer only grows, and is reused while it is big enough. If growing fails the
        // draw is dropped; the buffer is then empty, so the next large draw tries again.
        if (m_largeVertexBuffer.m_bufSize < length &&
            !m_largeVertexBuffer.Create(D3D11_BIND_VERTEX_BUFFER, length, D3D11_USAGE_DYNAMIC))
            return;
        buffer = &m_largeVertexBuffer;
    }
    // The write discards the old contents, so one buffer can serve several draws in a row while
    // the GPU still reads the earlier data.
    buffer->WriteData(vertices, length);
    const UINT offset = 0;
    m_pDeviceContext->IASetVertexBuffers(0, 1, &buffer->m_pBuffer, &stride, &offset);
    m_pDeviceContext->Draw(vertexCount, 0);
}
