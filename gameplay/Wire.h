// The visible grappling wire between the left hand and the anchor point: it shoots out while the
// player is pulled, throws sparks once on reaching, draws back when the pull ends, and gives the
// tip matrix for the anchor model and the reached flag for the player and the camera.
#pragma once

#include <memory>

#include "math/MathKit.h"

class Game;
class TzModel;
class TzSoundEffect;
class TzSoundInstance;

// The angle from a to b in degrees, negated when b points up; 0..180 in magnitude.
float AngleBetween(const DirectX::SimpleMath::Vector3& a, const DirectX::SimpleMath::Vector3& b);

class Wire {
public:
    // Reaches the player and the sparks through game.
    explicit Wire(Game* game);
    ~Wire() = default;
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

    // origin: the left arm's world matrix (only its position counts); target: the player's anchor
    // point; pulling: the player's m_isPulling.
    void Update(const DirectX::SimpleMath::Matrix& origin, const DirectX::SimpleMath::Vector3& target, bool pulling);
    // Expects the standard shader bound; draws only while visible.
    void Draw();

    Game* m_pGame = nullptr;
    DirectX::SimpleMath::Matrix m_world;
    // Where the anchor model is drawn; held still while the wire stays reached.
    DirectX::SimpleMath::Matrix m_tip;
    // The player's flat forward, taken on the first frame of a pull.
    DirectX::SimpleMath::Vector3 m_shotForward;
    // Anchor point minus the hand, renewed on every pulling frame.
    DirectX::SimpleMath::Vector3 m_direction;
    float m_length = 0.0f;
    // Degrees.
    float m_pitch = 0.0f;
    float m_yaw = 0.0f;
    float m_spin = 0.0f;
    bool m_isReached = false;
    bool m_isVisible = false;
    // Set on every frame without a pull: the next pulling frame starts a shot.
    bool m_isReady = false;
    // Sparks and the hit sound already given for the current reach.
    bool m_isHitLatched = false;
    // From the model cache, not owned.
    const TzModel* m_pModel = nullptr;
    std::shared_ptr<TzSoundEffect> m_shotSound;
    std::shared_ptr<TzSoundInstance> m_shotInstance;
    std::shared_ptr<TzSoundEffect> m_anchorHitSound;
    std::shared_ptr<TzSoundInstance> m_anchorHitInstance;
};
