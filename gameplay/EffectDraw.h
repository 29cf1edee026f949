// The shared way hand-built geometry reaches the effect shader: its own vertex buffer at slot 0
// as a triangle strip with a texture (the white one by default), and a world matrix uploaded
// before each draw.
#pragma once

#include "d3d11/Direct3D11.h"
#include "math/MathKit.h"

class TzBuffer;
class TzTexture;

namespace EffectDraw {

// False when there is no device or the buffer was never made: nothing to draw with.
bool Bind(const TzBuffer& vertexBuffer, const TzTexture* texture = nullptr);
// Writes g_mW of cbPerObject, uploads it and draws count vertices from start, with the alpha
// test where it can change a pixel. isAlphaPositive: the vertices' alpha times the texture's is
// above 0 everywhere.
void Draw(const DirectX::SimpleMath::Matrix& world, UINT count, UINT start = 0, bool isAlphaPositive = false);

}  // namespace EffectDraw
