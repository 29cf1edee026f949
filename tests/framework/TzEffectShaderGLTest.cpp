// The effect shader through real OpenGL: texel times vertex colour, the alpha test at its
// threshold, texture-coordinate tiling and offset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ShaderGLSuite.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

// Pixel expectations below are worked out from this size, but the probe at (640, 360), the centre
// of the target, is written out and would not move with it.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The texel formulas fit a byte only up to index 3, giving red 220 and green 240; an index of 4
// would give 280 and 310 and wrap.
constexpr int kTexSize = 4;

// Texel (i, j) of the 4 x 4 test texture: column in red, row in green.
uint8_t TexelRed(int column) { return static_cast<uint8_t>(40 + 60 * column); }
// Rows give 30, 100, 170, 240 and columns 40, 100, 160, 220, so a neighbouring texel differs by at
// least 60 and can't pass as rounding.
uint8_t TexelGreen(int row) { return static_cast<uint8_t>(30 + 70 * row); }

// Fixture for tests that share one shader singleton and one device context. SetUp puts back the
// matrices and per-object constants and clears the targets, and tests with a table call it again
// for each case. Its body sets no blend, depth or sampler state, so a test binds what it depends
// on.
class EffectShaderGL : public ShaderGLSuite {
protected:
    static void SetUpTestSuite()
    {
        ShaderGLSuite::SetUpTestSuite();
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        s_additive = d3d.CreateBlendState(2);
        s_point = d3d.CreateSamplerState(0, 0, 0, false);
    }
    static void TearDownTestSuite()
    {
        // Each create call handed over a reference that is given back here, before the base class
        // tears down its own part.
        s_additive->Release();
        s_point->Release();
        ShaderGLSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        TzShaderManager& sm = TzShaderManager::GetInstance();
        TzEffectShader& shader = sm.m_effectShader;
        // A failed assert leaves only SetUp. When googletest made the call, it then skips the test
        // body; when a test called SetUp itself, the test goes on.
        ASSERT_NE(shader.m_pVS, nullptr);
        ASSERT_NE(shader.m_pPS, nullptr);
        ASSERT_NE(shader.m_pInputLayout, nullptr);
        ASSERT_NE(shader.m_pInputLayoutMesh, nullptr);
        // World x and y in -1..1 fill the viewport.
        sm.m_cbCamera.m_work.g_mV = Matrix::Identity;
        // A 2 by 2 view volume with depth 0 to 1 leaves x, y and z as they are, so a vertex at z
        // 0.25 lands at depth 0.25.
        sm.m_cbCamera.m_work.g_mP = Matrix(XMMatrixOrthographicLH(2.0f, 2.0f, 0.0f, 1.0f));
        // Assigning to m_work does not raise the flag, so each change to it is followed by raising
        // the flag by hand before Write.
        sm.m_cbCamera.m_isDirty = true;
        sm.m_cbCamera.Write();
        // Only the CPU copy is reset here. The draw helpers call Write, so a test can still change
        // the threshold, tiling or world matrix between SetUp and the draw.
        shader.m_cbPerObject.m_work = cbPerObject{};
        shader.m_cbPerObject.m_isDirty = true;

        // In 8 bits this is about 25.5, 51 and 76.5, the values IsBackground looks for.
        const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
        ClearTargets(clear);
    }

