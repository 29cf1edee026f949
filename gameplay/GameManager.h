// The state that outlives a scene: spawn point, run statistics, the input latches, the scene
// manager and the asset caches.
#pragma once

#include "SceneManager.h"
#include "TzModelCache.h"
#include "TzTextureCache.h"
#include "math/MathKit.h"

class GameManager
{
public:
    static GameManager& GetInstance();

    // Where the next run's player starts; checkpoints move it, every title resets it.
    DirectX::SimpleMath::Vector3 m_spawnPos {0.0f, 8.0f, 0.0f};
    int m_playSeconds = 0;
    int m_retryCount = 0;
    // Edge latches: a held input acts once per press.
    bool m_spaceLatch = false;
    bool m_rightButtonLatch = false;
    // Shared by the wire and every screen's click, so one press never counts twice.
    bool m_clickLatch = false;
    SceneManager m_sceneManager;
    // Owners of every model and texture handed out; destroyed before the scene manager.
    TzModelCache m_modelCache;
    TzTextureCache m_textureCache;

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

private:
    GameManager() = default;
    ~GameManager() = default;
};
