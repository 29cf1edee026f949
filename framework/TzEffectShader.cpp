// The effect shader's programs and layouts.
#include "TzEffectShader.h"

#include "TzAlphaTest.h"
#include "TzDirect3D.h"
#include "TzMeshVertex.h"
#include "TzSafeRelease.h"
#include "TzTexture.h"

#include <string>
#include <vector>

// Builds a vertex and a pixel program from GLSL text, with one input layout for 36-byte hand-built
// vertices and another for mesh vertices, and binds them to the immediate context. Init has to
// succeed before SetToDevice is of use. Release drops everything Init made and also serves the
// destructor and Init's failure path.
extern const char g_glslEffectVS[];
extern const char g_glslEffectPS[];

namespace {

// The vertex program reads no normal: the mesh layout made against it carries one unread.
const D3D11_GLSL_INPUT kInputs[] = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 1}, {"COLOR", 0, 3}};
// The pixel program reads no record: its threshold comes from the vertex program.
const D3D11_GLSL_BLOCK kVSBlocks[] = {{"cbPerObject", 0}, {"cbCamera", 7}};
const D3D11_GLSL_TEXTURE kPSTextures[] = {{"g_tex", 0, 0}};

// Byte offsets follow TzEffectShader::Vertex: three position floats end at 12, two UV floats at 20
// and four colour floats at the 36-byte stride.
const D3D11_INPUT_ELEMENT_DESC kEffectLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 20, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// Whether slot 0 samples the device's white texture, whose one texel of 1s any sampler but a
// border or comparison one returns everywhere.
bool IsWhiteBound(ID3D11DeviceContext* context)
{
    const TzTexture* white = TzDirect3D::GetInstance().m_texWhite.get();
    if (!white || !white->m_srv)
        return false;
    ID3D11ShaderResourceView* view = nullptr;
    context->PSGetShaderResources(0, 1, &view);
    if (view)
        view->Release();
    if (view != white->m_srv)
        return false;
    ID3D11SamplerState* sampler = nullptr;
    context->PSGetSamplers(0, 1, &sampler);
    if (!sampler)
        return true;  // the default sampler: linear, clamped
    D3D11_SAMPLER_DESC d = {};
    sampler->GetDesc(&d);
    sampler->Release();
    const bool isBorder = d.AddressU == D3D11_TEXTURE_ADDRESS_BORDER || d.AddressV == D3D11_TEXTURE_ADDRESS_BORDER;
    const bool isComparison = d.Filter >= D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT &&
                              d.Filter <= D3D11_FILTER_COMPARISON_ANISOTROPIC;
    return !isBorder && !isComparison;
}

// Whether the bound states leave the target as it was under a fragment whose alpha is 0 or
// less (an 8-bit target clamps it to 0): nothing written to depth or stencil, and a blend that
// adds nothing of the source and keeps the destination.
bool ZeroAlphaChangesNothing(ID3D11DeviceContext* context)
{
    ID3D11DepthStencilState* depthState = nullptr;
    UINT stencilRef = 0;
    context->OMGetDepthStencilState(&depthState, &stencilRef);
    if (!depthState)
        return false;
    D3D11_DEPTH_STENCIL_DESC depth = {};
    depthState->GetDesc(&depth);
    depthState->Release();
    if ((depth.DepthEnable && depth.DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ZERO) || depth.StencilEnable)
        return false;

    ID3D11BlendState* blendState = nullptr;
    FLOAT factor[4] = {};
    UINT sampleMask = 0;
    context->OMGetBlendState(&blendState, factor, &sampleMask);
    if (!blendState)
        return false;
    D3D11_BLEND_DESC blend = {};
    blendState->GetDesc(&blend);
    blendState->Release();
    const D3D11_RENDER_TARGET_BLEND_DESC& b = blend.RenderTarget[0];
    if (blend.AlphaToCoverageEnable || blend.IndependentBlendEnable || !b.BlendEnable || b.BlendOp != D3D11_BLEND_OP_ADD ||
        b.BlendOpAlpha != D3D11_BLEND_OP_ADD)
        return false;
    const bool sourceGone = b.SrcBlend == D3D11_BLEND_SRC_ALPHA || b.SrcBlend == D3D11_BLEND_ZERO;
    const bool destinationKept = b.DestBlend == D3D11_BLEND_ONE || b.DestBlend == D3D11_BLEND_INV_SRC_ALPHA;
    const bool destinationAlphaKept = b.DestBlendAlpha == D3D11_BLEND_ONE || b.DestBlendAlpha == D3D11_BLEND_INV_SRC_ALPHA;
    if (!sourceGone || !destinationKept || !destinationAlphaKept)
        return false;

    ID3D11RenderTargetView* target = nullptr;
    context->OMGetRenderTargets(1, &target, nullptr);
    if (!target)
        return false;
    D3D11_RENDER_TARGET_VIEW_DESC view = {};
    target->GetDesc(&view);
    target->Release();
    return view.Format == DXGI_FORMAT_R8G8B8A8_UNORM || view.Format == DXGI_FORMAT_B8G8R8A8_UNORM;
}

}  // namespace

