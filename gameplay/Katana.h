// The sword model, held by the right arm.
#pragma once

#include "math/MathKit.h"

class TzModel;

class Katana {
public:
    Katana();

    // From the right arm's world matrix: the grip sits in its hand.
    void SetMatrix(const DirectX::SimpleMath::Matrix& armWorld);
    // Expects the standard shader bound.
    void Draw();

    DirectX::SimpleMath::Matrix m_world;
    // From the model cache, not owned.
    const TzModel* m_pModel = nullptr;
};
