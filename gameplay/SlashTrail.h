// The cyan ribbon that follows the katana's blade through a slash and fades where it was left:
// the katana's matrices of the slash, turned into one world-space triangle strip.
#pragma once

#include <array>
#include <cstdint>

#include "TzBuffer.h"
#include "math/MathKit.h"

class SlashTrail {
public:
    static constexpr int32_t kMaxMatrices = 10;

    SlashTrail();
    ~SlashTrail();
    SlashTrail(const SlashTrail&) = delete;
    SlashTrail& operator=(const SlashTrail&) = delete;

    // add: this is a slash frame (the right arm's m_isSwing); katanaWorld is then recorded.
    void Update(const DirectX::SimpleMath::Matrix& katanaWorld, bool add);
    // Expects the effect shader and the additive pass's states bound.
    void Draw();

    // Oldest first.
    std::array<DirectX::SimpleMath::Matrix, kMaxMatrices> m_matrices;
    // 1 while recording, then 0.025 less a frame.
    float m_alpha = 0.0f;
    int32_t m_count = 0;
    // Two vertices per matrix: 720 bytes, rewritten whole.
    TzBuffer m_vertexBuffer;
};
