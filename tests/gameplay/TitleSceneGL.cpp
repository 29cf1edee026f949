// The title's drawing, read back from the real device: one sprite per texel row, each row
// shifted sideways by its own random draw with wrap-around, the caption below, the fade on top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GLContextSuite.h"
#include "TitleScene.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"

namespace {

constexpr int kTitleW = 16;
constexpr int kTitleH = 6;
constexpr int kCaptionW = 8;
constexpr int kCaptionH = 4;

// Every texel its own colour, so a row and its shift can be read back from the screen.
Rgba TitleTexel(int x, int y) { return {x * 15, y * 40, 200, 255}; }
Rgba CaptionTexel(int x, int y) { return {255 - x * 30, 100 + y * 30, 20, 255}; }

Rgba Black(int, int) { return {0, 0, 0, 255}; }

class TitleSceneGLTest : public GameDrawGLSuite {
protected:
    static void SetUpTestSuite()
    {
        const auto textures = OpenFolder("titlegl");
        WritePng(textures / "Title.png", kTitleW, kTitleH, TitleTexel);
        WritePng(textures / "TitleChar.png", kCaptionW, kCaptionH, CaptionTexel);
        WritePng(textures / "Black.png", 1280, 720, Black);
        StartDevice();
    }

    static void Clear()
    {
        const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, grey);
    }

    struct ShownRow {
        int screenRow;
        int texelRow;
        int shift;
    };

    // The rows of the band [top, bottom] that show a whole texel row shifted sideways (with
    // wrap-around); false when a row shows anything else. Rows of background are skipped.
    static bool ReadRows(int top, int bottom, int left, int w, int h, Rgba (*texel)(int, int),
                         std::vector<ShownRow>& rows)
    {
        for (int r = top; r <= bottom; ++r) {
            std::vector<Rgba> pixels;
            for (int i = 0; i < w; ++i) pixels.push_back(s_ctx->ReadPixel(left + i, r));
            if (pixels[0] == Rgba{102, 102, 102, 255}) continue;
            bool found = false;
            for (int t = 0; t < h && !found; ++t) {
                for (int shift = -w / 2; shift < w / 2 && !found; ++shift) {
                    bool same = true;
                    for (int i = 0; i < w && same; ++i) same = pixels[i] == texel(((i + shift) % w + w) % w, t);
                    if (same) {
                        rows.push_back({r, t, shift});
                        found = true;
                    }
                }
            }
            if (!found) return false;
        }
        return true;
    }

    // One screen row per quad, in order, each shifted by its own draw. The quads' edges pass
    // through pixel centres: Direct3D's fill rule gives quad y the row on its top edge, where v
    // is texel row y; the GL rasteriser gives it the row on its bottom edge, where v lies on the
    // boundary to row y + 1 (wrapping at the last row) and rounding picks either.
    static void ExpectRows(const std::vector<ShownRow>& rows, int naturalTop, int h, const std::vector<int>& shifts)
    {
        ASSERT_EQ(rows.size(), static_cast<size_t>(h));
        EXPECT_TRUE(rows[0].screenRow == naturalTop - 1 || rows[0].screenRow == naturalTop) << rows[0].screenRow;
        for (int y = 0; y < h; ++y) {
            SCOPED_TRACE(y);
            EXPECT_EQ(rows[y].screenRow, rows[0].screenRow + y);
            EXPECT_TRUE(rows[y].texelRow == y || rows[y].texelRow == (y + 1) % h) << rows[y].texelRow;
            EXPECT_EQ(rows[y].shift, shifts[y]);
        }
    }
};

