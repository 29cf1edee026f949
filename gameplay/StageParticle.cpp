// A stage particle: its own dynamic quad, rewritten whole with the new alpha every update.
#include "StageParticle.h"

#include "EffectDraw.h"
#include "TzEffectShader.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kHalfSize = 4.0f;
constexpr float kFadeStep = 0.01f;
constexpr float kDrift = 0.4f;

}  // namespace

StageParticle::StageParticle(const Vector3& pos) : m_world(Matrix::CreateTranslation(pos))
{
    // Zero-filled, so the draw before the first update shows nothing.
    m_vertexBuffer.Create(D3D11_BIND_VERTEX_BUFFER, 4 * sizeof(TzEffectShader::Vertex), D3D11_USAGE_DYNAMIC);
    m_vertexBuffer.WriteData(nullptr, m_vertexBuffer.m_bufSize);
}

void StageParticle::Update()
{
    m_alpha -= kFadeStep;
    const XMFLOAT4 color(0.1f, 0.8f, 1.0f, m_alpha);
    const TzEffectShader::Vertex quad[4] = {
        {XMFLOAT3(-kHalfSize, kHalfSize, 0.0f), XMFLOAT2(0.0f, 0.0f), color},
        {XMFLOAT3(kHalfSize, kHalfSize, 0.0f), XMFLOAT2(0.0f, 0.0f), color},
        {XMFLOAT3(-kHalfSize, -kHalfSize, 0.0f), XMFLOAT2(0.0f, 0.0f), color},
        {XMFLOAT3(kHalfSize, -kHalfSize, 0.0f), XMFLOAT2(0.0f, 0.0f), color},
    };
    m_vertexBuffer.WriteData(quad, sizeof quad);
    if (m_alpha < 0.0f) {
        m_isAlive = false;
    }
    m_world._43 += kDrift;
}

void StageParticle::Draw()
{
    if (EffectDraw::Bind(m_vertexBuffer)) {
        EffectDraw::Draw(m_world, 4);
    }
}
