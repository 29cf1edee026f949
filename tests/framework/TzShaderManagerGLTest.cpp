// The shader manager's records and lifecycle on a real device: defaults before Init, the
// default camera after it, the shared bindings at b7 and b8, and what Release keeps.
#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

// Sends a point on the view axis through the projection as a row vector and divides by w, which
// gives the value the depth buffer would hold for that distance.
float ClipDepth(const Matrix& projection, float viewZ)
{
    const Vector4 clip = Vector4::Transform(Vector4(0.0f, 0.0f, viewZ, 1.0f), projection);
    return clip.z / clip.w;
}

// Used both before Init and after Release, since the manager must be in the same state at both
// points. A record added to the manager has to be added here as well to be covered.
void ExpectEveryRecordDirty(const TzShaderManager& sm)
{
    EXPECT_TRUE(sm.m_cbCamera.m_isDirty);
    EXPECT_TRUE(sm.m_cbLight.m_isDirty);
    EXPECT_TRUE(sm.m_standardShader.m_cbObject.m_isDirty);
    EXPECT_TRUE(sm.m_standardShader.m_cbMaterial.m_isDirty);
    EXPECT_TRUE(sm.m_effectShader.m_cbPerObject.m_isDirty);
    EXPECT_TRUE(sm.m_spriteShader.m_cbSprite.m_isDirty);
    EXPECT_TRUE(sm.m_spriteShader.m_cbProjection.m_isDirty);
}

