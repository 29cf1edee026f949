// One cyan particle drifting along +z at the stage's far end, fading over 61 updates.
#pragma once

#include "TzBuffer.h"
#include "math/MathKit.h"

class StageParticle {
public:
    explicit StageParticle(const DirectX::SimpleMath::Vector3& pos);
    ~StageParticle() = default;
    StageParticle(const StageParticle&) = delete;
    StageParticle& operator=(const StageParticle&) = delete;

    void Update();
    // Expects the effect shader bound.
    void Draw();

    DirectX::SimpleMath::Matrix m_world;
    float m_alpha = 0.6f;
    bool m_isAlive = true;
    TzBuffer m_vertexBuffer;
};
