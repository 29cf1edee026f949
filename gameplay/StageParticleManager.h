// The stage particles in order of creation; the dead ones are removed as they die.
#pragma once

#include <vector>

#include "math/MathKit.h"

class StageParticle;

class StageParticleManager {
public:
    StageParticleManager() = default;
    ~StageParticleManager();
    StageParticleManager(const StageParticleManager&) = delete;
    StageParticleManager& operator=(const StageParticleManager&) = delete;

    void Add(const DirectX::SimpleMath::Vector3& pos);
    void Update();
    void Draw();

    std::vector<StageParticle*> m_particles;
};
