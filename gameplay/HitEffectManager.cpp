// Owner of the sparks.
#include "HitEffectManager.h"

#include "HitEffect.h"

HitEffectManager::~HitEffectManager()
{
    for (HitEffect* effect : m_effects) {
        delete effect;
    }
    m_effects.clear();
}

void HitEffectManager::Add(const DirectX::SimpleMath::Vector3& pos)
{
    m_effects.push_back(new HitEffect(pos));
}

void HitEffectManager::Add(const DirectX::SimpleMath::Vector3& pos, bool upward)
{
    m_effects.push_back(new HitEffect(pos, upward));
}

void HitEffectManager::Update()
{
    size_t kept = 0;
    for (HitEffect* effect : m_effects) {
        effect->Update();
        if (effect->m_isAlive) {
            m_effects[kept++] = effect;
        } else {
            delete effect;
        }
    }
    m_effects.resize(kept);
}

void HitEffectManager::Draw()
{
    for (HitEffect* effect : m_effects) {
        effect->Draw();
    }
}
