// The holder of the three shaders and of the camera and light records all 3D drawing shares
// (bound once to b7 and b8 of both stages).
#pragma once

#include <cstddef>
#include <cstdint>

#include "TzConstantBuffer.h"
#include "TzEffectShader.h"
#include "TzSpriteShader.h"
#include "TzStandardShader.h"
#include "math/MathKit.h"

// Register b7: view, projection, camera position and distance fog.
struct cbCamera {
    DirectX::SimpleMath::Matrix g_mV;
    DirectX::SimpleMath::Matrix g_mP;
    DirectX::SimpleMath::Vector3 g_CamPos{0.0f, 0.0f, 0.0f};
    int32_t g_DistanceFogEnable = 0;
    DirectX::SimpleMath::Vector3 g_DistanceFogColor{1.0f, 1.0f, 1.0f};
    // Visibility is e^-(distance * density).
    float g_DistanceFogDensity = 0.001f;
};
static_assert(sizeof(cbCamera) == 160);
static_assert(offsetof(cbCamera, g_mP) == 64);
static_assert(offsetof(cbCamera, g_CamPos) == 128);
static_assert(offsetof(cbCamera, g_DistanceFogEnable) == 140);
static_assert(offsetof(cbCamera, g_DistanceFogColor) == 144);
static_assert(offsetof(cbCamera, g_DistanceFogDensity) == 156);

// Register b8: ambient, one directional light and 100 point-light slots.
struct cbLight {
    struct PointLight {
        DirectX::SimpleMath::Vector3 color{3.0f, 3.0f, 3.0f};
        // Reaches only points strictly closer than this: 0 switches the light off.
        float radius = 0.0f;
        DirectX::SimpleMath::Vector3 pos{0.0f, 0.0f, 0.0f};
        float tmp4 = 0.0f;
    };
    static constexpr int kMaxPointLights = 100;

    DirectX::SimpleMath::Vector3 g_AmbientLight{0.0f, 0.0f, 0.0f};
    float m_unused0 = 0.0f;
    // Direction the light travels, used as stored: keep it a unit vector.
    DirectX::SimpleMath::Vector3 g_DL_Dir{0.0f, -1.0f, 0.0f};
    float m_unused1 = 0.0f;
    DirectX::SimpleMath::Vector3 g_DL_Color{1.0f, 1.0f, 1.0f};
    float m_unused2 = 0.0f;
    PointLight g_PL[kMaxPointLights];
    // Entries evaluated from 0; keep it within 0..100.
    int32_t g_PL_Num = 0;
    float m_unused3[3] = {};
};
static_assert(sizeof(cbLight::PointLight) == 32);
static_assert(offsetof(cbLight::PointLight, radius) == 12);
static_assert(offsetof(cbLight::PointLight, pos) == 16);
static_assert(offsetof(cbLight::PointLight, tmp4) == 28);
static_assert(sizeof(cbLight) == 3264);
static_assert(offsetof(cbLight, g_DL_Dir) == 16);
static_assert(offsetof(cbLight, g_DL_Color) == 32);
static_assert(offsetof(cbLight, g_PL) == 48);
static_assert(offsetof(cbLight, g_PL_Num) == 3248);

class TzShaderManager {
public:
    static TzShaderManager& GetInstance();

    // Needs the device, its context and the back buffer (after TzDirect3D::Init).
    void Init();
    // Before TzDirect3D::Release; the CPU copies keep their values and become dirty.
    void Release();

    TzStandardShader m_standardShader;
    TzEffectShader m_effectShader;
    TzSpriteShader m_spriteShader;
    TzConstantBuffer<cbCamera> m_cbCamera;
    TzConstantBuffer<cbLight> m_cbLight;

    // Registers of the shared records, bound once for the whole run.
    static constexpr UINT kCameraSlot = 7;
    static constexpr UINT kLightSlot = 8;

private:
    TzShaderManager() = default;
    TzShaderManager(const TzShaderManager&) = delete;
    TzShaderManager& operator=(const TzShaderManager&) = delete;
};
