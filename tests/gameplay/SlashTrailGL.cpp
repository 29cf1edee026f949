// The slash trail drawn through the effect shader on the real device with additive blending:
// a strip of two vertices per recorded matrix, read back from the screen and from its buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ShaderGLSuite.h"
#include "SlashTrail.h"
#include "TzEffectShader.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

// World x in -10..10 and y in -1..11 fill the viewport.
constexpr float kLeft = -10.0f;
constexpr float kRight = 10.0f;
constexpr float kBottom = -1.0f;
constexpr float kTop = 11.0f;

// World x maps linearly onto 1280 columns: x 0 gives column 640 and x -7.5 gives 160.
int PixelX(float x) { return static_cast<int>((x - kLeft) / (kRight - kLeft) * 1280.0f); }
int PixelY(float y) { return static_cast<int>((kTop - y) / (kTop - kBottom) * 720.0f); }

// Slot k puts the blade's band at height k + 1, from x -7 to 7: the rows of the strip stack up
// and the origin, where the zeroed vertices lie, stays below them.
Matrix Slot(int k) { return Matrix::CreateTranslation(8.0f, static_cast<float>(k + 1), 0.5f); }

// One blend state serves all the tests here; the camera and the cleared targets are set afresh
// before each one.
class SlashTrailGL : public ShaderGLSuite {
protected:
    static void SetUpTestSuite()
    {
        // The base suite is set up before the blend state is created, and torn down only after it
        // has been released.
        ShaderGLSuite::SetUpTestSuite();
        s_additive = TzDirect3D::GetInstance().CreateBlendState(2);
    }
    static void TearDownTestSuite()
    {
        SafeRelease(s_additive);
        ShaderGLSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws on a context
        // that isn't ready.
        ASSERT_TRUE(s_context->IsReady()) << s_context->Error();
        TzShaderManager& sm = TzShaderManager::GetInstance();
        // With an identity view and an orthographic projection, world x and y land on the screen
        // without perspective. The depth range is 0 to 1, and Slot's z of 0.5 lies in the middle
        // of it.
        sm.m_cbCamera.m_work.g_mV = Matrix::Identity;
        sm.m_cbCamera.m_work.g_mP = Matrix(XMMatrixOrthographicOffCenterLH(kLeft, kRight, kBottom, kTop, 0.0f, 1.0f));
        // The matrices are assigned straight into m_work, so the dirty flag is raised by hand
        // before Write.
        sm.m_cbCamera.m_isDirty = true;
        sm.m_cbCamera.Write();
        const float black[4] = {0, 0, 0, 1};
        ClearTargets(black);
    }

    // Binds the effect shader and the additive state first, then lets the trail issue its own
    // draw.
    void Draw(SlashTrail& trail)
    {
        TzShaderManager::GetInstance().m_effectShader.SetToDevice();
        const float factor[4] = {0, 0, 0, 0};
        m_context->OMSetBlendState(s_additive, factor, 0xFFFFFFFF);
        trail.Draw();
    }

    bool IsBlack(int x, int y) const
    {
        const Rgba8 p = Pixel(x, y);
        return p.r == 0 && p.g == 0 && p.b == 0;
    }

    // Copies the whole vertex buffer back, unused slots included, so the result has 20 entries
    // however many matrices were recorded.
    std::vector<TzEffectShader::Vertex> Vertices(const SlashTrail& trail) const
    {
        const std::vector<BYTE> bytes = ReadBuffer(trail.m_vertexBuffer.m_pBuffer);
        std::vector<TzEffectShader::Vertex> vertices(bytes.size() / sizeof(TzEffectShader::Vertex));
        std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(TzEffectShader::Vertex));
        return vertices;
    }

    inline static ID3D11BlendState* s_additive = nullptr;
};

