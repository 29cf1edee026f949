// The game-over and result overlays drawn on the real device and read back: the full-screen
// fade, the right-aligned digits stepping 31 pixels, the grade cut at the right edge, and the
// whole loop through the scene manager from the goal line to the title.
#include <gtest/gtest.h>

#include <string>

#include "BgmPlayer.h"
#include "Game.h"
#include "GameManager.h"
#include "GLContextSuite.h"
#include "Player.h"
#include "ResultScreen.h"
#include "SystemDownScreen.h"
#include "TitleScene.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

using DirectX::SimpleMath::Vector3;

namespace {

// The game-over image: one colour per quarter, so placement and orientation show.
Rgba DownTexel(int x, int y)
{
    const bool right = x >= 640;
    const bool bottom = y >= 360;
    return {right ? 60 : 220, bottom ? 230 : 50, bottom == right ? 90 : 170, 255};
}

// Digit cells narrower than the 31-pixel step, so the gaps between digits show.
constexpr int kCell = 24;
constexpr int kDigitH = 16;
Rgba DigitColour(int d) { return {30 + 20 * d, 250 - 20 * d, 120, 255}; }

constexpr int kResultW = 200;
constexpr int kResultH = 100;
const Rgba kResultColour = {240, 200, 60, 255};
constexpr int kCaptionW = 40;
constexpr int kCaptionH = 20;
const Rgba kCaptionColour = {100, 160, 250, 255};
// Each grade its own colour on the part that stays on screen, another on the ten columns cut.
Rgba GradeColour(char grade) { return {grade == 'S' ? 250 : 40, grade == 'A' ? 250 : 40, grade == 'B' ? 250 : 40, 255}; }
const Rgba kCutColour = {255, 0, 255, 255};

// The colour the screen shows for a texel drawn at an alpha over black.
Rgba Faded(const Rgba& c, float alpha)
{
    auto f = [&](int v) { return static_cast<int>(v * alpha + 0.5f); };
    return {f(c[0]), f(c[1]), f(c[2]), 0};
}

bool Near(const Rgba& got, const Rgba& want)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(got[c] - want[c]) > 2) return false;
    }
    return true;
}

class OverlaysGLTest : public GameDrawGLSuite {
protected:
    static void SetUpTestSuite()
    {
        const auto tex = OpenFolder("overlaysgl");
        WritePng(tex / "SystemDownScreen.png", 1280, 720, DownTexel);
        WritePng(tex / "Number.png", 10 * kCell, kDigitH, [](int x, int) { return DigitColour(x / kCell); });
        WritePng(tex / "Result.png", kResultW, kResultH, [](int, int) { return kResultColour; });
        WritePng(tex / "ResultChar.png", kCaptionW, kCaptionH, [](int, int) { return kCaptionColour; });
        for (char grade : {'S', 'A', 'B', 'C'}) {
            WritePng(tex / (std::string("Rank") + grade + ".png"), 60, 48,
                     [grade](int x, int) { return x < 50 ? GradeColour(grade) : kCutColour; });
        }
        StartDevice();
    }

    static void TearDownTestSuite()
    {
        GameManager::GetInstance().m_sceneManager.Release();
        GameDrawGLSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        GameDrawGLSuite::SetUp();
        Win32ScriptReleaseAllKeys();
        GameManager& gm = GameManager::GetInstance();
        gm.m_clickLatch = false;
        gm.m_playSeconds = 0;
        gm.m_retryCount = 0;
    }

    void TearDown() override
    {
        Win32ScriptReleaseAllKeys();
        GameManager::GetInstance().m_sceneManager.Release();
    }

    static void ClearBlack()
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, black);
    }

    template <class Screen>
    static void DrawAlone(Screen& screen)
    {
        ClearBlack();
        TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
        sprite.Begin(false, true);
        screen.Draw();
        sprite.End();
    }

    static Rgba Pixel(int x, int y) { return s_ctx->ReadPixel(x, y); }

    // Screen columns [left, right] of rows [top, bottom] all show the colour.
    static bool Shows(int left, int right, int top, int bottom, const Rgba& want)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (!Near(Pixel(x, y), want)) return false;
        return true;
    }

    // The number's digits stand right-aligned in rows [top, top + 15]: the k-th from the right
    // ends at column 1279 - 31 k; the 7 columns between digits and those left of the number
    // show black.
    static void ExpectNumber(int value, int top, float alpha)
    {
        const std::string text = std::to_string(value);
        const int n = static_cast<int>(text.size());
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(testing::Message() << value << ", digit " << k << " from the right");
            const int right = 1279 - 31 * k;
            const int digit = text[n - 1 - k] - '0';
            EXPECT_TRUE(Shows(right - kCell + 1, right, top, top + kDigitH - 1, Faded(DigitColour(digit), alpha)))
                << "at " << right << ": " << Pixel(right, top)[0] << "," << Pixel(right, top)[1];
            EXPECT_TRUE(Shows(right - 30, right - kCell, top, top + kDigitH - 1, Rgba{0, 0, 0, 0}));
            EXPECT_TRUE(Near(Pixel(right, top - 1), Rgba{0, 0, 0, 0}));
            EXPECT_TRUE(Near(Pixel(right, top + kDigitH), Rgba{0, 0, 0, 0}));
        }
        EXPECT_TRUE(Shows(1279 - 31 * n - 100, 1279 - 31 * n, top, top + kDigitH - 1, Rgba{0, 0, 0, 0}));
    }
};

