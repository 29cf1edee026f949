// The sprite shader: 2D passes that save and restore depth, rasterizer and sampler 0.
#include "TzSpriteShader.h"

#include <cstdint>
#include <exception>

#include "TzDirect3D.h"
#include "TzSafeRelease.h"
#include "TzTexture.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

extern const char g_glslSpriteVS[];
extern const char g_glslSpritePS[];

namespace {

// An edge or a source bound from two 32-bit values: their sum may not fit 32 bits, so it is
// taken in 64 and only then turned to float.
float SumAsFloat(int32_t a, int32_t b)
{
    return static_cast<float>(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}

const D3D11_GLSL_INPUT kInputs[] = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 1}};
// The pixel program reads no record: the colour comes from the vertex program.
const D3D11_GLSL_BLOCK kVSBlocks[] = {{"cbSprite", 0}, {"cbProjection", 1}};
const D3D11_GLSL_TEXTURE kPSTextures[] = {{"g_inputTex", 0, 0}};

const D3D11_INPUT_ELEMENT_DESC kSpriteLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

bool IsOneOf(D3D11_BLEND value, D3D11_BLEND a, D3D11_BLEND b)
{
    return value == a || value == b;
}

// Whether a fragment of alpha 0 leaves every pixel as it was under the bound output state: a
// normalised target (the output is clamped to 0..1 there, so an alpha at or below 0 lands as 0),
// a blend that weighs the source by its alpha and keeps the destination whole, and no depth or
// stencil writes. Anything else counts as a change.
bool ZeroAlphaChangesNothing(ID3D11DeviceContext* context)
{
    ID3D11RenderTargetView* target = nullptr;
    ID3D11DepthStencilView* depth = nullptr;
    context->OMGetRenderTargets(1, &target, &depth);
    D3D11_RENDER_TARGET_VIEW_DESC targetDesc = {};
    if (target)
        target->GetDesc(&targetDesc);
    const bool hasTarget = target != nullptr;
    const bool hasDepth = depth != nullptr;
    SafeRelease(target);
    SafeRelease(depth);
    const DXGI_FORMAT f = targetDesc.Format;
    if (!hasTarget || (f != DXGI_FORMAT_R8G8B8A8_UNORM && f != DXGI_FORMAT_B8G8R8A8_UNORM &&
                       f != DXGI_FORMAT_R10G10B10A2_UNORM && f != DXGI_FORMAT_R16G16B16A16_UNORM))
        return false;

    if (hasDepth) {
        ID3D11DepthStencilState* state = nullptr;
        UINT stencilRef = 0;
        context->OMGetDepthStencilState(&state, &stencilRef);
        if (!state)
            return false;   // the default writes depth
        D3D11_DEPTH_STENCIL_DESC d = {};
        state->GetDesc(&d);
        state->Release();
        if ((d.DepthEnable && d.DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ZERO) || (d.StencilEnable && d.StencilWriteMask != 0))
            return false;
    }

    ID3D11BlendState* blend = nullptr;
    FLOAT factor[4] = {};
    UINT sampleMask = 0;
    context->OMGetBlendState(&blend, factor, &sampleMask);
    if (!blend)
        return false;   // the default does not blend
    D3D11_BLEND_DESC b = {};
    blend->GetDesc(&b);
    blend->Release();
    const D3D11_RENDER_TARGET_BLEND_DESC& rt = b.RenderTarget[0];
    const UINT mask = rt.RenderTargetWriteMask & D3D11_COLOR_WRITE_ENABLE_ALL;
    if (mask == 0)
        return true;
    if (!rt.BlendEnable)
        return false;
    const bool keepsColour = !(mask & 7u) || (IsOneOf(rt.SrcBlend, D3D11_BLEND_ZERO, D3D11_BLEND_SRC_ALPHA) &&
                                              IsOneOf(rt.DestBlend, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA) &&
                                              rt.BlendOp == D3D11_BLEND_OP_ADD);
    // Whatever the source alpha is weighed by, it is 0.
    const bool keepsAlpha = !(mask & 8u) || (IsOneOf(rt.DestBlendAlpha, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA) &&
                                             rt.BlendOpAlpha == D3D11_BLEND_OP_ADD);
    return keepsColour && keepsAlpha;
}

}  // namespace

