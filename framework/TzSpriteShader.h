// The 2D shader: textured rectangles in pixels, origin at the viewport centre, y up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TzConstantBuffer.h"
#include "d3d11/Direct3D11.h"
#include "math/MathKit.h"
#include "toolkit/SpriteKit.h"

class TzTexture;

// Register b0: per-image transform (2D pixel space) and colour.
struct cbSprite {
    DirectX::SimpleMath::Matrix g_mTransform;
    DirectX::SimpleMath::Vector4 g_color{1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(cbSprite) == 80);
static_assert(offsetof(cbSprite, g_color) == 64);

// Register b1: the 2D projection of the current pass.
struct cbProjection {
    DirectX::SimpleMath::Matrix g_mProj;
};
static_assert(sizeof(cbProjection) == 64);

class TzSpriteShader {
public:
    struct Vertex {
        DirectX::XMFLOAT3 Pos;
        DirectX::XMFLOAT2 UV;
    };

    ~TzSpriteShader();

    bool Init();
    // Opens a 2D pass; does nothing while one is open (passes do not nest).
    void Begin(bool linearFilter, bool disableZBuffer);
    // Draws w x h pixels with the point pivot (fractions from the lower-left corner) on (x, y).
    // srcRect is in texels (null: the whole texture); color, when given, stays for later images.
    void DrawTex(const TzTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h,
                 const DirectX::SimpleMath::Rectangle* srcRect = nullptr,
                 const DirectX::XMFLOAT4* color = nullptr,
                 const DirectX::SimpleMath::Vector2& pivot = DirectX::SimpleMath::Vector2(0.0f, 0.0f));
    void End();
    void Release();

    ID3D11VertexShader* m_pVS = nullptr;
    ID3D11InputLayout* m_pInputLayout = nullptr;
    ID3D11PixelShader* m_pPS = nullptr;
    TzConstantBuffer<cbSprite> m_cbSprite;
    TzConstantBuffer<cbProjection> m_cbProjection;
    bool m_isBegin = false;
    DirectX::SimpleMath::Matrix m_mProj2D;
    ID3D11DepthStencilState* m_dsZDisable = nullptr;
    ID3D11RasterizerState* m_rsCullNone = nullptr;
    ID3D11SamplerState* m_smpPoint = nullptr;
    ID3D11SamplerState* m_smpLinear = nullptr;
    ID3D11DepthStencilState* m_savedDepthState = nullptr;
    ID3D11RasterizerState* m_savedRasterizerState = nullptr;
    uint32_t m_savedStencilRef = 0;
    ID3D11SamplerState* m_savedSampler = nullptr;
    DirectX::SpriteBatch* m_pSpriteBatch = nullptr;
};
static_assert(sizeof(TzSpriteShader::Vertex) == 20);
static_assert(offsetof(TzSpriteShader::Vertex, UV) == 12);
