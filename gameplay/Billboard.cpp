// Billboards over the shader manager's copy of the camera record and the effect vertex.
#include "Billboard.h"

#include "TzBuffer.h"
#include "TzEffectShader.h"
#include "TzShaderManager.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace Billboard {

// Undoes the camera's turn so that a flat square faces it, and builds that square around its own
// centre; a caller applies the turn first and its translation after.
Matrix FromLastView()
{
    Matrix view = TzShaderManager::GetInstance().m_cbCamera.m_work.g_mV;
    // With the eye position gone, the inverse is a pure rotation and turns a quad without moving
    // it.
    view.Translation(Vector3::Zero);
    return view.Invert();
}

bool CreateQuad(TzBuffer& buffer, float h)
{
    const XMFLOAT4 white(1.0f, 1.0f, 1.0f, 1.0f);
    // The corners zigzag as a strip needs; h = 6 gives a square 12 across.
    const TzEffectShader::Vertex quad[4] = {
        {XMFLOAT3(-h, h, 0.0f), XMFLOAT2(0.0f, 0.0f), white},
        {XMFLOAT3(h, h, 0.0f), XMFLOAT2(1.0f, 0.0f), white},
        {XMFLOAT3(-h, -h, 0.0f), XMFLOAT2(0.0f, 1.0f), white},
        {XMFLOAT3(h, -h, 0.0f), XMFLOAT2(1.0f, 1.0f), white},
    };
    const D3D11_SUBRESOURCE_DATA data = {quad, 0, 0};
    return buffer.Create(D3D11_BIND_VERTEX_BUFFER, sizeof quad, D3D11_USAGE_DEFAULT, &data);
}

}  // namespace Billboard
