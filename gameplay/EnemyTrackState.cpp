// Tracking over the running game's bullet manager (the glow) and the capped turn.
#include "EnemyTrackState.h"

#include "EnemyAttackState.h"
#include "EnemyBulletManager.h"
#include "EnemyWaitState.h"
#include "Game.h"
#include "RunningGame.h"
#include "TurnToward.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kLeaveDistance = 150.0f;
constexpr float kTurnStep = 3.0f;

}  // namespace

EnemyState* EnemyTrackState::Update(Matrix& world, const Vector3& target)
{
    const Vector3 pos = world.Translation();
    // The glow comes before the range test, so a target held at exactly 150 gets one every
    // second frame.
    if (m_isFirst) {
        if (Game* game = RunningGame()) {
            game->m_enemyBulletManager->AddEnergy(pos);
        }
        m_isFirst = false;
    }
    if (Vector3::Distance(pos, target) >= kLeaveDistance) {
        return new EnemyWaitState();
    }
    m_counter -= 1.0f;
    const float remaining = TurnToward(world, YawOf(target - pos), kTurnStep);
    if (remaining == 0.0f && m_counter < 0.0f) {
        return new EnemyAttackState();
    }
    return nullptr;
}
