// Owner of the bullets and glows.
#include "EnemyBulletManager.h"

#include "EnemyBullet.h"
#include "EnemyEnergy.h"
#include "UpdateAndRemove.h"

using namespace DirectX::SimpleMath;

namespace {

// Owns the bullets and glows through raw pointers from the moment they are added until they are
// spent or cleared. The hit tests work on the same bullet list as Update, and a cut only sets a
// flag there, which the next Update acts on.
constexpr float kBulletRadius = 6.0f;

}  // namespace

EnemyBulletManager::~EnemyBulletManager()
{
    Clear();
}

void EnemyBulletManager::AddBullet(const Matrix& enemyWorld)
{
    m_bullets.push_back(new EnemyBullet(enemyWorld));
}

void EnemyBulletManager::AddEnergy(const Vector3& pos)
{
    m_energies.push_back(new EnemyEnergy(pos));
}

void EnemyBulletManager::Update()
{
    UpdateAndRemove(m_bullets, [](const EnemyBullet& bullet) { return bullet.m_isDead; });
    UpdateAndRemove(m_energies, [](const EnemyEnergy& energy) { return !energy.m_isAlive; });
}

void EnemyBulletManager::Draw()
{
    for (EnemyBullet* bullet : m_bullets) {
        bullet->Draw();
    }
    for (EnemyEnergy* energy : m_energies) {
        energy->Draw();
    }
}

bool EnemyBulletManager::HitAndMark(const Vector3& pos, float radius)
{
    for (EnemyBullet* bullet : m_bullets) {
        // With radius 4 the limit is 10, and a distance of exactly 10 counts as a hit.
        if (Vector3::Distance(pos, bullet->m_pos) <= radius + kBulletRadius) {
            // The bullet stays in the list until Update, so Hit can still report it before then.
            bullet->m_isDead = true;
            return true;
        }
    }
    return false;
}

bool EnemyBulletManager::Hit(const Vector3& pos, float radius) const
{
    for (const EnemyBullet* bullet : m_bullets) {
        if (Vector3::Distance(pos, bullet->m_pos) <= radius + kBulletRadius) {
            return true;
        }
    }
    return false;
}

// Emptying the lists after the deletes lets the destructor call this again without deleting
// anything twice.
void EnemyBulletManager::Clear()
{
    for (EnemyBullet* bullet : m_bullets) {
        delete bullet;
    }
    m_bullets.clear();
    for (EnemyEnergy* energy : m_energies) {
        delete energy;
    }
    m_energies.clear();
}
