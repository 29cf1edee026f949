// The effect shader's programs and layouts.
#include "TzEffectShader.h"

#include "TzDirect3D.h"
#include "TzMeshVertex.h"
#include "TzSafeRelease.h"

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
    SafeRelease(m_pInputLayout);
    SafeRelease(m_pInputLayoutMesh);
    m_cbPerObject.Release();
}
