// The base of the first-person parts drawn in front of the camera (the left arm, the leg, the
// right arm): a blend between a start and an end pose, placed from a matrix of the player.
#pragma once

#include "math/MathKit.h"

class TzModel;

class playerParts {
public:
    playerParts(const playerParts&) = delete;
    playerParts& operator=(const playerParts&) = delete;

    // owner: the player's camera or body matrix; input: the part's one flag this frame.
    virtual void Update(const DirectX::SimpleMath::Matrix& owner, bool input) = 0;

    // The start pose is a pure translation; the end pose is the rotation (roll, then pitch, then
    // yaw; degrees) followed by the end translation.
    void SetPose(const DirectX::SimpleMath::Vector3& start, const DirectX::SimpleMath::Vector3& end,
                 const DirectX::SimpleMath::Vector3& angles);
    // m_pose from the two poses at m_blend: rotations by the shorter arc, translations in line.
    void UpdatePose();
    // The part held at `blend` of its move (the left arm raised, the right arm's slash, the
    // leg's kick) and placed from owner as Update places it: for tools that picture a pose.
    virtual void PlaceAt(const DirectX::SimpleMath::Matrix& owner, float blend) = 0;
    // Expects the standard shader bound.
    void Draw();

    DirectX::SimpleMath::Matrix m_startPose;
    DirectX::SimpleMath::Matrix m_endPose;
    DirectX::SimpleMath::Matrix m_world;
    // From the model cache, not owned.
    const TzModel* m_pModel = nullptr;
    DirectX::SimpleMath::Matrix m_pose;
    // Between the two poses, kept in 0..1.
    float m_blend = 0.0f;
    // Left arm: raised; leg: kick rising.
    bool m_isActive = false;

protected:
    explicit playerParts(const char* modelPath);
    // m_pose at m_blend, then m_world: the part's offset, the pose, then the owner.
    void Place(const DirectX::SimpleMath::Matrix& offset, const DirectX::SimpleMath::Matrix& owner);
    // Each part is destroyed through its own type, never through the base.
    ~playerParts() = default;
};
