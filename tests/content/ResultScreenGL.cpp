// The result screen as the generated content draws it, over the real stage at the goal: a run
// placed on the goal deck walks past z 2000 through the scene manager's frames, and the frame
// read back shows the numbers right-aligned beside their labels and the whole grade letter.
// With QM_SHOT_DIR set, the frame is also written there as result.png (the README's picture).
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Game.h"
#include "GameManager.h"
#include "GLContextSuite.h"
#include "Player.h"
#include "ResultScreen.h"
#include "TzShaderManager.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

using DirectX::SimpleMath::Vector3;

namespace {

class ResultScreenGL : public GameDrawGLSuite {
protected:
    static void TearDownTestSuite()
    {
        GameManager::GetInstance().m_sceneManager.Release();
        GameDrawGLSuite::TearDownTestSuite();
    }

    static float Lum(const Rgba& p) { return (p[0] + p[1] + p[2]) / (3 * 255.0f); }

    // The brightest pixel of a block of the screen.
    static float Brightest(int left, int top, int w, int h)
    {
        const std::vector<BYTE> px = s_ctx->ReadPixels(left, top, w, h);
        float best = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4) best = std::max(best, (px[i] + px[i + 1] + px[i + 2]) / 765.0f);
        return best;
    }
};

TEST_F(ResultScreenGL, GoalDeckRunShowsItsNumbersAndTheWholeGrade)
{
    GameManager& gm = GameManager::GetInstance();
    SceneManager& scenes = gm.m_sceneManager;
    // On the goal deck (top -30), just short of the line; 75 seconds and one retry make a B.
    gm.m_spawnPos = Vector3(0.0f, -18.75f, 1990.0f);
    gm.m_playSeconds = 75;
    gm.m_retryCount = 1;
    scenes.ChangeScene(new Game());
    Game* game = static_cast<Game*>(scenes.m_nextScene);
    Win32ScriptSetKey('W', true);
    for (int frame = 0; frame < 20 && !game->m_isCleared; ++frame) {
        scenes.Update();
    }
    Win32ScriptSetKey('W', false);
    ASSERT_TRUE(game->m_isCleared);
    EXPECT_GT(game->m_player->m_pos.y, -20.0f) << "the deck should carry the run";
    for (int frame = 0; frame < 100; ++frame) {
        scenes.Update();
    }
    ASSERT_EQ(scenes.m_currentScene, game);
    ASSERT_NE(game->m_resultScreen, nullptr);
    EXPECT_EQ(game->m_resultScreen->m_texRank, gm.m_textureCache.Get("Data/Texture/RankB.png"));

    if (const char* dir = std::getenv("QM_SHOT_DIR")) {
        const std::vector<BYTE> px = s_ctx->ReadPixels(0, 0, 1280, 720);
        std::vector<BYTE> rgb(px.size() / 4 * 3);
        for (size_t i = 0; i < px.size() / 4; ++i)
            for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = px[i * 4 + c];
        EXPECT_NE(stbi_write_png((std::string(dir) + "/result.png").c_str(), 1280, 720, 3, rgb.data(), 1280 * 3), 0);
    }

    // "75": the 5 in the last 31 columns, the 7 in the 31 before, nothing further left.
    EXPECT_GT(Brightest(1249, 232, 31, 40), 0.6f);
    EXPECT_GT(Brightest(1218, 232, 31, 40), 0.6f);
    EXPECT_LT(Brightest(1187, 232, 31, 40), 0.3f);
    // "1" retry.
    EXPECT_GT(Brightest(1249, 292, 31, 40), 0.6f);
    EXPECT_LT(Brightest(1218, 292, 31, 40), 0.3f);
    // The grade badge on screen, its letter (drawn white) clear of the cut edge.
    EXPECT_GT(Brightest(1236, 352, 36, 34), 0.7f);
}

TEST(ResultScreenImages, GradeBadgesKeepEverythingOffTheirLastTenColumns)
{
    // The screen draws the badge 60 wide centred 10 pixels in from its right edge.
    for (const char* grade : {"S", "A", "B", "C"}) {
        SCOPED_TRACE(grade);
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load((std::string("Data/Texture/Rank") + grade + ".png").c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr);
        ASSERT_EQ(w, 60);
        int letter = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + (size_t(y) * w + x) * 4;
                if (x >= 50) {
                    EXPECT_EQ(p[3], 0) << x << "," << y;
                }
                letter += p[3] == 255 && p[0] > 240 && p[1] > 240 && p[2] > 240;
            }
        stbi_image_free(px);
        EXPECT_GT(letter, 60) << "the white letter";
    }
}

}  // namespace
