// The one kind of enemy: the base with its models from the cache, standing at a spawn point.
#pragma once

#include "EnemyParent.h"

class Enemy : public EnemyParent {
public:
    // Faces +z and waits.
    explicit Enemy(const DirectX::SimpleMath::Vector3& pos);
};
