// Waiting: wakes into tracking at 150 or nearer.
#include "EnemyWaitState.h"

#include "EnemyTrackState.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kWakeDistance = 150.0f;

}  // namespace

EnemyState* EnemyWaitState::Update(Matrix& world, const Vector3& target)
{
    if (Vector3::Distance(world.Translation(), target) <= kWakeDistance) {
        return new EnemyTrackState();
    }
    return nullptr;
}