TEST_F(TitleSceneGLTest, EveryTexelRowIsOneSpriteShiftedByItsOwnDraw)
{
    TitleScene title;
    title.m_jitter = 5;
    title.m_titleCharAlpha = 1.0f;
    Clear();
    D3D11_GL_STATS before = {};
    D3D11GetGLStats(TzDirect3D::GetInstance().m_pDeviceContext, &before);
    srand(4242);
    title.Draw();
    const int nextAfterDraw = rand();
    D3D11_GL_STATS after = {};
    D3D11GetGLStats(TzDirect3D::GetInstance().m_pDeviceContext, &after);
    // The fade has not begun: at alpha 0 it can change no pixel and is not drawn.
    EXPECT_EQ(after.DrawsIssued - before.DrawsIssued, static_cast<UINT64>(kTitleH + kCaptionH));

    // One draw per row, title rows first: a jitter of 5 shifts by -2 to 2 texels.
    srand(4242);
    std::vector<int> titleShifts, captionShifts;
    for (int y = 0; y < kTitleH; ++y) titleShifts.push_back(rand() % 5 - 2);
    for (int y = 0; y < kCaptionH; ++y) captionShifts.push_back(rand() % 5 - 2);
    EXPECT_EQ(nextAfterDraw, rand());

    std::vector<ShownRow> rows;
    // Centred on the screen: 16 x 6 texels from (632, 357).
    ASSERT_TRUE(ReadRows(340, 380, 640 - kTitleW / 2, kTitleW, kTitleH, TitleTexel, rows));
    ExpectRows(rows, 360 - kTitleH / 2, kTitleH, titleShifts);
    // The caption's centre is 210 pixels lower.
    rows.clear();
    ASSERT_TRUE(ReadRows(550, 590, 640 - kCaptionW / 2, kCaptionW, kCaptionH, CaptionTexel, rows));
    ExpectRows(rows, 570 - kCaptionH / 2, kCaptionH, captionShifts);
    // Nothing beside the images.
    EXPECT_EQ(s_ctx->ReadPixel(640 - kTitleW / 2 - 1, 360), (Rgba{102, 102, 102, 255}));
    EXPECT_EQ(s_ctx->ReadPixel(640 + kTitleW / 2, 360), (Rgba{102, 102, 102, 255}));

    // Once the fade has begun it is one more draw.
    title.m_fadeAlpha = 0.05f;
    Clear();
    D3D11GetGLStats(TzDirect3D::GetInstance().m_pDeviceContext, &before);
    title.Draw();
    D3D11GetGLStats(TzDirect3D::GetInstance().m_pDeviceContext, &after);
    EXPECT_EQ(after.DrawsIssued - before.DrawsIssued, static_cast<UINT64>(kTitleH + kCaptionH + 1));
}

TEST_F(TitleSceneGLTest, CaptionFadesWithItsAlphaAndTheFadeCoversTheScreen)
{
    TitleScene title;
    title.m_jitter = 3;
    title.m_titleCharAlpha = 0.5f;
    Clear();
    title.Draw();
    // Half of the caption's texel over the grey: every caption pixel lies between the two.
    const Rgba mid = s_ctx->ReadPixel(640, 569);
    EXPECT_NEAR(mid[1], (102 + 130) / 2.0, 17.0);
    EXPECT_NEAR(mid[2], (102 + 20) / 2.0, 2.0);

    struct Case {
        float fade;
        bool isBlack;
    };
    for (const Case c : {Case{0.0f, false}, Case{0.5f, false}, Case{1.0f, true}, Case{1.05f, true}}) {
        SCOPED_TRACE(c.fade);
        title.m_fadeAlpha = c.fade;
        Clear();
        title.Draw();
        for (auto [x, y] : {std::pair{0, 0}, {1279, 0}, {0, 719}, {1279, 719}, {640, 360}, {640, 570}}) {
            const Rgba p = s_ctx->ReadPixel(x, y);
            if (c.isBlack) {
                EXPECT_EQ(p, (Rgba{0, 0, 0, 255})) << x << "," << y;
            } else {
                EXPECT_NE(p[0] + p[1] + p[2], 0) << x << "," << y;
            }
        }
    }
    // Half faded: the grey halves.
    title.m_fadeAlpha = 0.5f;
    Clear();
    title.Draw();
    EXPECT_NEAR(s_ctx->ReadPixel(10, 10)[0], 51, 1);
}

}  // namespace
