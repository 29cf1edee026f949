// The kicking leg: a wall jump kicks it forward, then it sinks back out of view.
#pragma once

#include "playerParts.h"

class Leg final : public playerParts {
public:
    Leg();
    ~Leg() = default;

    // owner: the player's body matrix; input: the player's m_isWallJumped.
    void Update(const DirectX::SimpleMath::Matrix& owner, bool input) override;
    void PlaceAt(const DirectX::SimpleMath::Matrix& owner, float blend) override;
};
