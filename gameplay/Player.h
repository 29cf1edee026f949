// The first-person body: eye position and look angles, walking, gravity and jumps, sliding down
// slopes, and the grappling wire (shot, pull, hanging on a wall, wall jump, drift after release).
// It has no model; the game places the parts from its matrices and flags.
#pragma once

#include <memory>

#include "math/MathKit.h"
#include "win32/Win32.h"

class Game;
class TzSoundEffect;
class TzSoundInstance;

class Player {
public:
    // Starts at the game-wide spawn point; reaches the stage and the enemies through game.
    explicit Player(Game* game);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The look: (0, 0, 1) turned by the pitch, then by the yaw.
    DirectX::SimpleMath::Vector3 GetForward() const;
    // The heading without pitch.
    DirectX::SimpleMath::Vector3 GetFlatForward() const;
    // One frame; both flags as their owners left them last frame.
    void Update(bool wireReached, bool swordHitEnemy);

    Game* m_pGame = nullptr;
    DirectX::SimpleMath::Vector3 m_pos;
    DirectX::SimpleMath::Matrix m_mCamera;
    DirectX::SimpleMath::Matrix m_mBody;
    // Degrees; positive looks down, kept within [-60, 60].
    float m_pitch = 0.0f;
    // Degrees; grows without wrapping.
    float m_yaw = 0.0f;
    bool m_isLeftArmRaised = false;
    DirectX::SimpleMath::Vector3 m_push;
    float m_hitDist = 0.0f;
    bool m_isContactPushPending = false;
    DirectX::SimpleMath::Vector3 m_velocity;
    float m_radius = 2.0f;
    bool m_isGravityOn = true;
    bool m_isAirborne = false;
    DirectX::SimpleMath::Vector3 m_pullVector;
    DirectX::SimpleMath::Vector3 m_wallPush;
    DirectX::SimpleMath::Vector3 m_anchorPos;
    DirectX::SimpleMath::Vector3 m_hitNormal;
    float m_pullSpeed = 0.0f;
    bool m_isAttached = false;
    bool m_isPulling = false;
    bool m_isWallJumped = false;
    DirectX::SimpleMath::Vector3 m_slideVector;
    // Sliding moves only above 1.5.
    float m_slideSpeed = 1.5f;
    bool m_isSliding = false;
    POINT m_cursorCentre = {640, 360};
    std::shared_ptr<TzSoundEffect> m_jumpSound;
    std::shared_ptr<TzSoundInstance> m_jumpInstance;
    std::shared_ptr<TzSoundEffect> m_landSound;
    std::shared_ptr<TzSoundInstance> m_landInstance;
    std::shared_ptr<TzSoundEffect> m_windWireSound;
    std::shared_ptr<TzSoundInstance> m_windWireInstance;
    std::shared_ptr<TzSoundEffect> m_shotWireSound;
    std::shared_ptr<TzSoundInstance> m_shotWireInstance;
    std::shared_ptr<TzSoundEffect> m_slidingSound;
    std::shared_ptr<TzSoundInstance> m_slidingInstance;
    // Set on every attached frame: the first frame without the wire plays WindWire once.
    bool m_isWindWirePending = false;

private:
    void Look();
    void Walk();
    void Gravity();
    void Jump();
    void SlopeTest();
    void SlideMove();
    void WireButton();
    void WireState(bool wireReached, bool swordHitEnemy);
    void PullMove();
    // Enemies first; only when none holds the player, the stage with the given direction.
    bool PushOut(const DirectX::SimpleMath::Vector3& dir);
};
