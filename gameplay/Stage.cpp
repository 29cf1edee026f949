// The stage over the model cache, the ray tests and the effect shader's hand-built quads.
#include "Stage.h"

#include <cstdlib>

#include "GameManager.h"
#include "StageParticleManager.h"
#include "TzRayToModel.h"
#include "TzShaderManager.h"
#include "VoidPlanes.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kFloorClearance = 11.25f;
constexpr float kOtherClearance = 4.0f;
constexpr size_t kMaxParticles = 60;

// Exactly level: -0.0 compares equal to 0, a normal off by one bit does not.
bool IsLevelFloor(const Vector3& n)
{
    return n.x == 0.0f && n.y == 1.0f && n.z == 0.0f;
}

}  // namespace

Stage::Stage() : Stage(GameManager::GetInstance().m_modelCache.Get("Data/Object/StageObject/Stage.gltf")) {}

Stage::Stage(const TzModel* model)
    : m_pModel(model), m_pVoidPlanes(new VoidPlanes()), m_pParticleManager(new StageParticleManager())
{
}

Stage::~Stage()
{
    delete m_pVoidPlanes;
    delete m_pParticleManager;
}

void Stage::Update()
{
    m_pParticleManager->Update();
    if (m_pParticleManager->m_particles.size() < kMaxParticles) {
        // Drawn in x, y, z order from the one game-wide sequence.
        const float x = static_cast<float>(rand() % 50) - 25.0f;
        const float y = static_cast<float>(rand() % 50) - 25.0f - 5.0f;
        const float z = static_cast<float>(rand() % 20) + 1990.0f - 10.0f;
        m_pParticleManager->Add(Vector3(x, y, z));
    }
}

void Stage::Draw()
{
    TzStandardShader& shader = TzShaderManager::GetInstance().m_standardShader;
    shader.m_mTransform = m_world;
    shader.DrawModel(m_pModel);
}

void Stage::DrawVoidPlanes()
{
    m_pVoidPlanes->Draw();
}

void Stage::DrawParticles()
{
    m_pParticleManager->Draw();
}

bool Stage::RayTest(const Vector3& origin, const Vector3& dir, float& dist) const
{
    return TzRayToModel(m_pModel, m_world, origin, dir, dist);
}

bool Stage::HitCheck(const Vector3& pos, const Vector3& dir, float& dist, Vector3& push) const
{
    Vector3 normal;
    return HitCheckNormal(pos, dir, dist, push, normal);
}

bool Stage::HitCheckNormal(const Vector3& pos, const Vector3& dir, float& dist, Vector3& push, Vector3& normal) const
{
    Vector3 n;
    if (!TzRayToModelWithNormal(m_pModel, m_world, pos, dir, dist, n)) {
        return false;
    }
    normal = n;
    const float c = (-dir).Dot(n);
    const float base = IsLevelFloor(n) ? kFloorClearance : kOtherClearance;
    // A face seen from behind or edge-on never holds the player.
    if (c <= 0.0f) {
        return false;
    }
    // dist * c is the distance to the face's plane along its normal.
    const float limit = base / c;
    if (dist > limit) {
        return false;
    }
    push = n * ((limit - dist) * c);
    return true;
}
