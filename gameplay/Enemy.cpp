// An enemy's models from the game-wide model cache and its start state.
#include "Enemy.h"

#include "EnemyWaitState.h"
#include "GameManager.h"

Enemy::Enemy(const DirectX::SimpleMath::Vector3& pos)
{
    TzModelCache& cache = GameManager::GetInstance().m_modelCache;
    m_pModel = cache.Get("Data/Object/Enemy/Enemy.gltf");
    m_pHitModel = cache.Get("Data/Object/Enemy/DummyEnemy.gltf");
    m_mWorld.Translation(pos);
    m_pState = new EnemyWaitState();
}
