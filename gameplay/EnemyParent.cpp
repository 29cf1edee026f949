// An enemy's frame, its drawing with the standard shader and its ray queries on the hull.
#include "EnemyParent.h"

#include "EnemyState.h"
#include "TzRayToModel.h"
#include "TzShaderManager.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kAimRange = 200.0f;
constexpr float kHitCheckRange = 40.0f;
constexpr float kStandOff = 4.0f;

}  // namespace

EnemyParent::~EnemyParent()
{
    delete m_pState;
}

// The old state is deleted only after its own Update has returned, because until then it is still
// running.
void EnemyParent::Update(const Vector3& target)
{
    if (EnemyState* next = m_pState->Update(m_mWorld, target)) {
        delete m_pState;
        m_pState = next;
    }
}

void EnemyParent::Draw()
{
    TzStandardShader& shader = TzShaderManager::GetInstance().m_standardShader;
    shader.m_mTransform = m_mWorld;
    shader.DrawModel(m_pModel);
}

bool EnemyParent::HitCheck(const Vector3& pos, const Vector3& dir, float& dist, Vector3& push)
{
    // Written as a negated less-than so that a NaN distance is turned away too.
    if (!(Vector3::Distance(pos, Position()) < kHitCheckRange)) {
        return false;
    }
    Vector3 normal;
    if (!TzRayToModelWithNormal(m_pHitModel, m_mWorld, pos, dir, dist, normal)) {
        return false;
    }
    // Met from behind, the limit is negative and nothing is pushed.
    const float c = (-dir).Dot(normal);
    // The stand-off is measured along the normal, so a slanted ray may run longer. With unit
    // vectors, c = 0.5 gives a limit of 8; at dist 6 the gap is 3, and push adds (8 - 6) * 0.5 = 1
    // along the normal to restore 4.
    const float limit = kStandOff / c;
    if (dist > limit) {
        return false;
    }
    push = normal * ((limit - dist) * c);
    return true;
}

bool EnemyParent::RayTest(const Vector3& origin, const Vector3& dir, float& dist)
{
    if (!(Vector3::Distance(origin, Position()) < kAimRange)) {
        return false;
    }
    return TzRayToModel(m_pHitModel, m_mWorld, origin, dir, dist);
}
