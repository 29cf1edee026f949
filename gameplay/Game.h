// The scene of one run: owns every play object, calls them in a fixed order each frame, decides
// checkpoints, the clear and the fall, counts play seconds and draws in three passes and a 2D pass.
#pragma once

#include <cstdint>

#include "Scene.h"

class Player;
class Katana;
class RightArm;
class LeftArm;
class Leg;
class Wire;
class Anchor;
class SlashTrail;
class Stage;
class HitEffectManager;
class EnemyManager;
class EnemyBulletManager;
class Reticle;
class Camera;
class SystemDownScreen;
class ResultScreen;

namespace DirectX {
class SpriteFont;
}

class Game : public Scene {
public:
    // A run from the game-wide spawn point.
    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Update() override;
    void Draw() override;
    void SetCamera() override;

    // The distance handed to the reticle: the stage's ray, then the enemies', along the look.
    float AimDistance() const;

    Player* m_player = nullptr;
    Katana* m_katana = nullptr;
    RightArm* m_rightArm = nullptr;
    LeftArm* m_leftArm = nullptr;
    Leg* m_leg = nullptr;
    Wire* m_wire = nullptr;
    Anchor* m_anchor = nullptr;
    SlashTrail* m_slashTrail = nullptr;
    Stage* m_stage = nullptr;
    HitEffectManager* m_hitEffectManager = nullptr;
    EnemyManager* m_enemyManager = nullptr;
    EnemyBulletManager* m_enemyBulletManager = nullptr;
    Reticle* m_reticle = nullptr;
    Camera* m_camera = nullptr;
    SystemDownScreen* m_systemDownScreen = nullptr;
    ResultScreen* m_resultScreen = nullptr;
    bool m_isCleared = false;
    bool m_isDown = false;
    // Playing frames towards the next play second, 0 to 59.
    int32_t m_frameCount = 0;
    bool m_checkpoint1Reached = false;
    bool m_checkpoint2Reached = false;
    // Read and checked at start; nothing draws with it.
    DirectX::SpriteFont* m_spriteFont = nullptr;
};