    // A full-viewport quad, uv (0, 0) at the upper left, drawn as a strip of Vertex.
    void DrawQuad(const TzTexture& texture, const XMFLOAT4& colour)
    {
        TzShaderManager& sm = TzShaderManager::GetInstance();
        TzEffectShader& shader = sm.m_effectShader;
        // SetToDevice leaves the alpha-tested program bound, and this helper never calls
        // ChoosePixelProgram, so its quads always go through the alpha test.
        shader.SetToDevice();
        shader.m_cbPerObject.Write();
        ID3D11ShaderResourceView* view = texture.m_srv;
        m_context->PSSetShaderResources(0, 1, &view);
        // Strip order is lower left, upper left, lower right, upper right: two triangles sharing
        // the diagonal, the first one clockwise on screen. Texture v grows downwards while y grows
        // upwards, so y = 1 goes with v = 0.
        const TzEffectShader::Vertex quad[4] = {
            {XMFLOAT3(-1, -1, 0.5f), XMFLOAT2(0, 1), colour},
            {XMFLOAT3(-1, 1, 0.5f), XMFLOAT2(0, 0), colour},
            {XMFLOAT3(1, -1, 0.5f), XMFLOAT2(1, 1), colour},
            {XMFLOAT3(1, 1, 0.5f), XMFLOAT2(1, 0), colour},
        };
        TzDirect3D::GetInstance().DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, quad, sizeof(TzEffectShader::Vertex));
    }

    // A full-viewport quad of the white texture at depth z, through the program the shader
    // chooses for content that may have zero alpha.
    void DrawChosenQuad(const XMFLOAT4& colour, float z)
    {
        TzEffectShader& shader = TzShaderManager::GetInstance().m_effectShader;
        shader.SetToDevice();
        shader.m_cbPerObject.Write();
        ID3D11ShaderResourceView* view = TzDirect3D::GetInstance().m_texWhite->m_srv;
        m_context->PSSetShaderResources(0, 1, &view);
        // The choice comes last because it depends on what is already in place: the threshold, the
        // blend and depth states, the texture and the sampler. Calling SetToDevice after it would
        // bring back the alpha-tested program.
        shader.ChoosePixelProgram(false);
        const TzEffectShader::Vertex quad[4] = {
            {XMFLOAT3(-1, -1, z), XMFLOAT2(0, 1), colour},
            {XMFLOAT3(-1, 1, z), XMFLOAT2(0, 0), colour},
            {XMFLOAT3(1, -1, z), XMFLOAT2(1, 1), colour},
            {XMFLOAT3(1, 1, z), XMFLOAT2(1, 0), colour},
        };
        TzDirect3D::GetInstance().DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, quad, sizeof(TzEffectShader::Vertex));
    }

    // Alpha is not compared. The tolerance of 1 is needed because 0.1 * 255 is 25.5, which may be
    // stored as 25 or 26. A test that expects a drawn quad needs a colour further than that from
    // the clear colour.
    bool IsBackground(int x, int y) const
    {
        const Rgba8 p = Pixel(x, y);
        // The clear colour (0.1, 0.2, 0.3) within the rounding of the target.
        return std::abs(p.r - 26) <= 1 && std::abs(p.g - 51) <= 1 && std::abs(p.b - 77) <= 1;
    }

    // Shared by the whole suite and owned by it: tests bind these two but don't release them.
    static ID3D11BlendState* s_additive;
    static ID3D11SamplerState* s_point;
};

ID3D11BlendState* EffectShaderGL::s_additive = nullptr;
ID3D11SamplerState* EffectShaderGL::s_point = nullptr;

