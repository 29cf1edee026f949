// The live sparks of one run, in order of creation, with no bound on their count.
#pragma once

#include <vector>

#include "math/MathKit.h"

class HitEffect;

class HitEffectManager {
public:
    HitEffectManager() = default;
    ~HitEffectManager();
    HitEffectManager(const HitEffectManager&) = delete;
    HitEffectManager& operator=(const HitEffectManager&) = delete;

    // An upward spark at pos (the wire's anchor).
    void Add(const DirectX::SimpleMath::Vector3& pos);
    // upward false: a wide one (a dying enemy's burst).
    void Add(const DirectX::SimpleMath::Vector3& pos, bool upward);
    // Each spark once, in order; one that dies goes at once and the rest keep their order.
    void Update();
    // Expects the effect shader with additive blending bound.
    void Draw();

    std::vector<HitEffect*> m_effects;
};
