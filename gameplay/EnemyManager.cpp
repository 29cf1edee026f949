// Owner of the enemies, over the game's spark manager.
#include "EnemyManager.h"

#include "Enemy.h"
#include "Game.h"
#include "HitEffectManager.h"

using namespace DirectX::SimpleMath;

namespace {

// Owns the enemies, runs them against a target and answers ray and sphere tests on them. A hit
// only marks an enemy; the next Update lets it act once more, then replaces it with sparks and
// deletes it. Until then it still takes part in drawing and in the tests.
constexpr float kBodyRadius = 8.0f;
constexpr int kDeathSparks = 100;

}  // namespace

// The game is borrowed, and its spark manager must exist whenever Update removes an enemy.
EnemyManager::EnemyManager(Game* game) : m_pGame(game) {}

EnemyManager::~EnemyManager()
{
    for (EnemyParent* enemy : m_enemies) {
        delete enemy;
    }
    m_enemies.clear();
}

void EnemyManager::AddEnemy(const Vector3& pos)
{
    m_enemies.push_back(new Enemy(pos));
}

void EnemyManager::Update(const Vector3& target)
{
    // A dead enemy still runs its state once: it may add a glow or fire one last time.
    for (EnemyParent* enemy : m_enemies) {
        enemy->Update(target);
    }
    for (size_t i = 0; i < m_enemies.size();) {
        EnemyParent* enemy = m_enemies[i];
        if (!enemy->m_isDead) {
            ++i;
            continue;
        }
        // The position is read here because the enemy is deleted before the next pass.
        const Vector3 pos = enemy->Position();
        for (int n = 0; n < kDeathSparks; ++n) {
            m_pGame->m_hitEffectManager->Add(pos, false);
        }
        delete enemy;
        // The one behind moves up to i and is looked at next.
        m_enemies.erase(m_enemies.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void EnemyManager::Draw()
{
    for (EnemyParent* enemy : m_enemies) {
        enemy->Draw();
    }
}

bool EnemyManager::RayTest(const Vector3& origin, const Vector3& dir, float& dist)
{
    // The first enemy in list order that the ray meets ends the search, so dist need not belong to
    // the nearest.
    for (EnemyParent* enemy : m_enemies) {
        if (enemy->RayTest(origin, dir, dist)) {
            return true;
        }
    }
    return false;
}

bool EnemyManager::HitAndMark(const Vector3& pos, float radius)
{
    for (EnemyParent* enemy : m_enemies) {
        if (Vector3::Distance(pos, enemy->Position()) <= radius + kBodyRadius) {
            enemy->m_isDead = true;
            return true;
        }
    }
    return false;
}

bool EnemyManager::PushOut(const Vector3& pos, float radius, Vector3& push)
{
    for (EnemyParent* enemy : m_enemies) {
        const Vector3 away = pos - enemy->Position();
        const float d = away.Length();
        if (d <= radius + kBodyRadius) {
            Vector3 unit;
            away.Normalize(unit);
            // The push covers just the overlap: radius 2 at distance 7 gives 2 + 8 - 7 = 3,
            // directed away from the enemy. Only the first overlapping enemy is handled, and push
            // is left untouched when there is none.
            push = unit * (radius + kBodyRadius - d);
            return true;
        }
    }
    return false;
}