// A strip needs three vertices for its first triangle, so the two from a single matrix leave the
// screen black.
TEST_F(SlashTrailGL, OneRecordedMatrixIsTwoVerticesAndDrawsNothing)
{
    SlashTrail trail;
    ASSERT_NE(trail.m_vertexBuffer.m_pBuffer, nullptr);
    // Ten slots of two vertices at 36 bytes each make 720.
    EXPECT_EQ(trail.m_vertexBuffer.m_bufSize, 720u);
    trail.Update(Slot(0), true);
    Draw(trail);
    const std::vector<BYTE> pixels = s_context->ReadPixels(0, 0, 1280, 720);
    size_t lit = 0;
    // Four bytes per pixel. The fourth, alpha, is left out because the clear colour already sets
    // it to 1.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        lit += pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0;
    }
    EXPECT_EQ(lit, 0u);
}

// Twenty strip vertices give 18 triangles, two for each of the nine bands between neighbouring
// rows.
TEST_F(SlashTrailGL, TenRecordedMatricesDrawEighteenTrianglesInCyan)
{
    SlashTrail trail;
    for (int k = 0; k < 10; ++k) {
        trail.Update(Slot(k), true);
    }
    Draw(trail);
    // Every one of the nine bands between the ten rows is filled, across the blade's 14 units.
    for (int band = 0; band < 9; ++band) {
        const int y = PixelY(band + 1.5f);
        for (float x : {-6.5f, 0.0f, 6.5f}) {
            const Rgba8 p = Pixel(PixelX(x), y);
            // At alpha 1 over black the pixel is the vertex colour itself: 0.1, 0.8 and 1.0 times
            // 255 give 25.5, 204 and 255.
            EXPECT_NEAR(p.r, 26, 2) << "band " << band << " x " << x;
            EXPECT_NEAR(p.g, 204, 2) << "band " << band << " x " << x;
            EXPECT_NEAR(p.b, 255, 1) << "band " << band << " x " << x;
        }
        // The blade ends at x -7 and 7, so these samples lie half a unit outside it, as the lit
        // ones lie half a unit inside.
        EXPECT_TRUE(IsBlack(PixelX(-7.5f), y)) << "band " << band;
        EXPECT_TRUE(IsBlack(PixelX(7.5f), y)) << "band " << band;
    }
    // Nothing above the last row, and no triangle reaching down to the zeroed vertices.
    EXPECT_TRUE(IsBlack(PixelX(0.0f), PixelY(10.5f)));
    EXPECT_TRUE(IsBlack(PixelX(0.0f), PixelY(0.5f)));
}

// The rows sit at heights 1 to 9, so the band centred on 8.5 is the last one filled and 9.5 stays
// black.
TEST_F(SlashTrailGL, NineRecordedMatricesStopAtTheNinthRow)
{
    SlashTrail trail;
    for (int k = 0; k < 9; ++k) {
        trail.Update(Slot(k), true);
    }
    Draw(trail);
    EXPECT_FALSE(IsBlack(PixelX(0.0f), PixelY(8.5f)));
    EXPECT_TRUE(IsBlack(PixelX(0.0f), PixelY(9.5f)));
    EXPECT_TRUE(IsBlack(PixelX(0.0f), PixelY(0.5f)));
}

