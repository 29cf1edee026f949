// The leg's kick rises 0.1 a frame and falls 0.03 a frame, relative to the body.
#include "Leg.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kRise = 0.1f;
constexpr float kFall = 0.03f;
const Vector3 kStart(0.0f, 0.0f, 0.0f);
const Vector3 kEnd(0.0f, -1.0f, 6.5f);
const Vector3 kAngles(0.0f, 0.0f, 0.0f);
const Matrix kOffset = Matrix::CreateTranslation(1.5f, -3.5f, -5.5f);

}  // namespace

Leg::Leg() : playerParts("Data/Object/PlayerParts/Leg1.gltf") {}

void Leg::Update(const Matrix& owner, bool input)
{
    if (input) {
        m_isActive = true;
    }
    // A kick during the fall rises again from where the leg is, not from 0; the frame that
    // completes the rise already starts the fall.
    bool isFalling = !m_isActive;
    if (m_isActive) {
        SetPose(kStart, kEnd, kAngles);
        m_blend += kRise;
        if (m_blend >= 1.0f) {
            m_blend = 1.0f;
            m_isActive = false;
            isFalling = true;
        }
    }
    if (isFalling) {
        m_blend -= kFall;
        if (m_blend < 0.0f) {
            m_blend = 0.0f;
        }
    }
    Place(kOffset, owner);
}

void Leg::PlaceAt(const Matrix& owner, float blend)
{
    SetPose(kStart, kEnd, kAngles);
    m_blend = blend;
    Place(kOffset, owner);
}
