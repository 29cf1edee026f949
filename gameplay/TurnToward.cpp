// The yaw of a direction and the capped turn of the enemies.
#include "TurnToward.h"

#include <algorithm>
#include <cmath>

using namespace DirectX::SimpleMath;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

}  // namespace

float YawOf(const Vector3& dir)
{
    Vector3 flat(dir.x, 0.0f, dir.z);
    flat.Normalize();
    // A unit z a rounding step past 1 would have no arc cosine and poison the matrix.
    const float yaw = std::acos(std::clamp(flat.z, -1.0f, 1.0f)) * kRadToDeg;
    return flat.x < 0.0f ? -yaw : yaw;
}

float TurnToward(Matrix& world, float targetYaw, float maxStep)
{
    float delta = targetYaw - YawOf(world.Backward());
    while (delta > 180.0f) {
        delta -= 360.0f;
    }
    while (delta < -180.0f) {
        delta += 360.0f;
    }
    float step = delta;
    float remaining = 0.0f;
    if (delta > maxStep) {
        step = maxStep;
        remaining = delta - maxStep;
    } else if (delta < -maxStep) {
        step = -maxStep;
        remaining = delta + maxStep;
    }
    world = Matrix::CreateRotationY(step * kDegToRad) * world;
    return remaining;
}
