// The sword arm: a right-button press winds up for 10 frames, slashes for 10 (the game's only
// melee attack) and returns to rest over 51.
#pragma once

#include <memory>

#include "playerParts.h"

class Game;
class TzSoundEffect;
class TzSoundInstance;

class RightArm final : public playerParts {
public:
    // Reaches the enemies and the bullets through game.
    explicit RightArm(Game* game);
    ~RightArm() = default;

    // owner: the player's camera matrix; input: the right button is down now.
    void Update(const DirectX::SimpleMath::Matrix& owner, bool input) override;
    void PlaceAt(const DirectX::SimpleMath::Matrix& owner, float blend) override;

    Game* m_pGame = nullptr;
    // The katana's reach handed to both hit tests.
    float m_radius = 15.0f;
    // True on each slash frame.
    bool m_isSwing = false;
    // True when this frame's slash killed an enemy.
    bool m_isEnemyHit = false;
    bool m_isWindUp = false;
    bool m_isSlashing = false;
    std::shared_ptr<TzSoundEffect> m_swingSound;
    std::shared_ptr<TzSoundInstance> m_swingInstance;
    std::shared_ptr<TzSoundEffect> m_slashSound;
    std::shared_ptr<TzSoundInstance> m_slashInstance;

private:
    void Slash(const DirectX::SimpleMath::Vector3& eye);
};