TzSpriteShader::~TzSpriteShader()
{
    Release();
}

bool TzSpriteShader::Init()
{
    Release();
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    ID3D11Device* device = d3d.GetDevice();
    if (!device)
        return false;
    const std::vector<BYTE> vs = D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, g_glslSpriteVS, kInputs, 2, kVSBlocks, 2, nullptr, 0);
    const std::vector<BYTE> ps = D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER, g_glslSpritePS, nullptr, 0, nullptr, 0, kPSTextures, 1);
    if (FAILED(device->CreateVertexShader(vs.data(), vs.size(), nullptr, &m_pVS)) ||
        FAILED(device->CreateInputLayout(kSpriteLayout, 2, vs.data(), vs.size(), &m_pInputLayout)) ||
        FAILED(device->CreatePixelShader(ps.data(), ps.size(), nullptr, &m_pPS))) {
        Release();
        return false;
    }
    m_cbSprite.Create();
    m_cbProjection.Create();

    m_smpPoint = d3d.CreateSamplerState(0, 0, 0, false);
    m_smpLinear = d3d.CreateSamplerState(1, 0, 0, false);
    m_dsZDisable = d3d.CreateDepthStencilState(false, false);
    m_rsCullNone = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);

    // The kit reports failures as exceptions; a batch that cannot be made stays null (nothing
    // draws with it).
    try {
        m_pSpriteBatch = new SpriteBatch(d3d.m_pDeviceContext);
    } catch (const std::exception&) {
        m_pSpriteBatch = nullptr;
    }
    return true;
}

void TzSpriteShader::Begin(bool linearFilter, bool disableZBuffer)
{
    if (m_isBegin)
        return;
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context)
        return;
    m_isBegin = true;

    // Only the size counts: 2D (0, 0) is the viewport's centre, y up.
    UINT count = 1;
    D3D11_VIEWPORT viewport = {};
    context->RSGetViewports(&count, &viewport);
    const float w = viewport.Width;
    const float h = viewport.Height;
    m_mProj2D = Matrix(2.0f / w, 0.0f, 0.0f, 0.0f,
                       0.0f, 2.0f / h, 0.0f, 0.0f,
                       0.0f, 0.0f, 1.0f, 0.0f,
                       0.0f, 0.0f, 0.0f, 1.0f);
    m_cbProjection.m_work.g_mProj = m_mProj2D;
    m_cbProjection.m_isDirty = true;
    m_cbProjection.Write();

    context->OMGetDepthStencilState(&m_savedDepthState, &m_savedStencilRef);
    context->RSGetState(&m_savedRasterizerState);
    context->PSGetSamplers(0, 1, &m_savedSampler);

    if (disableZBuffer)
        context->OMSetDepthStencilState(m_dsZDisable, 0);
    ID3D11SamplerState* sampler = linearFilter ? m_smpLinear : m_smpPoint;
    context->PSSetSamplers(0, 1, &sampler);
    context->RSSetState(m_rsCullNone);

    context->VSSetShader(m_pVS, nullptr, 0);
    context->PSSetShader(m_pPS, nullptr, 0);
    context->IASetInputLayout(m_pInputLayout);

    ID3D11Buffer* sprite = m_cbSprite.m_buffer.m_pBuffer;
    context->VSSetConstantBuffers(0, 1, &sprite);
    context->PSSetConstantBuffers(0, 1, &sprite);
    ID3D11Buffer* projection = m_cbProjection.m_buffer.m_pBuffer;
    context->VSSetConstantBuffers(1, 1, &projection);
    context->PSSetConstantBuffers(1, 1, &projection);
}

