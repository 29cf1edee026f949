// The katana follows the right arm at a fixed offset.
#include "Katana.h"

#include "GameManager.h"
#include "TzShaderManager.h"

using namespace DirectX::SimpleMath;

namespace {

const Matrix kGrip = Matrix::CreateTranslation(-0.5f, -0.25f, 2.0f);

}  // namespace

Katana::Katana() : m_pModel(GameManager::GetInstance().m_modelCache.Get("Data/Object/PlayerParts/Katana.gltf")) {}

void Katana::SetMatrix(const Matrix& armWorld)
{
    // The grip stands on the left so that its offset is taken in the arm's own axes and swings
    // with it. The arm must be updated first, or the sword lags a frame.
    m_world = kGrip * armWorld;
}

void Katana::Draw()
{
    TzStandardShader& shader = TzShaderManager::GetInstance().m_standardShader;
    shader.m_mTransform = m_world;
    shader.DrawModel(m_pModel);
}
