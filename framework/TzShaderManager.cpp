// The shader manager: creates the three shaders and the shared camera and light records.
#include "TzShaderManager.h"

#include "TzDirect3D.h"
#include "TzTexture.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

TzShaderManager& TzShaderManager::GetInstance()
{
    static TzShaderManager s_instance;
    return s_instance;
}

void TzShaderManager::Init()
{
    // A shader that fails stays empty; its draws then show nothing and the program runs on.
    m_standardShader.Init();
    m_effectShader.Init();
    m_spriteShader.Init();

    TzDirect3D& d3d = TzDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.m_pDeviceContext;

    m_cbCamera.Create();
    if (context) {
        ID3D11Buffer* camera = m_cbCamera.m_buffer.m_pBuffer;
        context->VSSetConstantBuffers(kCameraSlot, 1, &camera);
        context->PSSetConstantBuffers(kCameraSlot, 1, &camera);
    }

    // A camera at (0, 0, -5) looking along +z.
    cbCamera& camera = m_cbCamera.m_work;
    camera.g_mV = Matrix(XMMatrixInverse(nullptr, XMMatrixTranslation(0.0f, 0.0f, -5.0f)));
    m_cbCamera.m_isDirty = true;

    float aspect = 1.0f;
    if (d3d.m_backBuffer && d3d.m_backBuffer->m_desc.Height != 0)
        aspect = static_cast<float>(d3d.m_backBuffer->m_desc.Width) / static_cast<float>(d3d.m_backBuffer->m_desc.Height);
    camera.g_mP = Matrix(XMMatrixPerspectiveFovLH(XMConvertToRadians(60.0f), aspect, 0.01f, 1000.0f));
    m_cbCamera.m_isDirty = true;

    m_cbLight.Create();
    if (context) {
        ID3D11Buffer* light = m_cbLight.m_buffer.m_pBuffer;
        context->VSSetConstantBuffers(kLightSlot, 1, &light);
        context->PSSetConstantBuffers(kLightSlot, 1, &light);
    }
}

void TzShaderManager::Release()
{
    m_standardShader.Release();
    m_effectShader.Release();
    m_spriteShader.Release();
    m_cbCamera.Release();
    m_cbLight.Release();
}
