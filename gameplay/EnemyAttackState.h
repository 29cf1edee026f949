// Attacking: one bullet along the facing on the first update, the turn goes on, and after 62
// updates the enemy tracks again. The range is not tested here.
#pragma once

#include "EnemyState.h"

class EnemyAttackState : public EnemyState {
public:
    EnemyState* Update(DirectX::SimpleMath::Matrix& world, const DirectX::SimpleMath::Vector3& target) override;

    float m_counter = 60.0f;
    bool m_isFirst = true;
};
