// The start state: the enemy stands still until the target comes within 150.
#pragma once

#include "EnemyState.h"

class EnemyWaitState : public EnemyState {
public:
    EnemyState* Update(DirectX::SimpleMath::Matrix& world, const DirectX::SimpleMath::Vector3& target) override;
};
