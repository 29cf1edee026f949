// The enemies with none of their files there (models, textures, sounds): they still wake, turn
// and fire, their bullets still fly and down the player, nothing is drawn of them or their
// effects, and no ray meets them.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "EnemyBullet.h"
#include "EnemyBulletManager.h"
#include "EnemyEnergy.h"
#include "EnemyManager.h"
#include "EnemyParent.h"
#include "GLTestContext.h"
#include "HitEffectManager.h"
#include "Player.h"
#include "TestGame.h"
#include "TzAudioManager.h"
#include "TzDirect3D.h"
#include "TzModel.h"
#include "TzShaderManager.h"
#include "WavFile.h"

using DirectX::SimpleMath::Vector3;

namespace {

class EnemyMissingContentGL : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new qmtest::TempDir("enemymissing");
        s_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(s_dir->Path());
        s_context = new GLTestContext();
        if (s_context->IsReady()) TzShaderManager::GetInstance().Init();
        TzAudioManager::GetInstance().Init();
    }
    static void TearDownTestSuite()
    {
        TzAudioManager::GetInstance().Release();
        TzShaderManager::GetInstance().Release();
        delete s_context;
        s_context = nullptr;
        std::filesystem::current_path(s_oldDir);
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_context->IsReady()) << s_context->Error(); }

    static std::vector<BYTE> Frame(Game& game)
    {
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, grey);
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        game.SetCamera();
        game.Draw();
        return s_context->ReadPixels(0, 0, 1280, 720);
    }

    inline static qmtest::TempDir* s_dir = nullptr;
    inline static std::filesystem::path s_oldDir;
    inline static GLTestContext* s_context = nullptr;
};

TEST_F(EnemyMissingContentGL, TheEnemiesRunOnUnseenAndUnheard)
{
    // A floor the eye stands on at the enemy's height.
    const TzModel floor = qmtest::BoxModel(Vector3(200.0f, 5.0f, 400.0f), Vector3(0.0f, 181.25f, 600.0f));
    qmtest::TestGame game(&floor);
    Game& g = *game;
    g.m_player->m_pos = Vector3(0.0f, 197.5f, 600.0f);
    EnemyParent& enemy = *g.m_enemyManager->m_enemies[0];
    EXPECT_TRUE(enemy.m_pModel->m_nodes.empty());
    EXPECT_TRUE(enemy.m_pHitModel->m_nodes.empty());
    float dist = -1.0f;
    EXPECT_FALSE(g.m_enemyManager->RayTest(g.m_player->m_pos, Vector3(0.0f, 0.0f, 1.0f), dist));
    EXPECT_EQ(dist, -1.0f);

    const std::vector<BYTE> empty = Frame(g);
    // The enemy wakes at once; it faces away and turns 180 before it fires.
    int frames = 0;
    while (g.m_enemyBulletManager->m_bullets.empty() && frames < 200) {
        g.m_enemyManager->Update(g.m_player->m_pos);
        g.m_enemyBulletManager->Update();
        ++frames;
    }
    ASSERT_EQ(g.m_enemyBulletManager->m_bullets.size(), 1u);
    EXPECT_EQ(frames, 1 + 1 + 61);
    EXPECT_EQ(g.m_enemyBulletManager->m_bullets[0]->m_soundInstance, nullptr) << "no shot sound to play";
    g.m_enemyBulletManager->AddEnergy(enemy.Position());
    EXPECT_EQ(g.m_enemyBulletManager->m_energies.back()->m_soundInstance, nullptr);
    g.m_enemyBulletManager->Update();
    g.m_enemyManager->HitAndMark(enemy.Position(), 15.0f);
    g.m_enemyManager->Update(g.m_player->m_pos);
    ASSERT_EQ(g.m_hitEffectManager->m_effects.size(), 100u);
    g.m_hitEffectManager->Update();
    // Bullet, glow and sparks alive in view, but no texture: the effect shader discards them all.
    EXPECT_EQ(Frame(g), empty);

    // The bullet still flies and downs the player, standing on the floor, when it comes within
    // 8: about 92 / 4.5 frames on.
    int frame = 0;
    while (!g.m_isDown && frame < 100) {
        g.Update();
        ++frame;
    }
    EXPECT_TRUE(g.m_isDown);
    EXPECT_LT(frame, 25);
    EXPECT_NEAR(g.m_player->m_pos.y, 197.5f, 1e-3f);
}

}  // namespace
