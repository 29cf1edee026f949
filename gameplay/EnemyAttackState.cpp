// Attacking over the running game's bullet manager and the capped turn.
#include "EnemyAttackState.h"

#include "EnemyBulletManager.h"
#include "EnemyTrackState.h"
#include "Game.h"
#include "RunningGame.h"
#include "TurnToward.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kTurnStep = 3.0f;

}  // namespace

EnemyState* EnemyAttackState::Update(Matrix& world, const Vector3& target)
{
    // Fired before this frame's turn: the bullet leaves along the facing the enemy had.
    if (m_isFirst) {
        if (Game* game = RunningGame()) {
            game->m_enemyBulletManager->AddBullet(world);
        }
        m_isFirst = false;
    }
    const Vector3 pos = world.Translation();
    TurnToward(world, YawOf(target - pos), kTurnStep);
    // Tested before it is lowered: the 62nd update hands back.
    if (m_counter < 0.0f) {
        return new EnemyTrackState();
    }
    m_counter -= 1.0f;
    return nullptr;
}
