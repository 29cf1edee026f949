// Owner of the sparks.
#include "HitEffectManager.h"

#include "HitEffect.h"
#include "UpdateAndRemove.h"

HitEffectManager::~HitEffectManager()
{
    for (HitEffect* effect : m_effects) {
        delete effect;
    }
    m_effects.clear();
}

void HitEffectManager::Add(const DirectX::SimpleMath::Vector3& pos)
{
    // Same as passing upward as true, since the one-argument constructor delegates to the other.
    m_effects.push_back(new HitEffect(pos));
}

void HitEffectManager::Add(const DirectX::SimpleMath::Vector3& pos, bool upward)
{
    m_effects.push_back(new HitEffect(pos, upward));
}

void HitEffectManager::Update()
{
    UpdateAndRemove(m_effects, [](const HitEffect& effect) { return !effect.m_isAlive; });
}

void HitEffectManager::Draw()
{
    for (HitEffect* effect : m_effects) {
        // Each spark binds its own vertex buffer and draws two quads, so a burst of 100 costs up
        // to 200 draws.
        effect->Draw();
    }
}