TzEffectShader::~TzEffectShader()
{
    Release();
}

bool TzEffectShader::Init()
{
    ID3D11Device* device = TzDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;
    const std::vector<BYTE> vs = D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, g_glslEffectVS, kInputs, 3, kVSBlocks, 2, nullptr, 0);
    const std::vector<BYTE> ps = D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER, g_glslEffectPS, nullptr, 0, nullptr, 0, kPSTextures, 1);
    // Layouts are validated against the vertex program's input signature, so both need its
    // bytecode. The chain stops at the first failure, and Release then drops whatever was already
    // made.
    if (FAILED(device->CreateVertexShader(vs.data(), vs.size(), nullptr, &m_pVS)) ||
        FAILED(device->CreateInputLayout(kEffectLayout, 3, vs.data(), vs.size(), &m_pInputLayout)) ||
        FAILED(device->CreateInputLayout(kTzMeshVertexLayout, 4, vs.data(), vs.size(), &m_pInputLayoutMesh)) ||
        FAILED(device->CreatePixelShader(ps.data(), ps.size(), nullptr, &m_pPS))) {
        Release();
        return false;
    }
    m_cbPerObject.Create();
    return true;
}

bool TzEffectShader::MakeProgramWithoutTest()
{
    return TzMakeProgramWithoutAlphaTest(g_glslEffectPS, nullptr, 0, kPSTextures, 1, m_pPSNoAlphaTest, m_isNoAlphaTestTried);
}

bool TzEffectShader::MakeProgramUntextured()
{
    return TzMakeProgramWithoutAlphaTest(g_glslEffectPS, nullptr, 0, nullptr, 0, m_pPSUntextured, m_isUntexturedTried,
                                         "#define QM_WITHOUT_TEXTURE\n");
}

void TzEffectShader::ChoosePixelProgram(bool isAlphaPositive)
{
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context || !m_pPS)
        return;
    // Only while this shader is the one bound.
    ID3D11PixelShader* bound = nullptr;
    context->PSGetShader(&bound, nullptr, nullptr);
    if (bound)
        bound->Release();
    if (!bound || (bound != m_pPS && bound != m_pPSNoAlphaTest && bound != m_pPSUntextured))
        return;
    // The test discards alpha at or below the threshold: with a threshold of 0 or less, only
    // fragments of alpha 0 or less, which positive content never makes and these states ignore.
    const bool isTestIdle = m_cbPerObject.m_work.g_AlphaTestThreshold <= 0.0f &&
                            (isAlphaPositive || ZeroAlphaChangesNothing(context)) && MakeProgramWithoutTest();
    ID3D11PixelShader* wanted = isTestIdle ? m_pPSNoAlphaTest : m_pPS;
    if (isTestIdle && IsWhiteBound(context) && MakeProgramUntextured())
        wanted = m_pPSUntextured;
    if (wanted != bound)
        context->PSSetShader(wanted, nullptr, 0);
}

// Binds slot 0 only: the cbCamera block the vertex program reads from slot 7 has to be bound
// elsewhere before drawing.
void TzEffectShader::SetToDevice()
{
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context)
        return;
    context->VSSetShader(m_pVS, nullptr, 0);
    context->IASetInputLayout(m_pInputLayout);
    context->PSSetShader(m_pPS, nullptr, 0);
    ID3D11Buffer* object = m_cbPerObject.m_buffer.m_pBuffer;
    context->VSSetConstantBuffers(0, 1, &object);
    context->PSSetConstantBuffers(0, 1, &object);
}

void TzEffectShader::Release()
{
    SafeRelease(m_pVS);
    SafeRelease(m_pPS);
    SafeRelease(m_pPSNoAlphaTest);
    m_isNoAlphaTestTried = false;
    SafeRelease(m_pPSUntextured);
    m_isUntexturedTried = false;
    SafeRelease(m_pInputLayout);
    SafeRelease(m_pInputLayoutMesh);
    m_cbPerObject.Release();
}