TEST_F(EffectShaderGL, TexelTimesVertexColour)
{
    const uint8_t texel[4] = {200, 100, 50, 255};
    D3D11_SUBRESOURCE_DATA data = {texel, 4, 0};
    TzTexture texture;
    ASSERT_TRUE(texture.Create(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    // Texel times colour: 200 * 0.5 = 100, 100 * 1.0 = 100, 50 * 0.8 = 40 and 255 * 0.6 = 153. The
    // values hold only when the quad is written unblended, and one texel makes the result
    // independent of uv.
    DrawQuad(texture, XMFLOAT4(0.5f, 1.0f, 0.8f, 0.6f));
    const Rgba8 p = Pixel(640, 360);
    EXPECT_NEAR(p.r, 100, 1);
    EXPECT_NEAR(p.g, 100, 1);
    EXPECT_NEAR(p.b, 40, 1);
    EXPECT_NEAR(p.a, 153, 1);
}

TEST_F(EffectShaderGL, AlphaTestDiscardsAtOrBelowTheThreshold)
{
    TzTexture& white = *TzDirect3D::GetInstance().m_texWhite;
    struct Case {
        const char* name;
        float threshold;
        // The white texel has alpha 1, so the vertex alpha reaches the test unchanged; 0.5 is
        // exact in binary, which makes the third case a true equality.
        float alpha;
        bool additive;
        bool drawn;
    } cases[] = {
        {"alpha 0 is invisible even when added", 0.0f, 0.0f, true, false},
        {"alpha 0.001 passes the default threshold", 0.0f, 0.001f, false, true},
        {"equal to the threshold is discarded", 0.5f, 0.5f, false, false},
        {"above the threshold is drawn", 0.5f, 0.51f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the quad of the case before, which a discarded quad would otherwise leave
        // showing. It also resets the constants, so the threshold has to be set after it.
        SetUp();
        TzEffectShader& shader = TzShaderManager::GetInstance().m_effectShader;
        shader.m_cbPerObject.m_work.g_AlphaTestThreshold = c.threshold;
        shader.m_cbPerObject.m_isDirty = true;
        m_context->OMSetBlendState(c.additive ? s_additive : s_opaque, nullptr, 0xFFFFFFFF);
        DrawQuad(white, XMFLOAT4(1.0f, 0.9f, 0.8f, c.alpha));
        if (c.drawn) {
            const Rgba8 p = Pixel(640, 360);
            // The drawn cases all use the opaque state, so even alpha 0.001 writes the full
            // colour: 0.9 * 255 = 229.5, hence 230 within 1, and 0.8 * 255 = 204.
            EXPECT_EQ(p.r, 255);
            EXPECT_NEAR(p.g, 230, 1);
            EXPECT_NEAR(p.b, 204, 1);
        } else {
            EXPECT_TRUE(IsBackground(640, 360));
            EXPECT_TRUE(IsBackground(10, 10));
        }
    }
}

// The program without the alpha test is chosen only where the test cannot change a pixel: a
// threshold of 0 or less, and content whose alpha is above 0 or states under which a fragment of
// alpha 0 or less changes nothing (no depth writes, a blend that keeps the destination).
TEST_F(EffectShaderGL, TheAlphaTestIsLeftOutOnlyWhereItCannotChangeAPixel)
{
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    TzEffectShader& shader = TzShaderManager::GetInstance().m_effectShader;
    ID3D11BlendState* alphaBlend = d3d.CreateBlendState(1);
    ID3D11DepthStencilState* write = d3d.CreateDepthStencilState(true, true);
    ID3D11DepthStencilState* noWrite = d3d.CreateDepthStencilState(true, false);
    ASSERT_TRUE(alphaBlend && write && noWrite);
    struct Case {
        const char* name;
        float threshold;
        ID3D11BlendState* blend;
        ID3D11DepthStencilState* depth;
        // What the caller promises ChoosePixelProgram about the content; true means that no
        // fragment has an alpha of 0 or less.
        bool isAlphaPositive;
        bool isTestLeftOut;
    } cases[] = {
        {"added, no depth writes", 0.0f, s_additive, noWrite, false, true},
        {"blended, no depth writes", 0.0f, alphaBlend, noWrite, false, true},
        {"blended, depth written: a zero alpha would write depth", 0.0f, alphaBlend, write, false, false},
        {"blended, depth written, positive content", 0.0f, alphaBlend, write, true, true},
        {"opaque: a zero alpha would be written", 0.0f, s_opaque, noWrite, false, false},
        {"a threshold above 0 takes some positive alphas", 0.5f, s_additive, noWrite, true, false},
    };
    // The negative alpha covers content below zero as well, which a test for exactly 0 would miss.
    const XMFLOAT4 colours[2] = {XMFLOAT4(1.0f, 0.0f, 0.0f, 0.0f), XMFLOAT4(1.0f, 0.0f, 0.0f, -0.25f)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        shader.m_cbPerObject.m_work.g_AlphaTestThreshold = c.threshold;
        shader.m_cbPerObject.m_isDirty = true;
        m_context->OMSetBlendState(c.blend, nullptr, 0xFFFFFFFF);
        m_context->OMSetDepthStencilState(c.depth, 0);
        // The states, the threshold and the texture are set before the choice is made, since the
        // choice is judged on them.
        shader.SetToDevice();
        ID3D11ShaderResourceView* white = d3d.m_texWhite->m_srv;
        m_context->PSSetShaderResources(0, 1, &white);
        shader.ChoosePixelProgram(c.isAlphaPositive);
        ID3D11PixelShader* bound = nullptr;
        m_context->PSGetShader(&bound, nullptr, nullptr);
        // With the white texture bound, a program without the test fetches no texel either.
        EXPECT_EQ(bound, c.isTestLeftOut ? shader.m_pPSUntextured : shader.m_pPS);
        // PSGetShader adds a reference to the program it returns, so each case has to give it
        // back.
        SafeRelease(bound);
        // The quads below have alpha 0 and less, which would break the promise of positive
        // content.
        if (c.isAlphaPositive) {
            continue;
        }
        // Quads of alpha 0 and below, in front: whichever program drew them, nothing shows, and a
        // quad behind them is still drawn.
        for (const XMFLOAT4& colour : colours) {
            DrawChosenQuad(colour, 0.25f);
        }
        EXPECT_TRUE(IsBackground(640, 360));
        m_context->OMSetBlendState(s_opaque, nullptr, 0xFFFFFFFF);
        // The green quad lies behind the ones at 0.25. Had one of those written depth, this one
        // would fail the depth test and green would stay at the background's 51 instead of 255.
        DrawChosenQuad(XMFLOAT4(0.0f, 1.0f, 0.0f, 1.0f), 0.5f);
        const Rgba8 p = Pixel(640, 360);
        EXPECT_EQ(p.g, 255) << "hidden by a quad nothing was drawn of";
    }
    // Leaves a depth-writing state bound for the tests that follow. The context holds its own
    // reference to what is bound, so releasing ours afterwards does not destroy it.
    m_context->OMSetDepthStencilState(write, 0);
    alphaBlend->Release();
    write->Release();
    noWrite->Release();
}

TEST_F(EffectShaderGL, TheTextureFetchIsLeftOutOnlyForTheWhiteTextureAndGivesTheSamePixels)
{
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    TzEffectShader& shader = TzShaderManager::GetInstance().m_effectShader;
    // Another texture of one white texel: the same texel, but not known to be the white one.
    const unsigned char texel[4] = {255, 255, 255, 255};
    D3D11_SUBRESOURCE_DATA data = {texel, 4, 0};
    TzTexture otherWhite;
    ASSERT_TRUE(otherWhite.Create(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    // A border sampler returns its border colour outside 0..1, not the texel.
    D3D11_SAMPLER_DESC borderDesc = {};
    borderDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    borderDesc.AddressU = borderDesc.AddressV = borderDesc.AddressW = D3D11_TEXTURE_ADDRESS_BORDER;
    // Zero is not a valid comparison function, so the zeroed description needs this field set even
    // though nothing is compared. The border colour stays zero, which differs from the white
    // texel.
    borderDesc.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    ID3D11SamplerState* border = nullptr;
    ASSERT_TRUE(SUCCEEDED(d3d.GetDevice()->CreateSamplerState(&borderDesc, &border)));
    struct Case {
        const char* name;
        const TzTexture* texture;
        // Null empties the slot, and D3D11 then samples with its default state, which clamps;
        // every uv still reads the one white texel, so leaving out the fetch is right there too.
        ID3D11SamplerState* sampler;
        bool isFetchLeftOut;
    } cases[] = {
        {"the white texture, a point sampler", d3d.m_texWhite.get(), s_point, true},
        {"the white texture, the default sampler", d3d.m_texWhite.get(), nullptr, true},
        {"the white texture, a border sampler", d3d.m_texWhite.get(), border, false},
        {"another white texel", &otherWhite, s_point, false},
    };
    // Over the blended clear colour, in 8 bits: the chosen program's pixels are the alpha-tested
    // program's, to the byte.
    ID3D11BlendState* alphaBlend = d3d.CreateBlendState(1);
    ASSERT_NE(alphaBlend, nullptr);
    const XMFLOAT4 colour(0.37f, 0.61f, 0.13f, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 0 is the alpha-tested program's pixel, the reference; entry 1 is the chosen
        // program's.
        Rgba8 pixels[2] = {};
        for (int pass = 0; pass < 2; ++pass) {
            SetUp();
            m_context->OMSetBlendState(alphaBlend, nullptr, 0xFFFFFFFF);
            m_context->PSSetSamplers(0, 1, &c.sampler);
            // Also undoes the choice made in the second pass of the case before, so pass 0 really
            // runs the alpha-tested program.
            shader.SetToDevice();
            ID3D11ShaderResourceView* view = c.texture->m_srv;
            m_context->PSSetShaderResources(0, 1, &view);
            if (pass == 1) {
                // The threshold is 0 and the alpha 0.5, so the alpha test can go in every case and
                // only the fetch is in question: the result is the untextured program or the one
                // that merely lacks the test.
                shader.ChoosePixelProgram(true);
                ID3D11PixelShader* bound = nullptr;
                m_context->PSGetShader(&bound, nullptr, nullptr);
                EXPECT_EQ(bound, c.isFetchLeftOut ? shader.m_pPSUntextured : shader.m_pPSNoAlphaTest);
                SafeRelease(bound);
            }
            shader.m_cbPerObject.Write();
            const TzEffectShader::Vertex quad[4] = {
                {XMFLOAT3(-1, -1, 0.5f), XMFLOAT2(0, 1), colour},
                {XMFLOAT3(-1, 1, 0.5f), XMFLOAT2(0, 0), colour},
                {XMFLOAT3(1, -1, 0.5f), XMFLOAT2(1, 1), colour},
                {XMFLOAT3(1, 1, 0.5f), XMFLOAT2(1, 0), colour},
            };
            d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, quad, sizeof(TzEffectShader::Vertex));
            pixels[pass] = Pixel(640, 360);
        }
        EXPECT_EQ(pixels[1].r, pixels[0].r);
        EXPECT_EQ(pixels[1].g, pixels[0].g);
        EXPECT_EQ(pixels[1].b, pixels[0].b);
        EXPECT_EQ(pixels[1].a, pixels[0].a);
        // Without this, two passes that both drew nothing would compare equal and pass.
        EXPECT_FALSE(IsBackground(640, 360)) << "the quad was drawn";
    }
    // Takes the border sampler out of the slot before its last reference here is released.
    m_context->PSSetSamplers(0, 1, &s_point);
    alphaBlend->Release();
    border->Release();
}

TEST_F(EffectShaderGL, TilingAndOffsetScaleTheTextureCoordinate)
{
    std::vector<uint8_t> texels(kTexSize * kTexSize * 4);
    for (int row = 0; row < kTexSize; ++row)
        for (int col = 0; col < kTexSize; ++col) {
            // Four bytes a texel, row by row: row 1, column 2 starts at byte (1 * 4 + 2) * 4 = 24.
            // The same layout gives the row pitch of 16 below.
            uint8_t* t = &texels[(row * kTexSize + col) * 4];
            t[0] = TexelRed(col);
            t[1] = TexelGreen(row);
            t[2] = 0;
            t[3] = 255;
        }
    D3D11_SUBRESOURCE_DATA data = {texels.data(), kTexSize * 4, 0};
    TzTexture texture;
    ASSERT_TRUE(texture.Create(kTexSize, kTexSize, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));

    TzEffectShader& shader = TzShaderManager::GetInstance().m_effectShader;
    shader.m_cbPerObject.m_work.g_UVTiling = Vector2(2.0f, 2.0f);
    shader.m_cbPerObject.m_work.g_UVOffset = Vector2(0.5f, 0.0f);
    shader.m_cbPerObject.m_isDirty = true;
    // Point sampling returns one whole texel for each pixel, so the colours can be compared
    // exactly; filtering would mix neighbours.
    m_context->PSSetSamplers(0, 1, &s_point);
    DrawQuad(texture, XMFLOAT4(1, 1, 1, 1));

    // Sampled at uv * (2, 2) + (0.5, 0), wrapping: a vertex with uv (1, 1) samples (2.5, 2).
    int checked = 0;
    // Strides of 97 and 131 give 8 rows of 10 probes, spread over all the texture's repeats.
    for (int py = 13; py < kHeight; py += 97)
        for (int px = 7; px < kWidth; px += 131) {
            // The half moves to the pixel's centre, where it is sampled. Pixel (138, 13) gives u =
            // 0.716 and v = 0.0375, so fu = 2.87 and fv = 0.15: column 2, row 0, that is red 160
            // and green 30.
            const float u = (px + 0.5f) / kWidth * 2.0f + 0.5f;
            const float v = (py + 0.5f) / kHeight * 2.0f;
            const float fu = (u - std::floor(u)) * kTexSize;
            const float fv = (v - std::floor(v)) * kTexSize;
            if (std::fabs(fu - std::round(fu)) < 0.05f || std::fabs(fv - std::round(fv)) < 0.05f)
                continue;   // too close to a texel edge to tell
            const Rgba8 p = Pixel(px, py);
            SCOPED_TRACE(testing::Message() << "pixel " << px << "," << py);
            EXPECT_EQ(p.r, TexelRed(static_cast<int>(fu)));
            EXPECT_EQ(p.g, TexelGreen(static_cast<int>(fv)));
            ++checked;
        }
    // Guards against the edge check skipping so many of the 80 probes that the loop proves little.
    EXPECT_GT(checked, 40);

    // Just inside the lower-right corner: (2.5, 2) less a little, so column 1 of row 3.
    const Rgba8 corner = Pixel(kWidth - 1, kHeight - 1);
    // The last pixel gives fu = 1.997 and fv = 3.994, too near a texel edge for the loop's check,
    // so it is tested on its own: red 100, green 240.
    EXPECT_EQ(corner.r, TexelRed(1));
    EXPECT_EQ(corner.g, TexelGreen(3));

    // An empty slot keeps later tests from depending on the point sampler.
    ID3D11SamplerState* none = nullptr;
    m_context->PSSetSamplers(0, 1, &none);
}

TEST_F(EffectShaderGL, WorldViewProjectionPlaceTheQuad)
{
    // The start-up camera (at z = -5, 60 degrees, 16:9) and a world matrix that scales, then
    // moves: a point goes through world, then view, then projection, as row vectors.
    TzShaderManager& sm = TzShaderManager::GetInstance();
    TzEffectShader& shader = sm.m_effectShader;
    cbCamera& camera = sm.m_cbCamera.m_work;
    // The view matrix is the inverse of the camera's placement, so it adds 5 to z.
    camera.g_mV = Matrix(XMMatrixInverse(nullptr, XMMatrixTranslation(0.0f, 0.0f, -5.0f)));
    camera.g_mP = Matrix(XMMatrixPerspectiveFovLH(XMConvertToRadians(60.0f), 1280.0f / 720.0f, 0.01f, 1000.0f));
    sm.m_cbCamera.m_isDirty = true;
    // The camera has to be written here, as DrawQuad writes only the per-object constants.
    sm.m_cbCamera.Write();
    const Matrix world = Matrix::CreateScale(0.5f) * Matrix::CreateTranslation(1.5f, 0.8f, 2.0f);
    shader.m_cbPerObject.m_work.g_mW = world;
    shader.m_cbPerObject.m_isDirty = true;
    DrawQuad(*TzDirect3D::GetInstance().m_texWhite, XMFLOAT4(1, 1, 1, 1));

    // Where the CPU puts the corners (-1, -1, 0.5) and (1, 1, 0.5) of the quad.
    const Matrix wvp = world * camera.g_mV * camera.g_mP;
    // Vector3::Transform divides by w, and the y term is flipped because pixel rows count
    // downwards. Corner (-1, 1, 0.5) becomes (1, 1.3, 2.25) in the world and 7.25 deep in view, so
    // it lands near pixel (726, 248); corner (1, -1, 0.5) lands near (812, 334).
    auto pixelOf = [&](float x, float y) {
        const Vector3 ndc = Vector3::Transform(Vector3(x, y, 0.5f), wvp);
        return Vector2((ndc.x + 1.0f) * kWidth / 2.0f, (1.0f - ndc.y) * kHeight / 2.0f);
    };
    const Vector2 lo = pixelOf(-1, 1);   // upper left on screen
    const Vector2 hi = pixelOf(1, -1);
    // The quad must be well over 6 pixels across, or the probes 3 pixels inside opposite edges
    // would meet.
    ASSERT_GT(hi.x - lo.x, 40.0f);
    ASSERT_GT(hi.y - lo.y, 40.0f);
    const Vector2 centre = (lo + hi) * 0.5f;
    EXPECT_FALSE(IsBackground(static_cast<int>(centre.x), static_cast<int>(centre.y)));
    EXPECT_FALSE(IsBackground(static_cast<int>(lo.x) + 3, static_cast<int>(lo.y) + 3));
    EXPECT_FALSE(IsBackground(static_cast<int>(hi.x) - 3, static_cast<int>(hi.y) - 3));
    EXPECT_TRUE(IsBackground(static_cast<int>(lo.x) - 3, static_cast<int>(centre.y)));
    EXPECT_TRUE(IsBackground(static_cast<int>(hi.x) + 3, static_cast<int>(centre.y)));
    EXPECT_TRUE(IsBackground(static_cast<int>(centre.x), static_cast<int>(lo.y) - 3));
    EXPECT_TRUE(IsBackground(static_cast<int>(centre.x), static_cast<int>(hi.y) + 3));
    // The quad would cover the screen centre if the world matrix's move were lost.
    EXPECT_TRUE(IsBackground(640, 360));
}

TEST_F(EffectShaderGL, ReleaseKeepsTheWorldMatrixAndMarksItDirty)
{
    TzShaderManager& sm = TzShaderManager::GetInstance();
    TzEffectShader& shader = sm.m_effectShader;
    // Scaling after the move gives a translation of (6, 8, 10), so a matrix reset to its default
    // can't pass for this one.
    const Matrix world = Matrix::CreateTranslation(3, 4, 5) * Matrix::CreateScale(2);
    shader.m_cbPerObject.m_work.g_mW = world;
    shader.m_cbPerObject.m_isDirty = true;
    shader.m_cbPerObject.Write();
    // The flag is down before Release, so finding it up afterwards shows that Release raised it.
    EXPECT_FALSE(shader.m_cbPerObject.m_isDirty);

    shader.Release();
    EXPECT_EQ(shader.m_pVS, nullptr);
    EXPECT_EQ(shader.m_pPS, nullptr);
    EXPECT_EQ(shader.m_pInputLayout, nullptr);
    EXPECT_EQ(shader.m_pInputLayoutMesh, nullptr);
    EXPECT_EQ(shader.m_cbPerObject.m_buffer.m_pBuffer, nullptr);
    // With the flag up, the next Write fills the buffer that Init makes anew from the kept values.
    EXPECT_TRUE(shader.m_cbPerObject.m_isDirty);
    EXPECT_TRUE(shader.m_cbPerObject.m_work.g_mW == world);
    shader.Release();   // harmless twice

    // The shader belongs to a singleton, so it must be made again here or the asserts in SetUp
    // would fail for every later test.
    ASSERT_TRUE(shader.Init());
    EXPECT_NE(shader.m_cbPerObject.m_buffer.m_pBuffer, nullptr);
}

}  // namespace
