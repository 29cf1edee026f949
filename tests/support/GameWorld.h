// A run of the game scene over a given stage model, without a device: the spawn point is set
// before the scene makes its player, the scene is the scene manager's current one (as while it
// runs, so the camera finds its player there), and every key and latch starts released.
#pragma once

#include <memory>

#include "Game.h"
#include "GameManager.h"
#include "Player.h"
#include "Stage.h"
#include "TzModel.h"
#include "math/MathKit.h"
#include "win32/Win32Script.h"

namespace qmtest {

class GameWorld {
public:
    // model must outlive the world (the stage does not own it).
    GameWorld(const TzModel& model, const DirectX::SimpleMath::Vector3& spawn)
    {
        Win32ScriptReleaseAllKeys();
        GameManager& gm = GameManager::GetInstance();
        gm.m_spaceLatch = false;
        gm.m_rightButtonLatch = false;
        gm.m_clickLatch = false;
        gm.m_spawnPos = spawn;
        m_game = std::make_unique<Game>();
        delete m_game->m_stage;
        m_game->m_stage = new Stage(&model);
        gm.m_sceneManager.m_currentScene = m_game.get();
    }

    ~GameWorld()
    {
        GameManager& gm = GameManager::GetInstance();
        if (gm.m_sceneManager.m_currentScene == m_game.get()) {
            gm.m_sceneManager.m_currentScene = nullptr;
        }
        m_game.reset();
        Win32ScriptReleaseAllKeys();
    }

    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    Game& game() { return *m_game; }
    Player& player() { return *m_game->m_player; }

    static void Hold(int virtualKey, bool isDown) { Win32ScriptSetKey(virtualKey, isDown); }

    // Player updates with the wire's reached flag and the katana's hit as given.
    void Step(int frames = 1, bool wireReached = false)
    {
        for (int i = 0; i < frames; ++i) {
            player().Update(wireReached, false);
        }
    }

private:
    std::unique_ptr<Game> m_game;
};

}  // namespace qmtest
