// The fixed frame of every scene.
#include "Scene.h"

#include "TzDirect3D.h"
#include "TzShaderManager.h"

void Scene::Frame()
{
    Update();

    // The camera record is the camera's to upload; the light record is uploaded here, when dirty.
    TzShaderManager::GetInstance().m_cbLight.Write();

    TzDirect3D& d3d = TzDirect3D::GetInstance();
    if (d3d.m_pDeviceContext != nullptr)
    {
        const FLOAT clearColor[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, clearColor);
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    }

    SetCamera();
    Draw();
}
