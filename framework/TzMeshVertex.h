// The model vertex (and its input layout), triangle and draw-range records shared by the glTF
// conversion, meshes and the shaders that draw them.
#pragma once

#include <cstdint>

#include "d3d11/Direct3D11.h"
#include "math/MathKit.h"

// 36 bytes: Pos at 0, UV at 12, Normal at 20, Color at 32 (RGBA bytes, red lowest).
struct TzMeshVertex {
    DirectX::XMFLOAT3 Pos{0, 0, 0};
    DirectX::XMFLOAT2 UV{0, 0};
    DirectX::XMFLOAT3 Normal{0, 0, 0};
    uint32_t Color = 0xFFFFFFFF;
};
static_assert(sizeof(TzMeshVertex) == 36, "TzMeshVertex must stay 36 bytes");

// TzMeshVertex as the input layouts of the programs that draw meshes read it.
inline const D3D11_INPUT_ELEMENT_DESC kTzMeshVertexLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 20, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 32, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// One triangle: three indices into the vertex list (R32_UINT in the index buffer).
struct TzMeshFace {
    uint32_t Idx[3] = {0, 0, 0};
};
static_assert(sizeof(TzMeshFace) == 12, "TzMeshFace must stay 12 bytes");

// One draw range of a mesh, drawn with one material.
struct TzMeshSubset {
    int32_t MaterialNo = 0;
    int32_t FaceStart = 0;
    int32_t FaceCount = 0;
};
