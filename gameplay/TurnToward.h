// Turning an enemy about its own vertical axis towards a heading, by at most a step a frame.
#pragma once

#include "math/MathKit.h"

// Degrees in [-180, 180] of the direction's flat part: 0 faces +z, +90 faces +x. A direction
// with no flat part (straight up or down) gives +90.
float YawOf(const DirectX::SimpleMath::Vector3& dir);

// Turns world by at most maxStep degrees towards targetYaw, rotating on the left so that the
// position stays; returns the angle still left to turn, exactly 0 once the turn ends on it.
float TurnToward(DirectX::SimpleMath::Matrix& world, float targetYaw, float maxStep);
