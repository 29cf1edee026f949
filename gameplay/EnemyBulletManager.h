// The live enemy bullets and charge glows of one run: updates and draws them, removes the
// spent ones, tells the game whether a bullet touches the player, and lets the katana cut one
// bullet or clear them all.
#pragma once

#include <vector>

#include "math/MathKit.h"

class EnemyBullet;
class EnemyEnergy;

class EnemyBulletManager {
public:
    EnemyBulletManager() = default;
    ~EnemyBulletManager();
    EnemyBulletManager(const EnemyBulletManager&) = delete;
    EnemyBulletManager& operator=(const EnemyBulletManager&) = delete;

    void AddBullet(const DirectX::SimpleMath::Matrix& enemyWorld);
    void AddEnergy(const DirectX::SimpleMath::Vector3& pos);
    // Every bullet, then every glow; a spent one goes right after its update.
    void Update();
    // Bullets, then glows; expects the effect shader with additive blending bound.
    void Draw();
    // Marks for removal the first bullet within radius + 6 of pos.
    bool HitAndMark(const DirectX::SimpleMath::Vector3& pos, float radius);
    // Whether any bullet lies within radius + 6 of pos; marks nothing.
    bool Hit(const DirectX::SimpleMath::Vector3& pos, float radius) const;
    // Every bullet and glow goes at once (the charge sounds with them).
    void Clear();

    std::vector<EnemyBullet*> m_bullets;
    std::vector<EnemyEnergy*> m_energies;
};
