// The lit model shader: metallic-roughness materials, one directional light, point lights,
// ambient and emissive terms and distance fog; draws TzModel node by node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TzConstantBuffer.h"
#include "d3d11/Direct3D11.h"
#include "math/MathKit.h"

class TzModel;

// Register b0: per-node record.
struct cbObject {
    DirectX::SimpleMath::Matrix g_mW;
    DirectX::SimpleMath::Vector2 g_UVOffset{0.0f, 0.0f};
    DirectX::SimpleMath::Vector2 g_UVTiling{1.0f, 1.0f};
    int32_t g_LightEnable = 1;
    float g_AlphaTestThreshold = 0.0f;
    float m_unused[2] = {};
};
static_assert(sizeof(cbObject) == 96);
static_assert(offsetof(cbObject, g_UVOffset) == 64);
static_assert(offsetof(cbObject, g_UVTiling) == 72);
static_assert(offsetof(cbObject, g_LightEnable) == 80);
static_assert(offsetof(cbObject, g_AlphaTestThreshold) == 84);

// Register b1: the material of the subset being drawn.
struct cbMaterial {
    struct Material {
        DirectX::SimpleMath::Vector4 BaseColor{0.0f, 0.0f, 0.0f, 0.0f};
        DirectX::SimpleMath::Vector3 Emissive{0.0f, 0.0f, 0.0f};
        float Metallic = 0.0f;
        float Roughness = 0.0f;
    };
    Material g_Material;
    float m_unused[3] = {};
};
static_assert(sizeof(cbMaterial::Material) == 36);
static_assert(offsetof(cbMaterial::Material, Emissive) == 16);
static_assert(offsetof(cbMaterial::Material, Metallic) == 28);
static_assert(offsetof(cbMaterial::Material, Roughness) == 32);
static_assert(sizeof(cbMaterial) == 48);

class TzStandardShader {
public:
    ~TzStandardShader();

    bool Init();
    void SetToDevice();
    // Draws every mesh node with its own matrix (or nodeTransforms[i]) times m_mTransform.
    void DrawModel(const TzModel* model, const std::vector<DirectX::SimpleMath::Matrix>* nodeTransforms = nullptr);
    void Release();

    ID3D11VertexShader* m_pVS = nullptr;
    ID3D11InputLayout* m_pInputLayout = nullptr;
    ID3D11PixelShader* m_pPS = nullptr;
    // The same program without the alpha test, for subsets whose albedo alpha is above 0
    // everywhere, made on first need: a program that may discard keeps the software rasteriser
    // from rejecting hidden fragments early.
    ID3D11PixelShader* m_pPSNoAlphaTest = nullptr;
    DirectX::SimpleMath::Matrix m_mTransform;
    TzConstantBuffer<cbObject> m_cbObject;
    TzConstantBuffer<cbMaterial> m_cbMaterial;

private:
    bool MakeProgramWithoutTest();
    bool m_isNoAlphaTestTried = false;
};
