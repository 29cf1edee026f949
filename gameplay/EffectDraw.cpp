// Binding and drawing for the game's hand-built effect geometry.
#include "EffectDraw.h"

#include "TzBuffer.h"
#include "TzDirect3D.h"
#include "TzEffectShader.h"
#include "TzShaderManager.h"
#include "TzTexture.h"

namespace EffectDraw {

bool Bind(const TzBuffer& vertexBuffer, const TzTexture* texture)
{
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.m_pDeviceContext;
    // Tested before any state is set, so a false return leaves the previous bindings alone.
    if (!context || !vertexBuffer.m_pBuffer) {
        return false;
    }
    ID3D11Buffer* buffer = vertexBuffer.m_pBuffer;
    const UINT stride = sizeof(TzEffectShader::Vertex);
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    if (!texture) {
        texture = d3d.m_texWhite.get();
    }
    // White replaces only a null texture pointer. A texture without a shader-resource view binds
    // null, which empties slot 0.
    ID3D11ShaderResourceView* view = texture ? texture->m_srv : nullptr;
    context->PSSetShaderResources(0, 1, &view);
    return true;
}

// Draws from whatever vertex buffer is bound, so a successful Bind has to come first. In a strip,
// count vertices give count - 2 triangles: 4 make a square.
void Draw(const DirectX::SimpleMath::Matrix& world, UINT count, UINT start, bool isAlphaPositive)
{
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context) {
        return;
    }
    TzEffectShader& shader = TzShaderManager::GetInstance().m_effectShader;
    TzConstantBuffer<cbPerObject>& record = shader.m_cbPerObject;
    record.Work().g_mW = world;
    // The upload must come before the draw call, or the geometry would use the previous object's
    // matrix.
    record.Write();
    shader.ChoosePixelProgram(isAlphaPositive);
    context->Draw(count, start);
}

}  // namespace EffectDraw
