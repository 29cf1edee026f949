// The anchor is drawn where the wire's tip matrix puts it.
#include "Anchor.h"

#include "GameManager.h"
#include "TzShaderManager.h"

using namespace DirectX::SimpleMath;

Anchor::Anchor() : m_pModel(GameManager::GetInstance().m_modelCache.Get("Data/Object/PlayerParts/Anchor.gltf")) {}

void Anchor::SetMatrix(const Matrix& tip)
{
    m_world = tip;
}

void Anchor::Draw(bool visible)
{
    if (!visible) {
        return;
    }
    TzStandardShader& shader = TzShaderManager::GetInstance().m_standardShader;
    shader.m_mTransform = m_world;
    shader.DrawModel(m_pModel);
}
