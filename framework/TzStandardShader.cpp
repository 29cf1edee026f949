// The standard shader's programs, layout and model drawing.
#include "TzStandardShader.h"

#include "TzAlphaTest.h"
#include "TzDirect3D.h"
#include "TzMeshVertex.h"
#include "TzSafeRelease.h"
#include "TzModel.h"
#include "TzTexture.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

// Builds the programs for drawing models, then walks a model's nodes and subsets to issue the
// draws. Init has to succeed before anything else; SetToDevice then binds the programs, the input
// layout and the object and material buffers. DrawModel relies on those bindings and does not set
// them itself: it refills the object record for a node, the material record and textures for a
// subset, then draws. The camera and light buffers and sampler s0 are not bound here, so they must
// be in place before a draw.
extern const char g_glslStandardVS[];
extern const char g_glslStandardPS[];

namespace {

// The programs read every mesh attribute. The per-draw records (object, material) are read by
// the vertex program only; the pixel program reads the per-frame camera and light.
const D3D11_GLSL_INPUT kInputs[] = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 1}, {"NORMAL", 0, 2}, {"COLOR", 0, 3}};
// Slots 0 and 1 must match the slots SetToDevice binds. The counts passed in Init (3 and 2 blocks)
// must follow these tables.
const D3D11_GLSL_BLOCK kVSBlocks[] = {{"cbObject", 0}, {"cbMaterial", 1}, {"cbCamera", 7}};
const D3D11_GLSL_BLOCK kPSBlocks[] = {{"cbCamera", 7}, {"cbLight", 8}};
// t0 to t2, all sampled with s0.
const D3D11_GLSL_TEXTURE kPSTextures[] = {{"g_baseTex", 0, 0}, {"g_emissiveTex", 1, 0}, {"g_mrTex", 2, 0}};

// An empty pointer gives a null view, which clears the slot when bound, so a texture of the
// previous subset does not carry over.
ID3D11ShaderResourceView* ViewOf(const std::shared_ptr<TzTexture>& texture)
{
    return texture ? texture->m_srv : nullptr;
}

// Whether a subset drawn with this material can only make albedo alphas above 0: texels and
// vertex colours of alpha 1/255 or more, and a base-colour alpha no product of the three takes
// down to 0.
bool IsAlbedoAlphaPositive(const TzMaterial& m, const TzMesh& mesh)
{
    return mesh.m_isAlphaPositive && m.BaseColor.w > 1e-6f && m.BaseColorTex && m.BaseColorTex->m_srv &&
           m.BaseColorTex->m_isAlphaPositive;
}

}  // namespace

TzStandardShader::~TzStandardShader()
{
    Release();
}

bool TzStandardShader::Init()
{
    ID3D11Device* device = TzDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;
    const std::vector<BYTE> vs = D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, g_glslStandardVS, kInputs, 4, kVSBlocks, 3, nullptr, 0);
    const std::vector<BYTE> ps = D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER, g_glslStandardPS, nullptr, 0, kPSBlocks, 2, kPSTextures, 3);
    // The layout is checked against the input signature in the vertex bytecode, so it is made from
    // the same vs bytes. The chain stops at the first failure, and Release then frees whatever the
    // earlier calls had made.
    if (FAILED(device->CreateVertexShader(vs.data(), vs.size(), nullptr, &m_pVS)) ||
        FAILED(device->CreateInputLayout(kTzMeshVertexLayout, 4, vs.data(), vs.size(), &m_pInputLayout)) ||
        FAILED(device->CreatePixelShader(ps.data(), ps.size(), nullptr, &m_pPS))) {
        Release();
        return false;
    }
    m_cbObject.Create();
    m_cbMaterial.Create();
    return true;
}

bool TzStandardShader::MakeProgramWithoutTest()
{
    return TzMakeProgramWithoutAlphaTest(g_glslStandardPS, kPSBlocks, 2, kPSTextures, 3, m_pPSNoAlphaTest, m_isNoAlphaTestTried);
}

