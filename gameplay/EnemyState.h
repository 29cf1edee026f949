// The behaviour states of an enemy: each frame a state may turn the enemy's world matrix and
// hands back the state that follows it, or null to stay.
#pragma once

#include "math/MathKit.h"

class EnemyState {
public:
    virtual ~EnemyState() = default;
    // A newly made next state (the enemy takes it over), or null.
    virtual EnemyState* Update(DirectX::SimpleMath::Matrix& world, const DirectX::SimpleMath::Vector3& target) = 0;
};
