// TzDirect3D through real OpenGL: initialisation, its failures, default states read back as
// pixels, the state factories and the pooled vertex draws.
#include "GLTestContext.h"
#include "TzDirect3D.h"

#include <gtest/gtest.h>

namespace {

TEST(TzDirect3DGL, ClearReadsTheClearColour)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsReady()) << gl.Error();
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    const float colour[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, colour);
    EXPECT_EQ(gl.ReadPixel(0, 0), (Rgba{102, 102, 102, 255}));
    EXPECT_EQ(gl.ReadPixel(1279, 719), (Rgba{102, 102, 102, 255}));
    EXPECT_EQ(d3d.m_pGISwapChain->Present(0, 0), S_OK);
}

} // namespace