TEST_F(OverlaysGLTest, GameOverImageCoversTheScreenExactlyAtTheFadesAlpha)
{
    SystemDownScreen screen;
    struct Case {
        int updates;
        float alpha;
    };
    int done = 0;
    for (const Case c : {Case{1, 0.01f}, Case{40, 0.4f}, Case{81, 0.8f}, Case{200, 0.8f}}) {
        SCOPED_TRACE(c.updates);
        for (; done < c.updates; ++done) {
            screen.Update();
        }
        ASSERT_NEAR(screen.m_alpha, c.alpha, 1e-5f);
        DrawAlone(screen);
        // Corners and the pixels either side of the centre lines: texel (x, y) at pixel (x, y).
        for (auto [x, y] : {std::pair{0, 0}, {1279, 0}, {0, 719}, {1279, 719}, {639, 359}, {640, 359}, {639, 360},
                            {640, 360}, {320, 500}, {1000, 100}}) {
            EXPECT_TRUE(Near(Pixel(x, y), Faded(DownTexel(x, y), c.alpha)))
                << x << "," << y << ": " << Pixel(x, y)[0] << "," << Pixel(x, y)[1] << "," << Pixel(x, y)[2];
        }
    }
}

TEST_F(OverlaysGLTest, NumbersEndAtTheRightEdgeEachDigit31PixelsLeftOfTheLast)
{
    struct Case {
        int seconds;
        int retries;
    };
    // 0: one digit ending at 640; 123: "3" ends at 640, "2" at 609, "1" at 578.
    for (const Case c : {Case{0, 123}, Case{123, 0}, Case{9876, 45}, Case{1000000, 7}}) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.retries << " retries");
        GameManager& gm = GameManager::GetInstance();
        gm.m_playSeconds = c.seconds;
        gm.m_retryCount = c.retries;
        ResultScreen screen;
        for (int update = 0; update < 81; ++update) {
            screen.Update();
        }
        ASSERT_EQ(screen.m_fadeAlpha, 0.8f);
        DrawAlone(screen);
        // Tops 130 and 70 above the centre: rows 230 and 290.
        ExpectNumber(c.seconds, 230, 0.8f);
        ExpectNumber(c.retries, 290, 0.8f);
    }
}

TEST_F(OverlaysGLTest, DigitRectanglesAreTenEqualCellsOfTheNumberImage)
{
    ResultScreen screen;
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(screen.m_digitRects[d], DirectX::SimpleMath::Rectangle(d * kCell, 0, kCell, kDigitH)) << d;
    }
}

TEST_F(OverlaysGLTest, GradeImageIsCentred10PixelsInFromTheRightEdgeWithItsLastTenColumnsCut)
{
    struct Case {
        int seconds;
        int retries;
        char grade;
    };
    for (const Case c : {Case{10, 0, 'S'}, Case{40, 1, 'A'}, Case{150, 5, 'B'}, Case{400, 0, 'C'}}) {
        SCOPED_TRACE(c.grade);
        GameManager& gm = GameManager::GetInstance();
        gm.m_playSeconds = c.seconds;
        gm.m_retryCount = c.retries;
        ResultScreen screen;
        for (int update = 0; update < 90; ++update) {
            screen.Update();
        }
        DrawAlone(screen);
        // 60 x 48 centred on (620, -9): columns 1230 to 1289 (the screen ends at 1279), rows 345 to 392.
        EXPECT_TRUE(Shows(1230, 1279, 345, 392, Faded(GradeColour(c.grade), 0.8f)))
            << Pixel(1240, 360)[0] << "," << Pixel(1240, 360)[1] << "," << Pixel(1240, 360)[2];
        EXPECT_TRUE(Near(Pixel(1229, 360), Rgba{0, 0, 0, 0}));
        EXPECT_TRUE(Near(Pixel(1250, 344), Rgba{0, 0, 0, 0}));
        EXPECT_TRUE(Near(Pixel(1250, 393), Rgba{0, 0, 0, 0}));
    }
}