TEST_F(SlashTrailGL, FadingRewritesTheStripAtTheNewAlphaUntilTheClearLeavesItAlone)
{
    SlashTrail trail;
    for (int k = 0; k < 10; ++k) {
        trail.Update(Slot(k), true);
    }
    // A false second argument records nothing; it only takes one fade step, from 1 to 0.975.
    trail.Update(Slot(99), false);
    Draw(trail);
    // Additive with source alpha: the colour itself is scaled by 0.975.
    const Rgba8 p = Pixel(PixelX(0.0f), PixelY(5.5f));
    // 0.8 * 0.975 * 255 is about 199 for green, and 0.975 * 255 about 249 for blue.
    EXPECT_NEAR(p.g, 199, 2);
    EXPECT_NEAR(p.b, 249, 2);
    std::vector<TzEffectShader::Vertex> vertices = Vertices(trail);
    ASSERT_EQ(vertices.size(), 20u);
    for (const TzEffectShader::Vertex& v : vertices) {
        EXPECT_FLOAT_EQ(v.Color.w, 0.975f);
    }

    for (int frame = 2; frame <= 40; ++frame) {
        trail.Update(Slot(99), false);
    }
    // Kept aside because the next update sets m_alpha to 0, while the buffer should go on holding
    // this value.
    const float sliver = trail.m_alpha;
    EXPECT_EQ(Vertices(trail)[0].Color.w, sliver);
    // The 41st frame clears the count without touching the buffer.
    trail.Update(Slot(99), false);
    EXPECT_EQ(trail.m_count, 0);
    EXPECT_EQ(Vertices(trail)[0].Color.w, sliver);

    // The strip drawn earlier is still on the target, so it is wiped before looking at what the
    // cleared trail draws.
    const float black[4] = {0, 0, 0, 1};
    ClearTargets(black);
    Draw(trail);
    EXPECT_TRUE(IsBlack(PixelX(0.0f), PixelY(5.5f)));
}

// The blade runs from local x -15 to -1. Each matrix places both ends in world space, the -15 end
// in the even vertex and the -1 end in the odd one.
TEST_F(SlashTrailGL, VerticesLieOnTheBladeInWorldSpaceDividedByWAndTheRestAreZero)
{
    SlashTrail trail;
    Matrix turned = Matrix::CreateRotationY(0.5f) * Matrix::CreateTranslation(1, 2, 3);
    Matrix projective = Matrix::CreateTranslation(2, 4, 6);
    // A bottom-right element of 2 gives transformed points a w of 2, so a missing division would
    // double the coordinates.
    projective._44 = 2.0f;
    trail.Update(turned, true);
    trail.Update(projective, true);
    trail.Update(Slot(0), true);
    const std::vector<TzEffectShader::Vertex> v = Vertices(trail);
    ASSERT_EQ(v.size(), 20u);
    auto expectAt = [](const TzEffectShader::Vertex& vertex, const Vector3& at) {
        EXPECT_NEAR(vertex.Pos.x, at.x, 1e-4f);
        EXPECT_NEAR(vertex.Pos.y, at.y, 1e-4f);
        EXPECT_NEAR(vertex.Pos.z, at.z, 1e-4f);
    };
    expectAt(v[0], Vector3::Transform(Vector3(-15, 0, 0), turned));
    expectAt(v[1], Vector3::Transform(Vector3(-1, 0, 0), turned));
    // (-15, 0, 0, 1) times the matrix is (-13, 4, 6, 2).
    expectAt(v[2], Vector3(-6.5f, 2, 3));
    // The other end, (-1, 0, 0, 1), becomes (1, 4, 6, 2), which divides to (0.5, 2, 3).
    expectAt(v[3], Vector3(0.5f, 2, 3));
    for (int k = 0; k < 3; ++k) {
        // U is the slot number over the capacity of ten, not over the three recorded: slot 2 has
        // 0.2.
        EXPECT_FLOAT_EQ(v[2 * k].UV.x, k / 10.0f);
        EXPECT_EQ(v[2 * k].UV.y, 0.0f);
        EXPECT_EQ(v[2 * k + 1].UV.y, 1.0f);
        EXPECT_FLOAT_EQ(v[2 * k].Color.x, 0.1f);
        EXPECT_FLOAT_EQ(v[2 * k].Color.y, 0.8f);
        EXPECT_FLOAT_EQ(v[2 * k].Color.z, 1.0f);
    }
    // Three matrices fill vertices 0 to 5, so 6 is the first one not written.
    for (size_t i = 6; i < v.size(); ++i) {
        // Position, colour and UV are 3 + 4 + 2 floats, read here as one run of nine.
        const float* f = &v[i].Pos.x;
        for (int c = 0; c < 9; ++c) {
            EXPECT_EQ(f[c], 0.0f) << "vertex " << i;
        }
    }
}

}  // namespace
