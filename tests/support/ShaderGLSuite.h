// A test suite drawing with the shader manager: one window and device with the manager up for
// all its tests, and an opaque blend state.
#pragma once

#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"

class ShaderGLSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_context = new GLTestContext();
        TzShaderManager::GetInstance().Init();
        s_opaque = TzDirect3D::GetInstance().CreateBlendState(0);
    }
    static void TearDownTestSuite()
    {
        SafeRelease(s_opaque);
        TzShaderManager::GetInstance().Release();
        delete s_context;
        s_context = nullptr;
    }

    // Clears the back buffer to colour and the depth buffer to 1, and blends opaquely.
    void ClearTargets(const float colour[4])
    {
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        m_context = d3d.m_pDeviceContext;
        m_context->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, colour);
        m_context->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        m_context->OMSetBlendState(s_opaque, nullptr, 0xFFFFFFFF);
    }

    Rgba8 Pixel(int x, int y) const { return BackBufferPixel(x, y); }

    inline static GLTestContext* s_context = nullptr;
    inline static ID3D11BlendState* s_opaque = nullptr;
    ID3D11DeviceContext* m_context = nullptr;
};
