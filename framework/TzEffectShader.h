// The unlit shader for hand-built geometry: textured, vertex-coloured, alpha-tested.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TzConstantBuffer.h"
#include "d3d11/Direct3D11.h"
#include "math/MathKit.h"

// Register b0: per-object record; the game writes g_mW before each draw.
struct cbPerObject {
    DirectX::SimpleMath::Matrix g_mW;
    DirectX::SimpleMath::Vector2 g_UVOffset{0.0f, 0.0f};
    // Starts at byte 72, so offset and tiling share one 16-byte register.
    DirectX::SimpleMath::Vector2 g_UVTiling{1.0f, 1.0f};
    float g_AlphaTestThreshold = 0.0f;
    // Pads the record from 84 to 96 bytes, because Direct3D 11 wants constant buffer sizes in
    // multiples of 16.
    float m_unused[3] = {};
};
static_assert(sizeof(cbPerObject) == 96);
static_assert(offsetof(cbPerObject, g_UVOffset) == 64);
static_assert(offsetof(cbPerObject, g_UVTiling) == 72);
static_assert(offsetof(cbPerObject, g_AlphaTestThreshold) == 80);

class TzEffectShader {
public:
    struct Vertex {
        DirectX::XMFLOAT3 Pos;
        DirectX::XMFLOAT2 UV;
        DirectX::XMFLOAT4 Color;
    };

    ~TzEffectShader();

    bool Init();
    void SetToDevice();
    void Release();
    // Binds, for the draws that follow, the pixel program without the alpha test where the test
    // cannot change a pixel (and without the texture fetch where the white texture is bound),
    // else m_pPS. isAlphaPositive: every texel times vertex colour the
    // draws make has an alpha above 0.
    void ChoosePixelProgram(bool isAlphaPositive);

    ID3D11VertexShader* m_pVS = nullptr;
    ID3D11InputLayout* m_pInputLayout = nullptr;
    ID3D11InputLayout* m_pInputLayoutMesh = nullptr;
    ID3D11PixelShader* m_pPS = nullptr;
    // The same program without the alpha test, made on first need: a program that may discard
    // keeps the software rasteriser from rejecting hidden fragments early.
    ID3D11PixelShader* m_pPSNoAlphaTest = nullptr;
    // And without the texture fetch, for draws with the white texture bound (texel 1 times the
    // vertex colour is the vertex colour): the void planes fill the screen ten times over.
    ID3D11PixelShader* m_pPSUntextured = nullptr;
    TzConstantBuffer<cbPerObject> m_cbPerObject;

private:
    bool MakeProgramWithoutTest();
    bool MakeProgramUntextured();
    bool m_isNoAlphaTestTried = false;
    bool m_isUntexturedTried = false;
};
// The layout table in the .cpp hard-codes these offsets, so a change to Vertex must be made there
// too.
static_assert(sizeof(TzEffectShader::Vertex) == 36);
static_assert(offsetof(TzEffectShader::Vertex, UV) == 12);
static_assert(offsetof(TzEffectShader::Vertex, Color) == 20);
