// The enemies of one run, in the order they were added: runs and draws them, removes the dead
// with a burst of sparks, and answers for all of them at once which one a ray meets, whether a
// cut reaches one and how far the player must be pushed out of one.
#pragma once

#include <vector>

#include "math/MathKit.h"

class EnemyParent;
class Game;

class EnemyManager {
public:
    // game reaches the spark manager.
    explicit EnemyManager(Game* game);
    ~EnemyManager();
    EnemyManager(const EnemyManager&) = delete;
    EnemyManager& operator=(const EnemyManager&) = delete;

    void AddEnemy(const DirectX::SimpleMath::Vector3& pos);
    // Every enemy, the dead included, then the dead go with 100 sparks each.
    void Update(const DirectX::SimpleMath::Vector3& target);
    void Draw();
    // The first enemy in list order whose hull the ray meets (only those within 200 of the
    // origin); dist is written only then, even when a nearer hit was there before.
    bool RayTest(const DirectX::SimpleMath::Vector3& origin, const DirectX::SimpleMath::Vector3& dir, float& dist);
    // Marks dead the first enemy within radius + 8 of pos.
    bool HitAndMark(const DirectX::SimpleMath::Vector3& pos, float radius);
    // The first enemy within radius + 8 of pos: push moves pos out to that distance (zero at
    // the very centre, still true). False leaves push as it was.
    bool PushOut(const DirectX::SimpleMath::Vector3& pos, float radius, DirectX::SimpleMath::Vector3& push);

    Game* m_pGame = nullptr;
    std::vector<EnemyParent*> m_enemies;
};
