// A scene's frame on the real device: the clears come after the update and before the camera
// step and the draw, and the light record is uploaded only in a frame that marked it.
#include <gtest/gtest.h>

#include <vector>

#include "GLTestContext.h"
#include "Scene.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"

namespace {

// Leaves a red back buffer and a depth of 0 from the update, reads the colour in the camera step,
// and draws a depth-tested quad at z = 0.5 that only passes against the frame's own clear to 1.0.
class ClearWatchingScene : public Scene
{
public:
    explicit ClearWatchingScene(GLTestContext& context) : m_context(context) {}

    void Update() override
    {
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        const FLOAT red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, red);
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH, 0.0f, 0);
        m_updateColour = m_context.ReadPixel(10, 10);
    }

    void SetCamera() override { m_cameraColour = m_context.ReadPixel(10, 10); }

    void Draw() override
    {
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        ID3D11DeviceContext* context = d3d.m_pDeviceContext;
        TestProgram program;
        ASSERT_TRUE(MakeColourProgram(d3d.m_pDevice, program));
        const std::vector<ColourVertex> quad = FullScreenQuad(0.5f, 0.0f, 0.0f, 1.0f, 1.0f);
        ID3D11Buffer* buffer = MakeVertexBuffer(d3d.m_pDevice, quad.data(), static_cast<UINT>(quad.size() * sizeof(ColourVertex)));
        ID3D11RasterizerState* noCull = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
        ID3D11DepthStencilState* depthTest = d3d.CreateDepthStencilState(true, true);
        context->OMSetRenderTargets(1, &d3d.m_backBuffer->m_rtv, d3d.m_zBuffer->m_dsv);
        context->RSSetState(noCull);
        context->OMSetDepthStencilState(depthTest, 0);
        program.Bind(context);
        const UINT stride = sizeof(ColourVertex);
        const UINT offset = 0;
        context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        context->Draw(static_cast<UINT>(quad.size()), 0);
        m_drawColour = m_context.ReadPixel(10, 10);
        context->RSSetState(nullptr);
        context->OMSetDepthStencilState(nullptr, 0);
        SafeRelease(noCull);
        SafeRelease(depthTest);
        SafeRelease(buffer);
    }

    GLTestContext& m_context;
    Rgba m_updateColour {};
    Rgba m_cameraColour {};
    Rgba m_drawColour {};
};

class QuietScene : public Scene
{
};

class SceneFrameGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        TzShaderManager::GetInstance().Init();
    }
    void TearDown() override { TzShaderManager::GetInstance().Release(); }

    GLTestContext m_context;
};

TEST_F(SceneFrameGL, ClearsComeBetweenUpdateAndCamera)
{
    ClearWatchingScene scene(m_context);
    scene.Frame();
    EXPECT_EQ(scene.m_updateColour, (Rgba {255, 0, 0, 255}));
    // 0.4 grey.
    EXPECT_NEAR(scene.m_cameraColour[0], 102, 1);
    EXPECT_NEAR(scene.m_cameraColour[1], 102, 1);
    EXPECT_NEAR(scene.m_cameraColour[2], 102, 1);
    EXPECT_EQ(scene.m_cameraColour[3], 255);
    // The quad at depth 0.5 passed: the depth buffer was cleared to 1.0 after the update.
    EXPECT_EQ(scene.m_drawColour, (Rgba {0, 0, 255, 255}));

    // Without the frame's clears the same quad fails against the update's depth of 0.
    scene.Update();
    scene.Draw();
    EXPECT_EQ(scene.m_drawColour, (Rgba {255, 0, 0, 255}));
}

TEST_F(SceneFrameGL, LightRecordIsUploadedOnlyWhenMarked)
{
    ID3D11DeviceContext* context = m_context.Context();
    QuietScene scene;
    D3D11_GL_STATS before {};
    D3D11_GL_STATS after {};

    TzShaderManager::GetInstance().m_cbLight.Work().g_PL_Num = 0;
    D3D11GetGLStats(context, &before);
    scene.Frame();
    D3D11GetGLStats(context, &after);
    EXPECT_EQ(after.BufferUploads - before.BufferUploads, 1u);
    EXPECT_FALSE(TzShaderManager::GetInstance().m_cbLight.m_isDirty);

    D3D11GetGLStats(context, &before);
    scene.Frame();
    D3D11GetGLStats(context, &after);
    EXPECT_EQ(after.BufferUploads - before.BufferUploads, 0u);
}

}  // namespace
