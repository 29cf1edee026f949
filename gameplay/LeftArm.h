// The wire arm: raised into view while the wire holds the player, lowered otherwise.
#pragma once

#include "playerParts.h"

class LeftArm final : public playerParts {
public:
    LeftArm();
    ~LeftArm() = default;

    // owner: the player's camera matrix; input: the player's m_isLeftArmRaised.
    void Update(const DirectX::SimpleMath::Matrix& owner, bool input) override;
    void PlaceAt(const DirectX::SimpleMath::Matrix& owner, float blend) override;
};