void TzSpriteShader::DrawTex(const TzTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h,
                             const Rectangle* srcRect, const XMFLOAT4* color, const Vector2& pivot)
{
    if (!texture)
        return;
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.m_pDeviceContext;
    if (!context)
        return;

    const bool wasOpen = m_isBegin;
    if (!wasOpen)
        Begin(false, true);

    ID3D11ShaderResourceView* view = texture->m_srv;
    context->PSSetShaderResources(0, 1, &view);

    if (color) {
        m_cbSprite.m_work.g_color = Vector4(*color);
        m_cbSprite.m_isDirty = true;
    }
    m_cbSprite.Write();

    // Every fragment passing the texel alpha test comes out with the colour's alpha or less: at
    // or below 0 (a fade that has not begun) the draw cannot change a pixel under the usual
    // blends, yet costs a whole rectangle of fill. Skipped only where that is certain.
    const bool isInvisible = m_cbSprite.m_work.g_color.w <= 0.0f && ZeroAlphaChangesNothing(context);

    float uLeft = 0.0f, vTop = 0.0f, uRight = 1.0f, vBottom = 1.0f;
    if (srcRect) {
        const float wt = static_cast<float>(texture->m_desc.Width);
        const float ht = static_cast<float>(texture->m_desc.Height);
        uLeft = static_cast<float>(srcRect->x) / wt;
        uRight = SumAsFloat(srcRect->x, srcRect->width) / wt;
        vTop = static_cast<float>(srcRect->y) / ht;
        vBottom = SumAsFloat(srcRect->y, srcRect->height) / ht;
    }

    const float x0 = static_cast<float>(x) - static_cast<float>(w) * pivot.x;
    const float x1 = SumAsFloat(x, w) - static_cast<float>(w) * pivot.x;
    const float y0 = static_cast<float>(y) - static_cast<float>(h) * pivot.y;
    const float y1 = SumAsFloat(y, h) - static_cast<float>(h) * pivot.y;

    // The lower edge takes the bottom row of the source, so images stand upright with y up.
    const Vertex vertices[4] = {
        {XMFLOAT3(x0, y0, 0.0f), XMFLOAT2(uLeft, vBottom)},
        {XMFLOAT3(x0, y1, 0.0f), XMFLOAT2(uLeft, vTop)},
        {XMFLOAT3(x1, y0, 0.0f), XMFLOAT2(uRight, vBottom)},
        {XMFLOAT3(x1, y1, 0.0f), XMFLOAT2(uRight, vTop)},
    };
    if (!isInvisible)
        d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, vertices, sizeof(Vertex));

    ID3D11ShaderResourceView* none = nullptr;
    context->PSSetShaderResources(0, 1, &none);

    if (!wasOpen)
        End();
}

void TzSpriteShader::End()
{
    if (!m_isBegin)
        return;
    m_isBegin = false;
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (context) {
        context->OMSetDepthStencilState(m_savedDepthState, m_savedStencilRef);
        context->RSSetState(m_savedRasterizerState);
        context->PSSetSamplers(0, 1, &m_savedSampler);
    }
    SafeRelease(m_savedDepthState);
    SafeRelease(m_savedRasterizerState);
    SafeRelease(m_savedSampler);
}

void TzSpriteShader::Release()
{
    SafeRelease(m_pVS);
    SafeRelease(m_pPS);
    SafeRelease(m_pInputLayout);
    m_cbSprite.Release();
    m_cbProjection.Release();
    SafeRelease(m_dsZDisable);
    SafeRelease(m_rsCullNone);
    SafeRelease(m_smpPoint);
    SafeRelease(m_smpLinear);
    SafeRelease(m_savedDepthState);
    SafeRelease(m_savedRasterizerState);
    SafeRelease(m_savedSampler);
    delete m_pSpriteBatch;
    m_pSpriteBatch = nullptr;
}