void TzStandardShader::SetToDevice()
{
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context)
        return;
    context->VSSetShader(m_pVS, nullptr, 0);
    context->IASetInputLayout(m_pInputLayout);
    context->PSSetShader(m_pPS, nullptr, 0);
    ID3D11Buffer* object = m_cbObject.m_buffer.m_pBuffer;
    context->VSSetConstantBuffers(0, 1, &object);
    context->PSSetConstantBuffers(0, 1, &object);
    ID3D11Buffer* material = m_cbMaterial.m_buffer.m_pBuffer;
    context->VSSetConstantBuffers(1, 1, &material);
    context->PSSetConstantBuffers(1, 1, &material);
}

void TzStandardShader::DrawModel(const TzModel* model, const std::vector<Matrix>* nodeTransforms)
{
    if (!model)
        return;
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context)
        return;
    // The alpha test discards albedo alphas at or below the threshold: with a threshold of 0 or
    // less, none of a subset whose alpha is above 0 everywhere. The program is switched only
    // while this shader is the one bound.
    ID3D11PixelShader* bound = nullptr;
    context->PSGetShader(&bound, nullptr, nullptr);
    if (bound)
        bound->Release();
    const bool canSwitch = m_pPS && bound && (bound == m_pPS || bound == m_pPSNoAlphaTest);
    const bool isThresholdIdle = m_cbObject.m_work.g_AlphaTestThreshold <= 0.0f;
    for (size_t i = 0; i < model->m_nodes.size(); ++i) {
        const TzModel::Node& node = model->m_nodes[i];
        if (!node.Mesh)
            continue;
        TzMesh& mesh = *node.Mesh;
        mesh.SetToDevice();

        // A node is drawn with its own matrix only: parents are never composed.
        const Matrix& local = (nodeTransforms && i < nodeTransforms->size()) ? (*nodeTransforms)[i] : node.LocalTransform;
        m_cbObject.m_work.g_mW = local * m_mTransform;
        m_cbObject.m_isDirty = true;
        m_cbObject.Write();

        for (size_t j = 0; j < mesh.m_subsets.size(); ++j) {
            const TzMeshSubset& subset = mesh.m_subsets[j];
            if (subset.FaceCount == 0)
                continue;
            // A number outside the list (the loader never makes one) draws like -1 instead of
            // reading past the materials.
            const bool hasMaterial =
                subset.MaterialNo >= 0 && static_cast<size_t>(subset.MaterialNo) < model->m_materials.size();
            if (canSwitch) {
                const bool isTestIdle = isThresholdIdle && hasMaterial &&
                                        IsAlbedoAlphaPositive(model->m_materials[subset.MaterialNo], mesh) &&
                                        MakeProgramWithoutTest();
                ID3D11PixelShader* wanted = isTestIdle ? m_pPSNoAlphaTest : m_pPS;
                if (wanted != bound) {
                    context->PSSetShader(wanted, nullptr, 0);
                    bound = wanted;
                }
            }
            if (hasMaterial) {
                const TzMaterial& m = model->m_materials[subset.MaterialNo];
                cbMaterial::Material& record = m_cbMaterial.m_work.g_Material;
                record.BaseColor = Vector4(m.BaseColor);
                record.Emissive = Vector3(m.Emissive);
                record.Metallic = m.Metallic;
                record.Roughness = m.Roughness;
                m_cbMaterial.m_isDirty = true;
                m_cbMaterial.Write();
                ID3D11ShaderResourceView* views[3] = {ViewOf(m.BaseColorTex), ViewOf(m.EmissiveTex), ViewOf(m.MetallicRoughnessTex)};
                context->PSSetShaderResources(0, 3, views);
            }
            mesh.DrawSubset(static_cast<int>(j));
        }
    }
}

void TzStandardShader::Release()
{
    SafeRelease(m_pVS);
    SafeRelease(m_pPS);
    SafeRelease(m_pPSNoAlphaTest);
    m_isNoAlphaTestTried = false;
    SafeRelease(m_pInputLayout);
    m_cbObject.Release();
    m_cbMaterial.Release();
}