// One long test, because the steps depend on each other and the manager is a singleton: the first
// checks hold only while nothing in the process has called Init or changed a record.
TEST(ShaderManagerGL, LifecycleOfTheRecords)
{
    GLTestContext context;
    TzShaderManager& sm = TzShaderManager::GetInstance();

    // Before Init: every record dirty, every buffer empty, the records' own defaults.
    ExpectEveryRecordDirty(sm);
    EXPECT_EQ(sm.m_cbCamera.m_buffer.m_pBuffer, nullptr);
    EXPECT_EQ(sm.m_cbLight.m_buffer.m_pBuffer, nullptr);
    EXPECT_TRUE(sm.m_cbCamera.m_work.g_mV == Matrix::Identity);
    EXPECT_FLOAT_EQ(sm.m_cbCamera.m_work.g_DistanceFogDensity, 0.001f);
    EXPECT_TRUE(sm.m_cbLight.m_work.g_DL_Dir == Vector3(0, -1, 0));
    EXPECT_TRUE(sm.m_cbLight.m_work.g_PL[99].color == Vector3(3, 3, 3));
    EXPECT_EQ(sm.m_cbLight.m_work.g_PL_Num, 0);
    EXPECT_EQ(sm.m_standardShader.m_cbObject.m_work.g_LightEnable, 1);
    EXPECT_TRUE(sm.m_spriteShader.m_cbSprite.m_work.g_color == Vector4(1, 1, 1, 1));
    EXPECT_EQ(sm.m_spriteShader.m_pSpriteBatch, nullptr);
    // A Write on an empty buffer writes nothing and clears the flag.
    sm.m_cbLight.Write();
    EXPECT_FALSE(sm.m_cbLight.m_isDirty);
    // The Write above cleared the flag, so it is raised again to restore the starting state before
    // Init.
    sm.m_cbLight.m_isDirty = true;

    sm.Init();

    // Every program compiled and every layout matched.
    EXPECT_NE(sm.m_standardShader.m_pVS, nullptr);
    EXPECT_NE(sm.m_standardShader.m_pPS, nullptr);
    EXPECT_NE(sm.m_standardShader.m_pInputLayout, nullptr);
    EXPECT_NE(sm.m_effectShader.m_pVS, nullptr);
    EXPECT_NE(sm.m_effectShader.m_pInputLayoutMesh, nullptr);
    EXPECT_NE(sm.m_spriteShader.m_pPS, nullptr);
    EXPECT_NE(sm.m_spriteShader.m_pSpriteBatch, nullptr);
    EXPECT_NE(sm.m_spriteShader.m_smpPoint, nullptr);
    EXPECT_NE(sm.m_spriteShader.m_dsZDisable, nullptr);
    ASSERT_NE(sm.m_cbCamera.m_buffer.m_pBuffer, nullptr);
    ASSERT_NE(sm.m_cbLight.m_buffer.m_pBuffer, nullptr);
    // Two 64-byte matrices, two 12-byte vectors and two 4-byte values make 160. Direct3D 11 wants
    // constant buffer sizes in multiples of 16, and both sizes are.
    EXPECT_EQ(sm.m_cbCamera.m_buffer.m_bufSize, 160u);
    EXPECT_EQ(sm.m_cbLight.m_buffer.m_bufSize, 3264u);

    // The default view: a camera at (0, 0, -5) looking along +z.
    const Matrix& view = sm.m_cbCamera.m_work.g_mV;
    EXPECT_NEAR(view._41, 0.0f, 1e-6f);
    EXPECT_NEAR(view._42, 0.0f, 1e-6f);
    // The translation row holds the eye position negated and seen along the camera's axes, so an
    // eye at z = -5 gives +5.
    EXPECT_NEAR(view._43, 5.0f, 1e-6f);
    EXPECT_FLOAT_EQ(view._11, 1.0f);
    EXPECT_FLOAT_EQ(view._22, 1.0f);
    EXPECT_FLOAT_EQ(view._33, 1.0f);
    // Init fills in the default camera but leaves the record marked, so the values still wait for
    // a Write.
    EXPECT_TRUE(sm.m_cbCamera.m_isDirty);

    // The default projection: 60 degrees, 1280 / 720, depth 0.01 -> 0 and 1000 -> 1.
    const Matrix& projection = sm.m_cbCamera.m_work.g_mP;
    EXPECT_NEAR(ClipDepth(projection, 0.01f), 0.0f, 1e-5f);
    EXPECT_NEAR(ClipDepth(projection, 1000.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(projection._11, 0.9742786f, 1e-6f);
    // 1 / tan(30 degrees) is 1.7320508. Dividing it by the aspect of 16 / 9 gives the 0.9742786 of
    // _11.
    EXPECT_NEAR(projection._22, 1.7320508f, 1e-6f);
    // A 1 here copies view z into w, the left-handed form in which points in front of the camera
    // have positive z.
    EXPECT_FLOAT_EQ(projection._34, 1.0f);

    // Bound once to slot 7 and 8 of both stages.
    ID3D11DeviceContext* ctx = TzDirect3D::GetInstance().m_pDeviceContext;
    ID3D11Buffer* bound[4] = {};
    ctx->VSGetConstantBuffers(7, 1, &bound[0]);
    ctx->PSGetConstantBuffers(7, 1, &bound[1]);
    ctx->VSGetConstantBuffers(8, 1, &bound[2]);
    ctx->PSGetConstantBuffers(8, 1, &bound[3]);
    EXPECT_EQ(bound[0], sm.m_cbCamera.m_buffer.m_pBuffer);
    EXPECT_EQ(bound[1], sm.m_cbCamera.m_buffer.m_pBuffer);
    EXPECT_EQ(bound[2], sm.m_cbLight.m_buffer.m_pBuffer);
    EXPECT_EQ(bound[3], sm.m_cbLight.m_buffer.m_pBuffer);
    // Each Get call added a reference, which must be given back or the buffers would survive the
    // manager's Release.
    for (ID3D11Buffer* b : bound)
        if (b)
            b->Release();

    // The game's settings, uploaded; then Release keeps them and marks every record dirty.
    cbCamera& camera = sm.m_cbCamera.m_work;
    camera.g_CamPos = Vector3(1, 2, 3);
    camera.g_DistanceFogEnable = 1;
    camera.g_DistanceFogColor = Vector3(0, 0, 0);
    cbLight& light = sm.m_cbLight.m_work;
    light.g_AmbientLight = Vector3(0.4f, 0.4f, 0.4f);
    light.g_DL_Dir = Vector3(0.6f, -0.8f, 0.0f);
    light.g_DL_Color = Vector3(2, 2, 2);
    sm.m_cbCamera.m_isDirty = true;
    sm.m_cbLight.m_isDirty = true;
    sm.m_cbCamera.Write();
    sm.m_cbLight.Write();
    // The remaining records are written as well so that their flags go down. Otherwise the check
    // after Release could pass on flags that had been up all along.
    sm.m_standardShader.m_cbObject.Write();
    sm.m_standardShader.m_cbMaterial.Write();
    sm.m_effectShader.m_cbPerObject.Write();
    sm.m_spriteShader.m_cbSprite.Write();
    sm.m_spriteShader.m_cbProjection.Write();
    EXPECT_FALSE(sm.m_cbCamera.m_isDirty);

    sm.Release();

    EXPECT_EQ(sm.m_cbCamera.m_buffer.m_pBuffer, nullptr);
    EXPECT_EQ(sm.m_cbLight.m_buffer.m_pBuffer, nullptr);
    EXPECT_EQ(sm.m_standardShader.m_pVS, nullptr);
    EXPECT_EQ(sm.m_effectShader.m_pVS, nullptr);
    EXPECT_EQ(sm.m_spriteShader.m_pVS, nullptr);
    EXPECT_EQ(sm.m_spriteShader.m_pSpriteBatch, nullptr);
    ExpectEveryRecordDirty(sm);
    EXPECT_TRUE(camera.g_CamPos == Vector3(1, 2, 3));
    EXPECT_EQ(camera.g_DistanceFogEnable, 1);
    // The view matrix set by Init is kept too, not only the values assigned by the test.
    EXPECT_NEAR(camera.g_mV._43, 5.0f, 1e-6f);
    EXPECT_TRUE(light.g_DL_Dir == Vector3(0.6f, -0.8f, 0.0f));
    EXPECT_TRUE(light.g_DL_Color == Vector3(2, 2, 2));
    EXPECT_TRUE(light.g_AmbientLight == Vector3(0.4f, 0.4f, 0.4f));

    sm.Release();   // a second release finds nothing
    EXPECT_EQ(sm.m_cbLight.m_buffer.m_pBuffer, nullptr);
}

}  // namespace
