// Recording and fading the slash trail, and drawing it through the shared effect draw.
#include "SlashTrail.h"

#include "EffectDraw.h"
#include "TzEffectShader.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr int kVertexCount = 2 * SlashTrail::kMaxMatrices;
constexpr float kFade = 0.025f;
// The band along the blade, on the katana's local -x axis.
const Vector3 kOuter(-15.0f, 0.0f, 0.0f);
const Vector3 kInner(-1.0f, 0.0f, 0.0f);

}  // namespace

SlashTrail::SlashTrail()
{
    m_matrices.fill(Matrix::Identity);
    m_vertexBuffer.Create(D3D11_BIND_VERTEX_BUFFER, kVertexCount * sizeof(TzEffectShader::Vertex), D3D11_USAGE_DYNAMIC);
}

SlashTrail::~SlashTrail()
{
    m_vertexBuffer.Release();
}

void SlashTrail::Update(const Matrix& katanaWorld, bool add)
{
    if (add) {
        m_alpha = 1.0f;
        // A slash lasts ten frames; anything beyond the tenth slot is left out.
        if (m_count < kMaxMatrices) {
            m_matrices[m_count] = katanaWorld;
            ++m_count;
        }
    } else {
        m_alpha -= kFade;
        if (m_alpha < 0.0f) {
            m_alpha = 0.0f;
            m_count = 0;
            return;
        }
    }
    if (m_alpha <= 0.0f) {
        m_count = 0;
        return;
    }

    TzEffectShader::Vertex vertices[kVertexCount] = {};
    const XMFLOAT4 colour(0.1f, 0.8f, 1.0f, m_alpha);
    for (int32_t k = 0; k < m_count; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(kMaxMatrices);
        vertices[2 * k] = {Vector3::Transform(kOuter, m_matrices[k]), XMFLOAT2(u, 0.0f), colour};
        vertices[2 * k + 1] = {Vector3::Transform(kInner, m_matrices[k]), XMFLOAT2(u, 1.0f), colour};
    }
    m_vertexBuffer.WriteData(vertices, sizeof vertices);
}

void SlashTrail::Draw()
{
    if (m_count == 0 || !EffectDraw::Bind(m_vertexBuffer)) {
        return;
    }
    // The vertices are already in world space.
    EffectDraw::Draw(Matrix::Identity, static_cast<UINT>(2 * m_count));
}
