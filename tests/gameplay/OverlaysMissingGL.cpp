// Both overlays with every image missing: zero-size textures from the cache, empty digit
// rectangles, nothing drawn, and the screens still fade and answer the click.
#include <gtest/gtest.h>

#include <filesystem>

#include "Game.h"
#include "GameManager.h"
#include "GLTestContext.h"
#include "ResultScreen.h"
#include "SystemDownScreen.h"
#include "TitleScene.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"
#include "WavFile.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

// Runs both overlays through update, draw and click in a folder that holds no images. The nested
// scopes fix the teardown order: the screens go first, then the shader manager is released, and
// the GL context goes last.
TEST(OverlaysMissingGL, NoImagesDrawNothingAndTheScreensStillWork)
{
    qmtest::TempDir dir("overlaysmissing");
    std::filesystem::current_path(dir.Path());
    {
        GLTestContext context;
        ASSERT_TRUE(context.IsReady()) << context.Error();
        TzShaderManager::GetInstance().Init();
        GameManager& gm = GameManager::GetInstance();
        // Numbers of three and two digits, so drawing has several digits to place even though each
        // digit rectangle is empty.
        gm.m_playSeconds = 123;
        gm.m_retryCount = 45;
        {
            SystemDownScreen down;
            ResultScreen result;
            EXPECT_EQ(down.m_texScreen->m_desc.Width, 0u);
            EXPECT_EQ(result.m_texNumber->m_desc.Width, 0u);
            for (const auto& rect : result.m_digitRects) {
                EXPECT_EQ(rect, DirectX::SimpleMath::Rectangle(0, 0, 0, 0));
            }
            // After 81 updates the fade has reached its full 0.8, so an image that did get drawn
            // would clearly change the grey.
            for (int update = 0; update < 81; ++update) {
                down.Update();
                result.Update();
            }
            TzDirect3D& d3d = TzDirect3D::GetInstance();
            const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
            d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, grey);
            TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
            sprite.Begin(false, true);
            down.Draw();
            result.Draw();
            sprite.End();
            // 0.4 * 255 = 102, the untouched clear. The points lie where images would be: the
            // corner and centre, the last digits of both numbers, the grade and the caption.
            for (auto [x, y] : {std::pair{0, 0}, {640, 360}, {1279, 230}, {1279, 290}, {1250, 360}, {1100, 570}}) {
                EXPECT_EQ(context.ReadPixel(x, y), (Rgba{102, 102, 102, 255})) << x << "," << y;
            }

            Win32ScriptSetKey(VK_LBUTTON, true);
            result.Update();
            EXPECT_NE(dynamic_cast<TitleScene*>(gm.m_sceneManager.m_nextScene), nullptr);
            // Drops the requested title, so the check for a Game below can't be met by a leftover
            // scene.
            gm.m_sceneManager.Release();
            Win32ScriptSetKey(VK_LBUTTON, false);
            // One update with both buttons up separates the clicks, so the right button counts as
            // a new press.
            down.Update();
            Win32ScriptSetKey(VK_RBUTTON, true);
            down.Update();
            EXPECT_NE(dynamic_cast<Game*>(gm.m_sceneManager.m_nextScene), nullptr);
            gm.m_sceneManager.Release();
            Win32ScriptSetKey(VK_RBUTTON, false);
        }
        TzShaderManager::GetInstance().Release();
    }
    // Steps out of the temporary folder while dir still exists, before its destructor runs.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
}

}  // namespace
