// The left arm rises in 25 frames and falls in 34, relative to the eye.
#include "LeftArm.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kRise = 0.04f;
constexpr float kFall = 0.03f;
const Vector3 kStart(0.0f, 0.0f, 0.0f);
const Vector3 kEnd(0.0f, 0.0f, 3.5f);
const Vector3 kAngles(0.0f, 0.0f, 0.0f);
const Matrix kOffset = Matrix::CreateTranslation(-2.0f, -1.0f, -1.2f);

}  // namespace

LeftArm::LeftArm() : playerParts("Data/Object/PlayerParts/LeftArm.gltf") {}

// m_isActive simply follows input, so each call either raises or lowers the arm, and a reversal
// midway carries on from the current blend: released at 0.4, the next frame gives 0.37.
void LeftArm::Update(const Matrix& owner, bool input)
{
    if (input) {
        m_isActive = true;
        SetPose(kStart, kEnd, kAngles);
        m_blend += kRise;
        if (m_blend >= 1.0f) {
            // The arm stays at 1 while input lasts, because the fall below is then skipped.
            m_blend = 1.0f;
        }
    } else {
        m_isActive = false;
    }
    if (!m_isActive) {
        m_blend -= kFall;
        if (m_blend < 0.0f) {
            m_blend = 0.0f;
        }
    }
    Place(kOffset, owner);
}

// Stores blend unclamped and leaves m_isActive alone; a later Update steps on from this value.
void LeftArm::PlaceAt(const Matrix& owner, float blend)
{
    SetPose(kStart, kEnd, kAngles);
    m_blend = blend;
    Place(kOffset, owner);
}
