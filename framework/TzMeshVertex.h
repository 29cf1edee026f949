// The model vertex, triangle and draw-range records shared by the glTF conversion, meshes and
// the standard shader.
#pragma once

#include <cstdint>

#include "math/MathKit.h"

// 36 bytes: Pos at 0, UV at 12, Normal at 20, Color at 32 (RGBA bytes, red lowest).
struct TzMeshVertex {
    DirectX::XMFLOAT3 Pos{0, 0, 0};
    DirectX::XMFLOAT2 UV{0, 0};
    DirectX::XMFLOAT3 Normal{0, 0, 0};
    uint32_t Color = 0xFFFFFFFF;
};
static_assert(sizeof(TzMeshVertex) == 36, "TzMeshVertex must stay 36 bytes");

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
