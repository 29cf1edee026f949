// The enemies' effects drawn by the real device in the game's passes and read back: an enemy
// with its charge glow, a bullet in flight, and the burst of 100 sparks the enemy leaves when it
// dies. The frames checked are kept in shots/ of the build folder for a look.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EnemyBulletManager.h"
#include "EnemyManager.h"
#include "EnemyParent.h"
#include "GLTestContext.h"
#include "HitEffectManager.h"
#include "Player.h"
#include "TestGame.h"
#include "TzDirect3D.h"
#include "TzModel.h"
#include "TzShaderManager.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

class EnemyDrawGL : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_context = new GLTestContext(kW, kH);
        if (s_context->IsReady()) TzShaderManager::GetInstance().Init();
    }
    static void TearDownTestSuite()
    {
        TzShaderManager::GetInstance().Release();
        delete s_context;
        s_context = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_context->IsReady()) << s_context->Error();
        // The models and textures of the build folder's Data/.
        ASSERT_FALSE(GameManager::GetInstance().m_modelCache.Get("Data/Object/Enemy/Enemy.gltf")->m_nodes.empty())
            << "run from the build folder";
    }

    // One frame as the scene draws it after the update (clears, camera, passes), read back.
    static std::vector<BYTE> Frame(Game& game, const std::string& name)
    {
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, grey);
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        TzShaderManager::GetInstance().m_cbLight.Write();
        game.SetCamera();
        game.Draw();
        std::vector<BYTE> pixels = s_context->ReadPixels(0, 0, kW, kH);
        const std::filesystem::path dir = QM_BINARY_DIR "/shots";
        std::filesystem::create_directories(dir);
        stbi_write_png((dir / ("EnemyDrawGL-" + name + ".png")).c_str(), kW, kH, 4, pixels.data(), kW * 4);
        return pixels;
    }

    // Pixels of the box that are brighter in b than in a by more than 40 over the three colours.
    static int Brighter(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const size_t i = (static_cast<size_t>(y) * kW + x) * 4;
                if ((b[i] + b[i + 1] + b[i + 2]) - (a[i] + a[i + 1] + a[i + 2]) > 40) ++count;
            }
        }
        return count;
    }

    inline static GLTestContext* s_context = nullptr;
};

TEST_F(EnemyDrawGL, AnEnemyWithItsGlowABulletInFlightAndTheBurstOfSparks)
{
    qmtest::TestGame game;
    Game& g = *game;
    g.m_player->m_pos = Vector3(0.0f, 197.5f, 650.0f);
    EnemyParent& enemy = *g.m_enemyManager->m_enemies[0];
    // The view of the update's frame before: the camera has written it once.
    g.SetCamera();

    const std::vector<BYTE> plain = Frame(g, "enemy");
    // The enemy stands 50 ahead at the centre of the view.
    const size_t centre = (static_cast<size_t>(kH / 2) * kW + kW / 2) * 4;
    EXPECT_NE(plain[centre] + plain[centre + 1] + plain[centre + 2], 3 * 102) << "the enemy is drawn";

    EnemyBulletManager& bullets = *g.m_enemyBulletManager;
    bullets.AddEnergy(enemy.Position());
    bullets.Update();
    const std::vector<BYTE> glow = Frame(g, "glow");
    // 15 half-size at 0.985, 45 away: about 190 pixels either side of the centre.
    EXPECT_GT(Brighter(plain, glow, 540, 260, 740, 460), 10000);
    EXPECT_EQ(Brighter(plain, glow, 0, 0, 400, kH), 0);
    EXPECT_EQ(Brighter(plain, glow, 880, 0, kW, kH), 0);

    bullets.Clear();
    // Fired towards the player from the right of the enemy.
    bullets.AddBullet(Matrix::CreateRotationY(3.1415927f) * Matrix::CreateTranslation(20.0f, 197.5f, 690.0f));
    bullets.Update();
    const std::vector<BYTE> bullet = Frame(g, "bullet");
    // At x 20, 35.5 away: 350 pixels right of the centre, 6 half-size is about 100 pixels.
    EXPECT_GT(Brighter(plain, bullet, 940, 310, 1040, 410), 3000);
    EXPECT_EQ(Brighter(plain, bullet, 0, 0, 700, kH), 0);

    bullets.Clear();
    g.m_enemyManager->HitAndMark(Vector3(0.0f, 197.5f, 680.0f), 15.0f);
    g.m_enemyManager->Update(g.m_player->m_pos);
    ASSERT_EQ(g.m_hitEffectManager->m_effects.size(), 100u);
    for (int i = 0; i < 8; ++i) g.m_hitEffectManager->Update();
    const std::vector<BYTE> sparks = Frame(g, "sparks");
    // Spread about the enemy's place on all sides; the enemy itself is gone.
    const int left = Brighter(plain, sparks, 440, 160, 640, 560);
    const int right = Brighter(plain, sparks, 640, 160, 840, 560);
    EXPECT_GT(left, 300);
    EXPECT_GT(right, 300);
    EXPECT_EQ(g.m_enemyManager->m_enemies.size(), 1u);
}

}  // namespace
