// One spark: two crossed quads stretched along its flight, flying straight from where it was
// made and fading out over 41 updates. The spray is turned by the player's last hit normal.
#pragma once

#include "TzBuffer.h"
#include "math/MathKit.h"

class TzTexture;

class HitEffect {
public:
    // An upward spray.
    explicit HitEffect(const DirectX::SimpleMath::Vector3& pos);
    // upward false: a wide spray, flung along all three axes.
    HitEffect(const DirectX::SimpleMath::Vector3& pos, bool upward);
    ~HitEffect() = default;
    HitEffect(const HitEffect&) = delete;
    HitEffect& operator=(const HitEffect&) = delete;

    void Update();
    // Expects the effect shader and its blending bound.
    void Draw();

    // Its translation is the spark's position.
    DirectX::SimpleMath::Matrix m_quadWorldA;
    DirectX::SimpleMath::Matrix m_quadWorldB;
    DirectX::SimpleMath::Matrix m_rotationA;
    // A quarter turn about y from quad A, so that the two cross.
    DirectX::SimpleMath::Matrix m_rotationB;
    // The stretch along the quads' local y.
    DirectX::SimpleMath::Matrix m_mScale;
    // Per frame in the spark's own frame, before the turn by m_direction.
    DirectX::SimpleMath::Vector3 m_velocity;
    // The player's hit normal when the spark was made.
    DirectX::SimpleMath::Vector3 m_direction;
    float m_alpha = 1.0f;
    bool m_isAlive = true;
    // Both quads, 8 vertices, rewritten whole by every update.
    TzBuffer m_vertexBuffer;
    // Owned by the texture cache.
    TzTexture* m_pTexture = nullptr;
};
