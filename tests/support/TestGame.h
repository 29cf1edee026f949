// A run built without a device or a sound engine (the caches hand out models with their CPU
// copies only, textures without views and no voices), made the scene manager's current scene so
// that the objects finding the running game find this one, on a stage given as a model.
#pragma once

#include <memory>
#include <vector>

#include "Game.h"
#include "GameManager.h"
#include "Stage.h"
#include "TzModel.h"
#include "math/MathKit.h"

namespace qmtest {

// A closed box of the given half-size about the origin, for ray tests: 12 triangles wound so
// that the face normals point out.
inline TzModel BoxModel(const DirectX::SimpleMath::Vector3& half,
                        const DirectX::SimpleMath::Vector3& centre = DirectX::SimpleMath::Vector3::Zero)
{
    TzModel model;
    TzModel::Node node;
    node.Mesh = std::make_shared<TzMesh>();
    for (int i = 0; i < 8; ++i) {
        node.Mesh->m_positions.push_back(DirectX::XMFLOAT3(centre.x + ((i & 1) ? half.x : -half.x),
                                                           centre.y + ((i & 2) ? half.y : -half.y),
                                                           centre.z + ((i & 4) ? half.z : -half.z)));
    }
    // Corner bits: 1 = +x, 2 = +y, 4 = +z.
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        node.Mesh->m_faces.push_back(TzMeshFace{{q[0], q[1], q[2]}});
        node.Mesh->m_faces.push_back(TzMeshFace{{q[0], q[2], q[3]}});
    }
    model.m_nodes.push_back(node);
    return model;
}

class TestGame {
public:
    // stage: not owned, null for an empty world.
    explicit TestGame(const TzModel* stage = nullptr)
    {
        GameManager& gm = GameManager::GetInstance();
        gm.m_spawnPos = DirectX::SimpleMath::Vector3(0.0f, 8.0f, 0.0f);
        m_game = std::make_unique<Game>();
        delete m_game->m_stage;
        m_game->m_stage = new Stage(stage ? stage : &m_empty);
        gm.m_sceneManager.m_currentScene = m_game.get();
    }
    ~TestGame()
    {
        GameManager::GetInstance().m_sceneManager.m_currentScene = nullptr;
        m_game.reset();
    }
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    Game& operator*() const { return *m_game; }
    Game* operator->() const { return m_game.get(); }

private:
    TzModel m_empty;
    std::unique_ptr<Game> m_game;
};

}  // namespace qmtest
