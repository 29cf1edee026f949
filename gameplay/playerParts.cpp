// Pose blending through the math kit's quaternions, and the part's draw with the standard shader.
#include "playerParts.h"

#include "GameManager.h"
#include "TzShaderManager.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kDegToRad = 0.017453292f;

}  // namespace

playerParts::playerParts(const char* modelPath)
    : m_pModel(GameManager::GetInstance().m_modelCache.Get(modelPath))
{
}

void playerParts::SetPose(const Vector3& start, const Vector3& end, const Vector3& angles)
{
    m_startPose = Matrix::CreateTranslation(start);
    // The angles hold pitch in x, yaw in y and roll in z, but this call takes yaw first.
    const Quaternion rotation =
        Quaternion::CreateFromYawPitchRoll(angles.y * kDegToRad, angles.x * kDegToRad, angles.z * kDegToRad);
    m_endPose = Matrix::CreateFromQuaternion(rotation) * Matrix::CreateTranslation(end);
    // The part rests at the start pose until the next UpdatePose; m_blend keeps its value.
    m_pose = m_startPose;
}

void playerParts::UpdatePose()
{
    Quaternion q0 = Quaternion::CreateFromRotationMatrix(m_startPose);
    Quaternion q1 = Quaternion::CreateFromRotationMatrix(m_endPose);
    q0.Normalize();
    q1.Normalize();
    // SetPose gives the start no rotation, so this is a share of the end's turn: a yaw of 90 at
    // blend 0.25 gives 22.5, while 270 turns as -90.
    const Quaternion q = Quaternion::Slerp(q0, q1, m_blend);
    const Vector3 start = m_startPose.Translation();
    const Vector3 end = m_endPose.Translation();
    m_pose = Matrix::CreateFromQuaternion(q);
    // Set last, since the assignment above replaces the whole matrix, translation included.
    m_pose.Translation(start + (end - start) * m_blend);
}

void playerParts::Place(const Matrix& offset, const Matrix& owner)
{
    UpdatePose();
    // The leftmost matrix acts first, so the offset applies before the pose turns the part.
    m_world = offset * m_pose * owner;
}

void playerParts::Draw()
{
    TzStandardShader& shader = TzShaderManager::GetInstance().m_standardShader;
    shader.m_mTransform = m_world;
    shader.DrawModel(m_pModel);
}
