// The camera-facing squares of the enemy bullets and charge glows: their quad, and the turn
// that faces them towards the camera.
#pragma once

#include "math/MathKit.h"

class TzBuffer;

namespace Billboard {

// The camera's rotation from the view the camera wrote last, which within an update is the
// previous frame's.
DirectX::SimpleMath::Matrix FromLastView();
// A 4-vertex strip of the square of half-size h in the x-y plane, white, written once.
bool CreateQuad(TzBuffer& buffer, float h);

}  // namespace Billboard
