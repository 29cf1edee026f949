// The reticle on the real device, read back: the near mark within the wire's reach of 200, the
// far mark beyond it, for a distance that is not a number, and when the look meets nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GLContextSuite.h"
#include "GameWorld.h"
#include "Reticle.h"
#include "TestWorld.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"

namespace {

// The near mark is a green 16 x 16 square, the far mark a red 8 x 8 one.
constexpr int kNearSize = 16;
constexpr int kFarSize = 8;
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGrey = {102, 102, 102, 255};

class ReticleGLTest : public GameDrawGLSuite {
protected:
    static void SetUpTestSuite()
    {
        const auto textures = OpenFolder("reticlegl");
        WritePng(textures / "BlueReticle2.png", kNearSize, kNearSize, [](int, int) { return kGreen; });
        WritePng(textures / "BluePointReticle.png", kFarSize, kFarSize, [](int, int) { return kRed; });
        StartDevice();
    }

    static void Clear()
    {
        const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, grey);
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    }

    // Which mark the centre of the screen shows: the colour at the centre and whether it
    // reaches 6 pixels out (only the near mark does).
    static void ExpectMark(bool isNear)
    {
        EXPECT_EQ(s_ctx->ReadPixel(640, 360), isNear ? kGreen : kRed);
        EXPECT_EQ(s_ctx->ReadPixel(646, 360), isNear ? kGreen : kGrey);
        EXPECT_EQ(s_ctx->ReadPixel(640, 354), isNear ? kGreen : kGrey);
        EXPECT_EQ(s_ctx->ReadPixel(640 + kNearSize, 360), kGrey);
    }
};

TEST_F(ReticleGLTest, NearMarkWithinTheWiresReachFarMarkBeyondIt)
{
    struct Case {
        float distance;
        bool isNear;
    };
    const float inf = std::numeric_limits<float>::infinity();
    Reticle reticle;
    for (const Case& c : {Case{0.0f, true}, Case{150.0f, true}, Case{200.0f, true}, Case{200.001f, false},
                          Case{1e6f, false}, Case{inf, false}, Case{std::nanf(""), false}}) {
        SCOPED_TRACE(c.distance);
        Clear();
        TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
        sprite.Begin(false, true);
        reticle.Draw(c.distance);
        sprite.End();
        ExpectMark(c.isNear);
    }
}

// The game's own 2D pass: a wall 150 ahead shows the near mark; the empty sky shows the far one
// (a shot there cannot hold).
TEST_F(ReticleGLTest, TheGameShowsTheFarMarkWhenTheLookMeetsNothing)
{
    const TzModel world = qmtest::WorldBuilder().Floor(0, -20, 20, -20, 20).WallFacingMinusZ(150, -50, 50, -50, 50).Build();
    qmtest::GameWorld w(world, {0, 11.25f, 0});
    struct Case {
        float pitch;
        bool isNear;
    };
    for (const Case& c : {Case{0.0f, true}, Case{-60.0f, false}}) {
        SCOPED_TRACE(c.pitch);
        w.player().m_pitch = c.pitch;
        Clear();
        w.game().SetCamera();
        w.game().Draw();
        ExpectMark(c.isNear);
    }
}

}  // namespace
