// The first-person camera: eases the field of view, looks from the player's eye along its look
// and uploads the camera record once a frame.
#pragma once

class Camera {
public:
    Camera() = default;
    explicit Camera(float fov) : m_fov(fov) {}

    // wireReached: the wire's reached flag as this frame's update left it.
    void Update(bool wireReached);

    // Vertical field of view in degrees, kept in [40, 60].
    float m_fov = 60.0f;
};
