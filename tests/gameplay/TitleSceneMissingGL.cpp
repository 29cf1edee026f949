// A title whose images are all missing: zero-size textures from the cache, no rows drawn, no
// random draws for them, and the scene still updates and draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GLTestContext.h"
#include "TitleScene.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"
#include "WavFile.h"
#include "win32/Win32Script.h"

namespace {

TEST(TitleSceneMissingGL, NoImagesDrawNoRowsAndTheSceneStillRuns)
{
    qmtest::TempDir dir("titlemissing");
    std::filesystem::current_path(dir.Path());
    {
        GLTestContext context;
        ASSERT_TRUE(context.IsReady()) << context.Error();
        TzShaderManager::GetInstance().Init();
        {
            TitleScene title;
            EXPECT_EQ(title.m_texTitle->m_desc.Height, 0u);
            EXPECT_EQ(title.m_texTitleChar->m_desc.Height, 0u);
            EXPECT_EQ(title.m_texBlack->m_desc.Width, 0u);

            // The glitch at its widest stays a valid modulus through the whole fade.
            Win32ScriptSetKey(VK_LBUTTON, true);
            for (int frame = 0; frame < 30; ++frame) {
                title.Frame();
                ASSERT_GE(title.m_jitter, 3);
            }
            Win32ScriptSetKey(VK_LBUTTON, false);
            EXPECT_GE(title.m_fadeAlpha, 1.05f);

            srand(77);
            const int first = rand();
            srand(77);
            title.Draw();
            EXPECT_EQ(rand(), first) << "rows were drawn for an image without rows";
            // Nothing shows: the fade's missing image samples as transparent and is discarded.
            for (auto [x, y] : {std::pair{0, 0}, {640, 360}, {1279, 719}}) {
                EXPECT_EQ(context.ReadPixel(x, y), (Rgba{102, 102, 102, 255}));
            }
        }
        TzShaderManager::GetInstance().Release();
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
}

}  // namespace
