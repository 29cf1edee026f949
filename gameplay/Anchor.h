// The anchor model at the wire's tip.
#pragma once

#include "math/MathKit.h"

class TzModel;

class Anchor {
public:
    Anchor();

    // The wire's tip matrix, copied.
    void SetMatrix(const DirectX::SimpleMath::Matrix& tip);
    // Expects the standard shader bound; draws only when visible.
    void Draw(bool visible);

    DirectX::SimpleMath::Matrix m_world;
    // From the model cache, not owned.
    const TzModel* m_pModel = nullptr;
};
