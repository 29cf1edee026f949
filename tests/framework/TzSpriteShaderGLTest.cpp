// The sprite shader through real OpenGL: placement in centred y-up pixels, pivots, source
// rectangles, the texel alpha threshold, the colour, and the state a 2D pass saves and restores.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "ShaderGLSuite.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

// The expected positions below assume this target size: the 2D origin is the pixel corner (640,
// 360), and LitBox reads exactly this many pixels from the back buffer.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Rows are tightly packed RGBA bytes, so the row pitch is w * 4. The vector must hold at least w *
// h * 4 bytes; its size is not checked here.
bool MakeTexture(TzTexture& texture, int w, int h, const std::vector<uint8_t>& texels)
{
    D3D11_SUBRESOURCE_DATA data = {texels.data(), static_cast<UINT>(w * 4), 0};
    return texture.Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data);
}

bool SolidTexture(TzTexture& texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return MakeTexture(texture, 1, 1, {r, g, b, a});
}

// The tests share the one sprite shader of the TzShaderManager singleton, so its record, pass
// state and bound objects outlive a test. SetUp puts the record and the targets back to a known
// start.
class SpriteShaderGL : public ShaderGLSuite {
protected:
    // Tests that loop over a table call this again for each case. Called that way, a failing
    // ASSERT returns from SetUp only, and the case goes on with the failure recorded.
    void SetUp() override
    {
        TzSpriteShader& shader = TzShaderManager::GetInstance().m_spriteShader;
        ASSERT_NE(shader.m_pVS, nullptr);
        ASSERT_NE(shader.m_pPS, nullptr);
        ASSERT_NE(shader.m_pInputLayout, nullptr);
        // A pass left open by an earlier test would make this test's Begin a no-op and keep the
        // old filter and depth states.
        ASSERT_FALSE(shader.m_isBegin);
        // Colour and transform stay in the record from draw to draw, so both are reset here. The
        // dirty flag has to go with the write, because assigning m_work directly marks nothing for
        // upload.
        shader.m_cbSprite.m_work = cbSprite{};
        shader.m_cbSprite.m_isDirty = true;
        // Black in red, green and blue lets a non-zero red mean "drawn"; alpha 1 is the 255 that
        // skipped draws are expected to leave.
        const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ClearTargets(clear);
    }

    static TzSpriteShader& Shader() { return TzShaderManager::GetInstance().m_spriteShader; }

    bool Lit(int x, int y) const { return Pixel(x, y).r != 0; }

    // The rectangle of lit pixels, in 2D space (origin at the centre, y up).
    struct Box {
        // These are edges, not pixel indices: right and top lie one past the last lit pixel, so
        // right - left is the width. A single lit pixel at the centre column gives left 0, right
        // 1.
        int left, bottom, right, top;
    };
    // Only the red channel is looked at, and only the extremes are kept, so holes inside the box
    // go unseen. The back buffer is read in one call rather than pixel by pixel.
    Box LitBox() const
    {
        std::vector<uint8_t> all(kWidth * kHeight * 4);
        EXPECT_TRUE(D3D11ReadRenderTargetPixels(TzDirect3D::GetInstance().m_backBuffer->m_rtv, 0, 0, kWidth, kHeight, all.data()));
        // The start values lie outside what a pixel can give, so the first lit pixel replaces all
        // four. With nothing lit the box stays inverted, left 1280 and right -1280, which callers
        // can test for.
        Box b{kWidth, kHeight, -kWidth, -kHeight};
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
                if (all[(py * kWidth + px) * 4] != 0) {
                    // Column 0 becomes x = -640 and column 1279 becomes 639, whose right edge is
                    // 640. Row 0 has its top edge at y = 360; row 719 has it at -359 and its
                    // bottom edge at -360.
                    const int x = px - kWidth / 2;
                    const int y = kHeight / 2 - py;   // top edge of the pixel row
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x + 1);
                    b.top = std::max(b.top, y);
                    b.bottom = std::min(b.bottom, y - 1);
                }
        return b;
    }

};