TEST_F(OverlaysGLTest, ResultImageIsCentredAndTheCaptionBlinksAt460Minus210)
{
    ResultScreen screen;
    for (int update = 0; update < 81; ++update) {
        screen.Update();
    }
    DrawAlone(screen);
    const int left = 640 - kResultW / 2;
    const int top = 360 - kResultH / 2;
    EXPECT_TRUE(Shows(left, left + kResultW - 1, top, top + kResultH - 1, Faded(kResultColour, 0.8f)));
    EXPECT_TRUE(Near(Pixel(left - 1, 360), Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(left + kResultW, 360), Rgba{0, 0, 0, 0}));
    // The caption at its own alpha, centred on (1100, 570).
    const int captionLeft = 1100 - kCaptionW / 2;
    const int captionTop = 570 - kCaptionH / 2;
    EXPECT_TRUE(Shows(captionLeft, captionLeft + kCaptionW - 1, captionTop, captionTop + kCaptionH - 1,
                      Faded(kCaptionColour, screen.m_blinkAlpha)));
    EXPECT_TRUE(Near(Pixel(captionLeft - 1, 570), Rgba{0, 0, 0, 0}));

    // Falling again: the caption follows the blink, the rest keeps the fade.
    for (int update = 0; update < 40; ++update) {
        screen.Update();
    }
    ASSERT_LT(screen.m_blinkAlpha, 0.5f);
    DrawAlone(screen);
    EXPECT_TRUE(Near(Pixel(1100, 570), Faded(kCaptionColour, screen.m_blinkAlpha)));
    EXPECT_TRUE(Near(Pixel(640, 360), Faded(kResultColour, 0.8f)));
}

TEST_F(OverlaysGLTest, RunPastTheGoalShowsTheResultOverTheGameAndItsClickLeadsToTheTitle)
{
    GameManager& gm = GameManager::GetInstance();
    SceneManager& scenes = gm.m_sceneManager;
    gm.m_spawnPos = Vector3(0.0f, 8.0f, 1995.0f);
    gm.m_playSeconds = 45;
    gm.m_retryCount = 2;
    scenes.ChangeScene(new Game());
    Game* game = static_cast<Game*>(scenes.m_nextScene);

    // Walking on past z 2000: the frame that crosses it is still played, the next one clears.
    Win32ScriptSetKey('W', true);
    int frames = 0;
    while (!game->m_isCleared && frames < 20) {
        scenes.Update();
        ++frames;
    }
    Win32ScriptSetKey('W', false);
    ASSERT_TRUE(game->m_isCleared);
    EXPECT_EQ(frames, 6);
    EXPECT_GT(game->m_player->m_pos.z, 2000.0f);
    ASSERT_NE(game->m_resultScreen, nullptr);

    // The run then falls too, far to the side where nothing of the stage is in sight: the
    // game-over screen comes up under the result screen, over the grey clear.
    game->m_player->m_pos = Vector3(5000.0f, -151.0f, game->m_player->m_pos.z);
    for (int frame = 0; frame < 85; ++frame) {
        scenes.Update();
    }
    ASSERT_NE(game->m_systemDownScreen, nullptr);
    ASSERT_EQ(scenes.m_currentScene, game);
    // The result image over the game-over image over the frame's grey clear.
    auto over = [](const Rgba& top, float a, const Rgba& under) {
        Rgba out;
        for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(top[c] * a + under[c] * (1.0f - a) + 0.5f);
        return out;
    };
    const Rgba grey = {102, 102, 102, 255};
    const Rgba down = over(DownTexel(640, 360), game->m_systemDownScreen->m_alpha, grey);
    EXPECT_TRUE(Near(Pixel(640, 360), over(kResultColour, 0.8f, down)));
    EXPECT_TRUE(Near(Pixel(10, 10), over(DownTexel(10, 10), game->m_systemDownScreen->m_alpha, grey)));
    // Its numbers and the grade: 45 seconds with 2 retries is an A.
    EXPECT_TRUE(Near(Pixel(1279, 230), over(DigitColour(5), 0.8f, over(DownTexel(1279, 230), 0.8f, grey))));
    EXPECT_TRUE(Near(Pixel(1248, 230), over(DigitColour(4), 0.8f, over(DownTexel(1248, 230), 0.8f, grey))));
    EXPECT_TRUE(Near(Pixel(1279, 290), over(DigitColour(2), 0.8f, over(DownTexel(1279, 290), 0.8f, grey))));
    EXPECT_TRUE(Near(Pixel(1240, 360), over(GradeColour('A'), 0.8f, over(DownTexel(1240, 360), 0.8f, grey))));

    // The click: the title is asked for, made the next frame, with the run's statistics reset.
    Win32ScriptSetKey(VK_LBUTTON, true);
    scenes.Update();
    EXPECT_NE(dynamic_cast<TitleScene*>(scenes.m_nextScene), nullptr);
    EXPECT_EQ(gm.m_retryCount, 0) << "the game-over screen counted the same click";
    scenes.Update();
    EXPECT_NE(dynamic_cast<TitleScene*>(scenes.m_currentScene), nullptr);
    EXPECT_EQ(scenes.m_nextScene, scenes.m_currentScene);
    EXPECT_EQ(gm.m_spawnPos, Vector3(0.0f, 8.0f, 0.0f));
    EXPECT_EQ(gm.m_playSeconds, 0);
    EXPECT_EQ(gm.m_retryCount, 0);
    EXPECT_FALSE(BgmPlayer::GetInstance().m_isGameBgmStarted);
    // Still held, the button is no start click on the title.
    for (int frame = 0; frame < 5; ++frame) {
        scenes.Update();
    }
    EXPECT_FALSE(static_cast<TitleScene*>(scenes.m_currentScene)->m_isClicked);
}

}  // namespace
