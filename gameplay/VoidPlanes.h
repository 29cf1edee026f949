// Ten dark translucent planes stacked far below the stage, where a fall ends.
#pragma once

#include "TzBuffer.h"
#include "math/MathKit.h"

class VoidPlanes {
public:
    static constexpr int kPlaneCount = 10;

    VoidPlanes();
    ~VoidPlanes() = default;
    VoidPlanes(const VoidPlanes&) = delete;
    VoidPlanes& operator=(const VoidPlanes&) = delete;

    // Expects the effect shader bound; darkest plane first.
    void Draw();

    DirectX::SimpleMath::Matrix m_planeWorlds[kPlaneCount];
    TzBuffer m_vertexBuffer;
    float m_halfWidth = 500.0f;
    float m_height = 0.0f;
    float m_halfDepth = 2000.0f;
};
