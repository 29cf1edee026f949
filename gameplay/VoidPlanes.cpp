// The void planes: one static buffer of ten quads, each drawn with its own world matrix.
#include "VoidPlanes.h"

#include "EffectDraw.h"
#include "TzDirect3D.h"
#include "TzEffectShader.h"
#include "TzTexture.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

VoidPlanes::VoidPlanes()
{
    TzEffectShader::Vertex vertices[kPlaneCount * 4];
    const float hx = m_halfWidth;
    const float h = m_height;
    const float hz = m_halfDepth;
    for (int i = 0; i < kPlaneCount; ++i) {
        // Heights rise from -200 for plane 0 to -110 for plane 9; with a half depth of 2000 around
        // z 1000, each plane spans z -1000 to 3000.
        m_planeWorlds[i] = Matrix::CreateTranslation(0.0f, 10.0f * static_cast<float>(i) - 200.0f, 1000.0f);
        const float grey = 0.01f * static_cast<float>(i);
        const XMFLOAT4 color(grey, grey, grey, 0.5f);
        // Strip order, far pair then near pair: four vertices give both triangles.
        vertices[4 * i + 0] = {XMFLOAT3(-hx, h, hz), XMFLOAT2(0.0f, 0.0f), color};
        vertices[4 * i + 1] = {XMFLOAT3(hx, h, hz), XMFLOAT2(0.0f, 0.0f), color};
        vertices[4 * i + 2] = {XMFLOAT3(-hx, h, -hz), XMFLOAT2(0.0f, 0.0f), color};
        vertices[4 * i + 3] = {XMFLOAT3(hx, h, -hz), XMFLOAT2(0.0f, 0.0f), color};
    }
    const D3D11_SUBRESOURCE_DATA data = {vertices, 0, 0};
    m_vertexBuffer.Create(D3D11_BIND_VERTEX_BUFFER, sizeof vertices, D3D11_USAGE_DEFAULT, &data);
}

void VoidPlanes::Draw()
{
    if (!EffectDraw::Bind(m_vertexBuffer)) {
        return;
    }
    // Alpha 0.5 on the white texture: nothing for the alpha test to take (without the white
    // texture a slot samples alpha 0).
    const TzDirect3D& d3d = TzDirect3D::GetInstance();
    const bool isAlphaPositive = d3d.m_texWhite && d3d.m_texWhite->m_srv;
    for (int i = 0; i < kPlaneCount; ++i) {
        EffectDraw::Draw(m_planeWorlds[i], 4, static_cast<UINT>(4 * i), isAlphaPositive);
    }
}