TEST_F(SpriteShaderGL, FullViewportQuadCoversTheCornersExactly)
{
    TzTexture white;
    ASSERT_TRUE(SolidTexture(white, 255, 255, 255, 255));
    const XMFLOAT4 colour(1, 1, 1, 1);
    Shader().DrawTex(&white, 0, 0, kWidth, kHeight, nullptr, &colour, Vector2(0.5f, 0.5f));
    const Box b = LitBox();
    EXPECT_EQ(b.left, -640);
    EXPECT_EQ(b.bottom, -360);
    EXPECT_EQ(b.right, 640);
    EXPECT_EQ(b.top, 360);
    // The box would be the same with unlit corners, so two opposite corner pixels are read as
    // well.
    EXPECT_EQ(Pixel(0, 0).r, 255);
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1).r, 255);
}

TEST_F(SpriteShaderGL, PivotPicksThePointThatLandsOnXY)
{
    TzTexture white;
    ASSERT_TRUE(SolidTexture(white, 255, 255, 255, 255));
    struct Case {
        Vector2 pivot;
        int x, y;
        Box expected;
    } cases[] = {
        {{0.0f, 0.0f}, 100, 50, {100, 50, 200, 90}},      // lower-left corner on (x, y)
        {{1.0f, 1.0f}, 100, 50, {0, 10, 100, 50}},        // upper-right corner
        {{0.5f, 0.5f}, -200, -100, {-250, -120, -150, -80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot.x << "," << c.pivot.y);
        // Without a fresh clear the box would enclose the quads of the earlier cases too.
        SetUp();
        Shader().DrawTex(&white, c.x, c.y, 100, 40, nullptr, nullptr, c.pivot);
        const Box b = LitBox();
        EXPECT_EQ(b.left, c.expected.left);
        EXPECT_EQ(b.bottom, c.expected.bottom);
        EXPECT_EQ(b.right, c.expected.right);
        EXPECT_EQ(b.top, c.expected.top);
    }
}

// In the first case x + w is 2^30 + 2^31 - 1 = 3221225471, past the largest int32_t, 2147483647.
// Wrapped to 32 bits it would turn negative and put the right edge far to the left of the screen
// instead of beyond its right side.
TEST_F(SpriteShaderGL, EdgesWhoseSumPasses32BitsLandWhereTheArithmeticPutsThem)
{
    // x + w and the source's x + width can pass the 32-bit range; the edge is their true sum.
    TzTexture white;
    ASSERT_TRUE(SolidTexture(white, 255, 255, 255, 255));
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kQuarter = 1 << 30;
    struct Case {
        const char* what;
        int32_t x, y, w, h;
        // Empty means the draw passes a null source pointer. The texture is one white texel, so
        // the source case checks where the quad lands, not which texel is picked.
        std::optional<Rectangle> src;
        Box expected;
    } cases[] = {
        // Pivot (1, 1): x0 = x - w, x1 = (x + w) - w, i.e. -2^30 to 2^30, over the whole width.
        {"x + w", kQuarter, 50, kMax, 40, std::nullopt, {-kWidth / 2, 10, kWidth / 2, 50}},
        {"y + h", 50, kQuarter, 40, kMax, std::nullopt, {10, -kHeight / 2, 50, kHeight / 2}},
        {"source x + width, y + height", 50, 50, 40, 40, Rectangle(kMax - 4, kMax - 4, 8, 8), {10, 10, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The source pointer refers into the table entry, which outlives the call.
        Shader().DrawTex(&white, c.x, c.y, c.w, c.h, c.src ? &*c.src : nullptr, nullptr, Vector2(1.0f, 1.0f));
        const Box b = LitBox();
        EXPECT_EQ(b.left, c.expected.left);
        EXPECT_EQ(b.bottom, c.expected.bottom);
        EXPECT_EQ(b.right, c.expected.right);
        EXPECT_EQ(b.top, c.expected.top);
    }
}

TEST_F(SpriteShaderGL, TransformPlacesTheImage)
{
    TzTexture white;
    ASSERT_TRUE(SolidTexture(white, 255, 255, 255, 255));
    // Vectors are rows here, so the left factor applies first: scale, then move. The quad's x
    // range -10 to 10 becomes -20 to 20 and then 280 to 320. In the other order the offset of 300
    // would be doubled to 600.
    Shader().m_cbSprite.m_work.g_mTransform = Matrix::CreateScale(2.0f, 1.0f, 1.0f) * Matrix::CreateTranslation(300, -200, 0);
    Shader().m_cbSprite.m_isDirty = true;
    Shader().DrawTex(&white, 0, 0, 20, 10, nullptr, nullptr, Vector2(0.5f, 0.5f));
    const Box b = LitBox();
    EXPECT_EQ(b.left, 280);
    EXPECT_EQ(b.right, 320);
    EXPECT_EQ(b.bottom, -205);
    EXPECT_EQ(b.top, -195);
}

// Each texel encodes its own column and row, so a sampled colour tells which texel was read; a
// flipped v or a shifted source shows up as a wrong number.
TEST_F(SpriteShaderGL, SourceRectangleHasVZeroOnTheUpperEdge)
{
    // 64 x 64 texels: red = column * 4, green = row * 4.
    std::vector<uint8_t> texels(64 * 64 * 4);
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col) {
            uint8_t* t = &texels[(row * 64 + col) * 4];
            // The added 1 keeps column 0 apart from the black background. The largest value is 63
            // * 4 + 1 = 253, which still fits a byte.
            t[0] = static_cast<uint8_t>(col * 4 + 1);
            t[1] = static_cast<uint8_t>(row * 4);
            t[2] = 0;
            t[3] = 255;
        }
    TzTexture texture;
    ASSERT_TRUE(MakeTexture(texture, 64, 64, texels));
    // Source (0, 0, 32, 16): u 0 to 0.5, v 0 to 0.25; drawn 1:1 with point sampling.
    const Rectangle src(0, 0, 32, 16);
    Shader().DrawTex(&texture, 0, 0, 32, 16, &src, nullptr, Vector2(0.0f, 0.0f));
    // The rectangle spans x 0..32 and y 0..16 in 2D space: pixel rows 344..359, columns 640..671.
    for (int row = 0; row < 16; ++row)
        for (int col : {0, 13, 31}) {
            const Rgba8 p = Pixel(640 + col, 344 + row);
            SCOPED_TRACE(testing::Message() << "texel " << col << "," << row);
            EXPECT_EQ(p.r, col * 4 + 1);
            EXPECT_EQ(p.g, row * 4);   // the top row of the image is texel row 0
        }
    // Column 672 is the first to the right of the quad and row 343 the first above it; both must
    // keep the clear colour.
    EXPECT_EQ(Pixel(640 + 32, 350).r, 0);
    EXPECT_EQ(Pixel(650, 343).r, 0);

    // An offset rectangle picks its texels: (40, 20, 8, 8).
    SetUp();
    const Rectangle src2(40, 20, 8, 8);
    // An 8 x 8 quad from the origin covers columns 640 to 647 and rows 352 to 359. Its upper-left
    // pixel is texel (40, 20), red 161 and green 80; its lower-right pixel is texel (47, 27), red
    // 189 and green 108.
    Shader().DrawTex(&texture, 0, 0, 8, 8, &src2, nullptr, Vector2(0.0f, 0.0f));
    EXPECT_EQ(Pixel(640, 352).r, 40 * 4 + 1);
    EXPECT_EQ(Pixel(640, 352).g, 20 * 4);
    EXPECT_EQ(Pixel(647, 359).r, 47 * 4 + 1);
    EXPECT_EQ(Pixel(647, 359).g, 27 * 4);
}

// Alpha 13 is 13 / 255 = 0.051 and is discarded, while 26 / 255 = 0.102 passes. The third case
// separates the texel's alpha from the product: 1.0 * 0.05 is below a tenth, yet the fragment must
// be drawn.
TEST_F(SpriteShaderGL, TexelAlphaBelowATenthIsDiscardedBeforeTheColour)
{
    struct Case {
        const char* name;
        uint8_t texelAlpha;
        float colourAlpha;
        bool drawn;
    } cases[] = {
        {"alpha 0.05 with a white colour", 13, 1.0f, false},
        {"alpha just above 0.1", 26, 1.0f, true},
        {"opaque texel faded by the colour alpha", 255, 0.05f, true},
        {"transparent texel", 0, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TzTexture texture;
        ASSERT_TRUE(SolidTexture(texture, 200, 100, 50, c.texelAlpha));
        // Only red is scaled, 200 * 0.5 = 100. The faded case expects the same 100 because the
        // colour is written unblended; alpha blending over black would leave about 5.
        const XMFLOAT4 colour(0.5f, 1.0f, 1.0f, c.colourAlpha);
        Shader().DrawTex(&texture, 0, 0, 64, 64, nullptr, &colour, Vector2(0.5f, 0.5f));
        const Rgba8 p = Pixel(640, 360);
        if (c.drawn) {
            EXPECT_EQ(p.r, 100);   // texel times colour, component-wise
            EXPECT_EQ(p.g, 100);
            EXPECT_EQ(p.b, 50);
        } else {
            EXPECT_EQ(p.r, 0);
            EXPECT_EQ(p.g, 0);
        }
    }
}

// Eight-bit alpha cannot reach the boundary, since 0.1 would need the value 25.5 of 255. A float
// texture can hold it, which is why this test does not use SolidTexture.
TEST_F(SpriteShaderGL, TexelAlphaOfExactlyATenthIsDrawn)
{
    // Float texels hold 0.1 exactly as the program's constant: the test is strictly less than.
    struct Case {
        float texelAlpha;
        bool drawn;
    } cases[] = {{0.1f, true}, {0.0999f, false}, {0.05f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texel alpha " << c.texelAlpha);
        SetUp();
        const float texel[4] = {1.0f, 0.5f, 0.25f, c.texelAlpha};
        // One texel of four floats, so the row pitch is 16 bytes.
        D3D11_SUBRESOURCE_DATA data = {texel, sizeof(texel), 0};
        TzTexture texture;
        ASSERT_TRUE(texture.Create(1, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, &data));
        const XMFLOAT4 white(1, 1, 1, 1);
        Shader().DrawTex(&texture, 0, 0, 64, 64, nullptr, &white, Vector2(0.5f, 0.5f));
        EXPECT_EQ(Pixel(640, 360).r, c.drawn ? 255 : 0);
    }
}

TEST_F(SpriteShaderGL, ColourAlphaAtOrBelowZeroIsNotDrawnWhereItCannotChangeAPixel)
{
    // An opaque white texel passes the texel test whatever the colour says, so the colour's
    // alpha is the fragment's. At or below 0 it changes nothing under alpha or additive blending
    // with depth writes off, and the draw is left out; every other case still draws.
    D3D11_BLEND_DESC noWritesDesc = {};
    // A zero write mask leaves the target untouched whatever the fragment holds, so here too a
    // draw with alpha 0 and depth writes off has no effect.
    noWritesDesc.RenderTarget[0].RenderTargetWriteMask = 0;
    ID3D11BlendState* noWrites = nullptr;
    ASSERT_EQ(TzDirect3D::GetInstance().m_pDevice->CreateBlendState(&noWritesDesc, &noWrites), S_OK);
    struct Case {
        const char* name;
        int blendMode;          // TzDirect3D::CreateBlendState; -1 for no colour writes
        bool depthOff;          // Begin's disableZBuffer
        float colourAlpha;
        bool drawn;
        Rgba8 expected;         // at the centre, over black
    } cases[] = {
        {"alpha blending, alpha 0", 1, true, 0.0f, false, {0, 0, 0, 255}},
        {"alpha blending, alpha just below 0", 1, true, -0.01f, false, {0, 0, 0, 255}},
        {"additive blending, alpha 0", 2, true, 0.0f, false, {0, 0, 0, 255}},
        {"no colour writes, alpha 0", -1, true, 0.0f, false, {0, 0, 0, 255}},
        {"alpha blending, alpha 0.05", 1, true, 0.05f, true, {13, 13, 13, 255}},
        {"opaque blending writes alpha 0", 0, true, 0.0f, true, {255, 255, 255, 0}},
        {"depth writes on, alpha 0", 1, false, 0.0f, true, {0, 0, 0, 255}},
    };
    TzTexture white;
    ASSERT_TRUE(SolidTexture(white, 255, 255, 255, 255));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The table's modes are created anew for each case, while noWrites is one object shared by
        // the loop.
        ID3D11BlendState* blend = c.blendMode < 0 ? noWrites : TzDirect3D::GetInstance().CreateBlendState(c.blendMode);
        ASSERT_NE(blend, nullptr);
        m_context->OMSetBlendState(blend, nullptr, 0xFFFFFFFF);
        // The context keeps its own reference to the bound state, so the creation reference can go
        // at once. noWrites is released after the loop instead, because a later case may still
        // need it.
        if (blend != noWrites)
            blend->Release();
        D3D11_GL_STATS before = {}, after = {};
        // The counters keep running, so a draw is counted as the difference of two readings around
        // the pass.
        D3D11GetGLStats(m_context, &before);
        Shader().Begin(false, c.depthOff);
        const XMFLOAT4 colour(1, 1, 1, c.colourAlpha);
        Shader().DrawTex(&white, 0, 0, 64, 64, nullptr, &colour, Vector2(0.5f, 0.5f));
        Shader().End();
        D3D11GetGLStats(m_context, &after);
        // The count is needed beside the pixel: with depth writes on and alpha 0 the draw happens
        // but leaves black, exactly what a skipped draw leaves.
        EXPECT_EQ(after.DrawCalls - before.DrawCalls, c.drawn ? 1u : 0u);
        const Rgba8 p = Pixel(640, 360);
        // For colour alpha 0.05 over black the result is 255 * 0.05 = 12.75, rounded to 13.
        EXPECT_EQ(p.r, c.expected.r);
        EXPECT_EQ(p.g, c.expected.g);
        EXPECT_EQ(p.a, c.expected.a);
        // Skipped or not, the pass ends with the texture slot empty and the colour kept.
        ID3D11ShaderResourceView* bound = reinterpret_cast<ID3D11ShaderResourceView*>(1);
        // The pointer starts as a non-null dummy, so finding null afterwards proves that the call
        // wrote it. No reference is held when the slot is empty, so nothing is released.
        m_context->PSGetShaderResources(0, 1, &bound);
        EXPECT_EQ(bound, nullptr);
        // A skipped draw must still store its colour, since later images drawn without one take it
        // from the record.
        EXPECT_EQ(Shader().m_cbSprite.m_work.g_color.w, c.colourAlpha);
    }
    noWrites->Release();
}

// The texel centres lie at u = 0.25 and 0.75. At u = 29.5 / 64 = 0.461 linear filtering weighs
// white by (0.461 - 0.25) / 0.5 = 0.42, about 108 of 255, well inside the limits of 60 and 200.
// Point filtering picks texel 0 there.
TEST_F(SpriteShaderGL, OwnPassFiltersByPointAndBeginPicksTheFilter)
{
    // Two texels, black then white, stretched over 64 pixels: at 45 % across, point filtering
    // gives black and linear filtering a blend.
    TzTexture texture;
    ASSERT_TRUE(MakeTexture(texture, 2, 1, {0, 0, 0, 255, 255, 255, 255, 255}));
    enum Pass { kOwn, kLinear, kPoint };
    struct Case {
        Pass pass;
        bool blended;
    } cases[] = {{kOwn, false}, {kLinear, true}, {kPoint, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pass " << c.pass);
        SetUp();
        // For kOwn no pass is opened, so DrawTex has to open and close one itself; the End below
        // then finds nothing open.
        if (c.pass != kOwn)
            Shader().Begin(c.pass == kLinear, true);
        Shader().DrawTex(&texture, 0, 0, 64, 8, nullptr, nullptr, Vector2(0.0f, 0.0f));
        Shader().End();
        const int red = Pixel(640 + 29, 356).r;   // u = 29.5 / 64
        if (c.blended) {
            EXPECT_GT(red, 60);
            EXPECT_LT(red, 200);
        } else {
            EXPECT_EQ(red, 0);
            EXPECT_EQ(Pixel(640 + 34, 356).r, 255);   // just past the middle: the white texel
        }
    }
}

TEST_F(SpriteShaderGL, ColourStaysForLaterImagesWithoutOne)
{
    TzTexture white;
    ASSERT_TRUE(SolidTexture(white, 255, 255, 255, 255));
    const XMFLOAT4 red(1, 0, 0, 1);
    Shader().DrawTex(&white, -100, 0, 10, 10, nullptr, &red, Vector2(0.5f, 0.5f));
    Shader().DrawTex(&white, 100, 0, 10, 10, nullptr, nullptr, Vector2(0.5f, 0.5f));
    // Pixel 740 is x = 100, the second quad. The texel is white, so a green of 0 can only come
    // from the colour of the first draw.
    const Rgba8 second = Pixel(740, 360);
    EXPECT_EQ(second.r, 255);
    EXPECT_EQ(second.g, 0);
    EXPECT_TRUE(Shader().m_cbSprite.m_work.g_color == Vector4(1, 0, 0, 1));
}

TEST_F(SpriteShaderGL, NullTextureOrTextureWithoutViewDrawsNothing)
{
    Shader().DrawTex(nullptr, 0, 0, 100, 100, nullptr, nullptr, Vector2(0.5f, 0.5f));
    // The early exit must not leave a pass open, or the next Begin would be ignored.
    EXPECT_FALSE(Shader().m_isBegin);
    TzTexture failed;   // what a cached texture whose file failed to load looks like
    // The size is filled in so that the missing view, not an empty size, is what stops the draw.
    failed.m_desc.Width = 100;
    failed.m_desc.Height = 100;
    const XMFLOAT4 white(1, 1, 1, 1);
    Shader().DrawTex(&failed, 0, 0, 100, 100, nullptr, &white, Vector2(0.5f, 0.5f));
    const Box b = LitBox();
    EXPECT_GT(b.left, b.right);   // nothing lit anywhere
}

// A snapshot of the states a pass touches. The context's getters add a reference to what they
// return, and the destructor gives these back, so a snapshot must not be copied: two copies would
// release the same references twice.
struct PassState {
    ID3D11DepthStencilState* depth = nullptr;
    UINT stencilRef = 0;
    ID3D11RasterizerState* rasterizer = nullptr;
    ID3D11SamplerState* sampler = nullptr;

    explicit PassState(ID3D11DeviceContext* context)
    {
        context->OMGetDepthStencilState(&depth, &stencilRef);
        context->RSGetState(&rasterizer);
        context->PSGetSamplers(0, 1, &sampler);
    }
    ~PassState()
    {
        SafeRelease(depth);
        SafeRelease(rasterizer);
        SafeRelease(sampler);
    }
};

// Custom depth, rasterizer and sampler states bound for the duration of a test.
struct CustomState {
    // These pointers own the creation references, which also keep the addresses valid for the
    // comparisons in ExpectBound.
    ID3D11DepthStencilState* depth;
    ID3D11RasterizerState* rasterizer;
    ID3D11SamplerState* sampler;
    ID3D11DeviceContext* context;
    explicit CustomState(ID3D11DeviceContext* c) : context(c)
    {
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        depth = d3d.CreateDepthStencilState(true, true);
        rasterizer = d3d.CreateRasterizerState(D3D11_CULL_BACK, D3D11_FILL_SOLID, true, true);
        sampler = d3d.CreateSamplerState(1, 0, 1, false);
        // The stencil reference 3 differs from the 0 used inside a pass, so a restore that forgets
        // the reference is noticed.
        context->OMSetDepthStencilState(depth, 3);
        context->RSSetState(rasterizer);
        context->PSSetSamplers(0, 1, &sampler);
    }
    // Depth (with its stencil reference), rasterizer and sampler 0 are bound as set here.
    void ExpectBound() const
    {
        // The snapshot is temporary; its references are dropped when this function returns.
        const PassState now(context);
        EXPECT_EQ(now.depth, depth);
        EXPECT_EQ(now.stencilRef, 3u);
        EXPECT_EQ(now.rasterizer, rasterizer);
        EXPECT_EQ(now.sampler, sampler);
    }
    ~CustomState()
    {
        // The slots are emptied before the references go, so later tests do not inherit these
        // states. As a destructor this also runs when an ASSERT leaves the test early.
        ID3D11SamplerState* none = nullptr;
        context->PSSetSamplers(0, 1, &none);
        context->RSSetState(nullptr);
        context->OMSetDepthStencilState(nullptr, 0);
        depth->Release();
        rasterizer->Release();
        sampler->Release();
    }
};

TEST_F(SpriteShaderGL, DrawOutsideAPassRestoresDepthRasterizerAndSampler)
{
    // Declared first, so the custom states are bound before DrawTex opens its own pass and saves
    // what it finds.
    CustomState custom(m_context);
    // The depth buffer at 0 would hide everything were the depth test left on.
    m_context->ClearDepthStencilView(TzDirect3D::GetInstance().m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH, 0.0f, 0);
    TzTexture white;
    ASSERT_TRUE(SolidTexture(white, 255, 255, 255, 255));
    Shader().DrawTex(&white, 0, 0, 50, 50, nullptr, nullptr, Vector2(0.5f, 0.5f));
    // A lit pixel here proves that the pass switched the depth test off despite the custom depth
    // state.
    EXPECT_EQ(Pixel(640, 360).r, 255);
    EXPECT_FALSE(Shader().m_isBegin);
    // The texture is unbound again after the draw.
    ID3D11ShaderResourceView* view = nullptr;
    m_context->PSGetShaderResources(0, 1, &view);
    EXPECT_EQ(view, nullptr);
    // Does something only if the check above failed and a view was returned.
    SafeRelease(view);

    custom.ExpectBound();
    // The saved pointers must be cleared after the restore; left set, they would hold on to states
    // the shader no longer needs.
    EXPECT_EQ(Shader().m_savedDepthState, nullptr);
    EXPECT_EQ(Shader().m_savedRasterizerState, nullptr);
    EXPECT_EQ(Shader().m_savedSampler, nullptr);
}

// The saved states must come from the first Begin. Were the second one to save again, it would
// overwrite them with the pass's own states, and End would restore those instead of the custom
// ones.
TEST_F(SpriteShaderGL, BeginTwiceEndOnceClosesAndRestoresTheFirstState)
{
    CustomState custom(m_context);
    Shader().Begin(true, true);
    {
        const PassState inside(m_context);
        EXPECT_EQ(inside.depth, Shader().m_dsZDisable);
        EXPECT_EQ(inside.stencilRef, 0u);
        EXPECT_EQ(inside.rasterizer, Shader().m_rsCullNone);
        EXPECT_EQ(inside.sampler, Shader().m_smpLinear);
    }
    Shader().Begin(false, false);   // ignored: the pass is open
    {
        const PassState inside(m_context);
        // The second Begin asked for point filtering and the depth buffer; the linear sampler and
        // the disabled depth test show that neither request was taken.
        EXPECT_EQ(inside.sampler, Shader().m_smpLinear);
        EXPECT_EQ(inside.depth, Shader().m_dsZDisable);
    }
    Shader().End();
    EXPECT_FALSE(Shader().m_isBegin);
    custom.ExpectBound();
    Shader().End();   // nothing open: nothing happens
    // The saved pointers are null once a pass has closed, so a second End that restored anyway
    // would replace the custom depth state.
    const PassState again(m_context);
    EXPECT_EQ(again.depth, custom.depth);
}

TEST_F(SpriteShaderGL, BeginBuildsTheProjectionFromTheViewport)
{
    // Half the usual size, so a projection built from fixed dimensions or kept from an earlier
    // pass would fail. With 640 wide the x scale is 2 / 640, which takes x = 320 to 1 in clip
    // space.
    D3D11_VIEWPORT half = {0, 0, 640, 360, 0, 1};
    m_context->RSSetViewports(1, &half);
    Shader().Begin(false, true);
    EXPECT_FLOAT_EQ(Shader().m_mProj2D._11, 2.0f / 640);
    EXPECT_FLOAT_EQ(Shader().m_mProj2D._22, 2.0f / 360);
    EXPECT_TRUE(Shader().m_cbProjection.m_work.g_mProj == Shader().m_mProj2D);
    // A clean flag together with the equal matrix shows that Begin already uploaded the
    // projection, not merely stored it.
    EXPECT_FALSE(Shader().m_cbProjection.m_isDirty);
    Shader().End();
    // SetUp does not set the viewport, so it is put back here for the tests that follow.
    D3D11_VIEWPORT full = {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight), 0, 1};
    m_context->RSSetViewports(1, &full);
}

TEST_F(SpriteShaderGL, DrawInsideAPassUploadsOnlyWhatChanged)
{
    TzTexture white;
    ASSERT_TRUE(SolidTexture(white, 255, 255, 255, 255));
    D3D11_GL_STATS before = {}, after = {};
    Shader().Begin(false, true);
    const XMFLOAT4 colour(1, 1, 1, 1);
    // This first draw uploads the freshly reset record, so the counts below cover only the changes
    // made after it.
    Shader().DrawTex(&white, 0, 0, 10, 10, nullptr, &colour, Vector2(0.5f, 0.5f));

    // A new transform: the record and the four vertices, one draw.
    D3D11GetGLStats(m_context, &before);
    Shader().m_cbSprite.m_work.g_mTransform = Matrix::CreateTranslation(50, 0, 0);
    Shader().m_cbSprite.m_isDirty = true;
    Shader().DrawTex(&white, 0, 0, 10, 10, nullptr, nullptr, Vector2(0.5f, 0.5f));
    D3D11GetGLStats(m_context, &after);
    EXPECT_EQ(after.DrawCalls - before.DrawCalls, 1u);
    EXPECT_EQ(after.BufferUploads - before.BufferUploads, 2u);

    // Nothing changed in the record: only the vertices.
    before = after;
    // The position travels in the vertices, so moving an image costs a vertex upload even when the
    // record is unchanged.
    Shader().DrawTex(&white, 100, 0, 10, 10, nullptr, nullptr, Vector2(0.5f, 0.5f));
    D3D11GetGLStats(m_context, &after);
    EXPECT_EQ(after.DrawCalls - before.DrawCalls, 1u);
    EXPECT_EQ(after.BufferUploads - before.BufferUploads, 1u);
    Shader().End();
    // The translation of 50 moves the first measured quad to column 640 + 50 = 690, and the
    // second, at x = 100, to 640 + 150 = 790.
    EXPECT_EQ(Pixel(690, 360).r, 255);
    EXPECT_EQ(Pixel(790, 360).r, 255);   // the transform stays until it is written again
}

TEST_F(SpriteShaderGL, SpriteBatchNeedsAContextAndIsRemadeByInit)
{
    // The null context is refused in the constructor, so no half-made batch exists.
    EXPECT_THROW(SpriteBatch batch(nullptr), std::invalid_argument);
    SpriteBatch other(m_context);   // a second batch on the same device shares its resources
    EXPECT_EQ(other.GetDeviceContext(), m_context);

    // This pointer is good only until Init below, which releases the batch. It is not compared
    // with the new one, since a new object may get the same address.
    SpriteBatch* first = Shader().m_pSpriteBatch;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDeviceContext(), m_context);
    // The shader belongs to the singleton, so Init must leave it complete again for the tests that
    // run afterwards.
    ASSERT_TRUE(Shader().Init());   // Init on a used shader releases first
    EXPECT_NE(Shader().m_pSpriteBatch, nullptr);
    EXPECT_NE(Shader().m_pVS, nullptr);
}

}  // namespace
