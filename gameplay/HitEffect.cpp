// A spark's random spray from the runtime generator, its flight and fade, over the running
// game's player (the hit normal) and the effect shader.
#include "HitEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "EffectDraw.h"
#include "Game.h"
#include "GameManager.h"
#include "Player.h"
#include "RunningGame.h"
#include "TzEffectShader.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;
constexpr float kHalfSize = 2.0f;
constexpr float kFade = 0.025f;
constexpr float kStep = 0.05f;
constexpr UINT kVertexCount = 8;

// The unit of the zero vector is the zero vector; an arc cosine a rounding step past 1 is 0.
float AcosDegrees(float c)
{
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * kRadToDeg;
}

// The turn that takes the spray's local up onto the hit normal, by exact comparisons in this
// order: the x axis either way, any upward normal, any downward one, the z axis either way.
Matrix TurnFor(const Vector3& d)
{
    if (d == Vector3(1.0f, 0.0f, 0.0f)) {
        return Matrix::CreateRotationZ(-90.0f * kDegToRad);
    }
    if (d == Vector3(-1.0f, 0.0f, 0.0f)) {
        return Matrix::CreateRotationZ(90.0f * kDegToRad);
    }
    if (d.y > 0.0f) {
        return Matrix::Identity;
    }
    if (d.y < 0.0f) {
        return Matrix::CreateRotationZ(180.0f * kDegToRad);
    }
    if (d == Vector3(0.0f, 0.0f, 1.0f)) {
        return Matrix::CreateRotationX(90.0f * kDegToRad);
    }
    if (d == Vector3(0.0f, 0.0f, -1.0f)) {
        return Matrix::CreateRotationX(-90.0f * kDegToRad);
    }
    return Matrix::Identity;
}

}  // namespace

HitEffect::HitEffect(const Vector3& pos) : HitEffect(pos, true) {}

HitEffect::HitEffect(const Vector3& pos, bool upward)
    : m_quadWorldA(Matrix::CreateTranslation(pos)),
      m_quadWorldB(Matrix::CreateTranslation(pos)),
      m_rotationB(Matrix::CreateRotationY(90.0f * kDegToRad))
{
    m_vertexBuffer.Create(D3D11_BIND_VERTEX_BUFFER, kVertexCount * sizeof(TzEffectShader::Vertex), D3D11_USAGE_DYNAMIC);
    m_pTexture = GameManager::GetInstance().m_textureCache.Get("Data/Texture/HitEffect.png");
    if (Game* game = RunningGame()) {
        m_direction = game->m_player->m_hitNormal;
    }
    // Four draws in this order: x, y, z, then the stretch. Whole numbers first, then scaled;
    // neither spray is centred on zero.
    if (upward) {
        const int x = rand() % 5 - 3;
        const int y = rand() % 5 + 3;
        const int z = rand() % 5 - 3;
        m_velocity = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) * kStep;
    } else {
        const int x = rand() % 15 - 9;
        const int y = rand() % 15 - 9;
        const int z = rand() % 15 - 9;
        m_velocity = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) * kStep;
    }
    const float stretch = 0.75f + static_cast<float>(rand() % 10) / 10.0f;
    m_mScale = Matrix::CreateScale(1.0f, stretch, 1.0f);
}

void HitEffect::Update()
{
    const Vector3 velocity = Vector3::TransformNormal(m_velocity, TurnFor(m_direction));
    const Vector3 pos = m_quadWorldA.Translation() + velocity;

    // The quads' local +y onto the direction of flight.
    Vector3 unit;
    velocity.Normalize(unit);
    const float pitch = AcosDegrees(unit.y);
    Vector3 flat(velocity.x, 0.0f, velocity.z);
    flat.Normalize();
    float yaw = AcosDegrees(flat.z);
    if (flat.x < 0.0f) {
        yaw = -yaw;
    }
    const Matrix orient = Matrix::CreateRotationX(pitch * kDegToRad) * Matrix::CreateRotationY(yaw * kDegToRad);

    m_alpha -= kFade;
    const XMFLOAT4 color(1.0f, 1.0f, 1.0f, m_alpha);
    const TzEffectShader::Vertex quad[kVertexCount] = {
        {XMFLOAT3(kHalfSize, kHalfSize, 0.0f), XMFLOAT2(0.0f, 0.0f), color},
        {XMFLOAT3(-kHalfSize, kHalfSize, 0.0f), XMFLOAT2(1.0f, 0.0f), color},
        {XMFLOAT3(kHalfSize, -kHalfSize, 0.0f), XMFLOAT2(0.0f, 1.0f), color},
        {XMFLOAT3(-kHalfSize, -kHalfSize, 0.0f), XMFLOAT2(1.0f, 1.0f), color},
        {XMFLOAT3(kHalfSize, kHalfSize, 0.0f), XMFLOAT2(0.0f, 0.0f), color},
        {XMFLOAT3(-kHalfSize, kHalfSize, 0.0f), XMFLOAT2(1.0f, 0.0f), color},
        {XMFLOAT3(kHalfSize, -kHalfSize, 0.0f), XMFLOAT2(0.0f, 1.0f), color},
        {XMFLOAT3(-kHalfSize, -kHalfSize, 0.0f), XMFLOAT2(1.0f, 1.0f), color},
    };
    m_vertexBuffer.WriteData(quad, sizeof quad);

    const Matrix at = orient * Matrix::CreateTranslation(pos);
    m_quadWorldA = m_mScale * m_rotationA * at;
    m_quadWorldB = m_mScale * m_rotationB * at;
    if (m_alpha < 0.0f) {
        m_isAlive = false;
    }
}

void HitEffect::Draw()
{
    if (!EffectDraw::Bind(m_vertexBuffer, m_pTexture)) {
        return;
    }
    EffectDraw::Draw(m_quadWorldA, 4, 0);
    EffectDraw::Draw(m_quadWorldB, 4, 4);
}
