// Tracking: a charge glow on the first update, then the enemy turns towards the target by up to
// 3 degrees a frame and attacks once it has tracked 61 frames and faces the target.
#pragma once

#include "EnemyState.h"

class EnemyTrackState : public EnemyState {
public:
    EnemyState* Update(DirectX::SimpleMath::Matrix& world, const DirectX::SimpleMath::Vector3& target) override;

    float m_counter = 60.0f;
    bool m_isFirst = true;
};
