// A charge glow: a camera-facing square at an enemy that starts tracking, shrinking to nothing
// over 66 frames while a charge sound plays from that spot.
#pragma once

#include <memory>

#include "TzBuffer.h"
#include "math/MathKit.h"

class TzSoundEffect;
class TzSoundInstance;
class TzTexture;

class EnemyEnergy {
public:
    explicit EnemyEnergy(const DirectX::SimpleMath::Vector3& pos);
    // The charge sound ends with the glow.
    ~EnemyEnergy();
    EnemyEnergy(const EnemyEnergy&) = delete;
    EnemyEnergy& operator=(const EnemyEnergy&) = delete;

    // Shrinks by 0.015; below 0 clears m_isAlive.
    void Update();
    // Expects the effect shader and its blending bound.
    void Draw();

    DirectX::SimpleMath::Matrix m_mWorld;
    // The camera's rotation as of the last update.
    DirectX::SimpleMath::Matrix m_mBillboard;
    DirectX::SimpleMath::Vector3 m_pos;
    float m_scale = 1.0f;
    bool m_isAlive = true;
    TzBuffer m_vertexBuffer;
    // Owned by the texture cache.
    TzTexture* m_pTexture = nullptr;
    // The glow's own copy of the charge sound, and its 3D voice.
    std::shared_ptr<TzSoundEffect> m_soundEffect;
    std::shared_ptr<TzSoundInstance> m_soundInstance;
};
