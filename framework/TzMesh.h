// One drawable mesh: a vertex and an index buffer with draw ranges, and a CPU copy of its
// positions and triangles for ray tests.
#pragma once

#include <vector>

#include "TzBuffer.h"
#include "TzMeshVertex.h"
#include "math/MathKit.h"

class TzMesh {
public:
    TzBuffer m_vb;
    TzBuffer m_ib;
    std::vector<TzMeshSubset> m_subsets;
    DirectX::BoundingBox m_aabb;
    DirectX::BoundingSphere m_bs;
    std::vector<DirectX::XMFLOAT3> m_positions;
    std::vector<TzMeshFace> m_faces;
    // Every vertex colour has an alpha above 0 (the alpha test leans on it).
    bool m_isAlphaPositive = false;

    TzMesh() = default;
    ~TzMesh();
    TzMesh(const TzMesh&) = delete;
    TzMesh& operator=(const TzMesh&) = delete;

    // Uploads once into DEFAULT-usage buffers; always true (a buffer that cannot be made stays empty).
    bool Create(const std::vector<TzMeshVertex>& vertices, const std::vector<TzMeshFace>& faces,
                const std::vector<TzMeshSubset>& subsets);
    // Vertex buffer at slot 0 (stride 36), R32_UINT indices, triangle list.
    void SetToDevice();
    // Draws one subset of the mesh bound by SetToDevice; nothing for an index outside the list
    // or an empty range.
    void DrawSubset(int subsetNo);
    void Release();
};
