// One enemy shot: a camera-facing square flying straight along the firing enemy's facing at 4.5
// a frame, with a shot sound that follows it. It also keeps the audio listener on the player.
#pragma once

#include <memory>

#include "TzBuffer.h"
#include "math/MathKit.h"

class TzSoundEffect;
class TzSoundInstance;
class TzTexture;

class EnemyBullet {
public:
    // From the enemy's world matrix: its position and facing.
    explicit EnemyBullet(const DirectX::SimpleMath::Matrix& enemyWorld);
    // A shot sound still playing goes on from the play list.
    ~EnemyBullet();
    EnemyBullet(const EnemyBullet&) = delete;
    EnemyBullet& operator=(const EnemyBullet&) = delete;

    // Moves one step; a stage hit or more than 400 from the start sets m_isDead.
    void Update();
    // Expects the effect shader and its blending bound.
    void Draw();

    DirectX::SimpleMath::Matrix m_mWorld;
    // The camera's rotation as of the last update.
    DirectX::SimpleMath::Matrix m_mBillboard;
    DirectX::SimpleMath::Vector3 m_pos;
    DirectX::SimpleMath::Vector3 m_startPos;
    // The facing at first; from the first update on, one frame's step.
    DirectX::SimpleMath::Vector3 m_dir;
    float m_speed = 4.5f;
    bool m_isDead = false;
    TzBuffer m_vertexBuffer;
    // Owned by the texture cache.
    TzTexture* m_pTexture = nullptr;
    // The bullet's own copy of the shot sound, and its 3D voice.
    std::shared_ptr<TzSoundEffect> m_soundEffect;
    std::shared_ptr<TzSoundInstance> m_soundInstance;
};
