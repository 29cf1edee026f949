// Mesh upload and drawing through the device's immediate context.
#include "TzMesh.h"

#include <algorithm>
#include <limits>

#include "TzDirect3D.h"

namespace {

// A list too large for a 32-bit byte size gets no buffer rather than a truncated one.
template <class T>
void CreateBufferOf(TzBuffer& buffer, UINT bindFlags, const std::vector<T>& items) {
    // Dividing the limit keeps the check itself from overflowing: at 36 bytes a vertex, up to
    // 119304647 vertices pass and one more is refused.
    if (items.size() > std::numeric_limits<UINT>::max() / sizeof(T)) return;
    D3D11_SUBRESOURCE_DATA init = {};
    init.pSysMem = items.data();
    buffer.Create(bindFlags, static_cast<UINT>(items.size() * sizeof(T)), D3D11_USAGE_DEFAULT, &init);
}

}  // namespace

TzMesh::~TzMesh() { Release(); }

bool TzMesh::Create(const std::vector<TzMeshVertex>& vertices, const std::vector<TzMeshFace>& faces,
                    const std::vector<TzMeshSubset>& subsets) {
    // Empties the lists before the arguments are read, so the arguments must not be this mesh's
    // own m_subsets or m_faces.
    Release();
    m_subsets = subsets;
    if (!vertices.empty()) {
        CreateBufferOf(m_vb, D3D11_BIND_VERTEX_BUFFER, vertices);
        m_positions.resize(vertices.size());
        // Seeded from the first vertex, not from zero, so a mesh away from the origin doesn't get
        // a box stretched to reach it.
        DirectX::XMFLOAT3 lo = vertices[0].Pos, hi = lo;
        m_isAlphaPositive = true;
        for (size_t i = 0; i < vertices.size(); ++i) {
            // Alpha is the top byte: 0x00FFFFFF gives 0 and clears the flag for good, 0x01FFFFFF
            // gives 1 and keeps it.
            m_isAlphaPositive = m_isAlphaPositive && (vertices[i].Color >> 24) != 0;
            const DirectX::XMFLOAT3& p = vertices[i].Pos;
            m_positions[i] = p;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // The box is stored as centre and half-size: x from 2 to 6 becomes centre 4, extent 2.
        m_aabb.Center = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
        m_aabb.Extents = {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
        // Reads the packed copy, so it has to follow the loop that fills m_positions.
        DirectX::BoundingSphere::CreateFromPoints(m_bs, m_positions.size(), m_positions.data(),
                                                  sizeof(DirectX::XMFLOAT3));
    }
    if (!faces.empty()) {
        CreateBufferOf(m_ib, D3D11_BIND_INDEX_BUFFER, faces);
        m_faces = faces;
    }
    return true;
}

void TzMesh::SetToDevice() {
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context) return;
    const UINT stride = sizeof(TzMeshVertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &m_vb.m_pBuffer, &stride, &offset);
    context->IASetIndexBuffer(m_ib.m_pBuffer, DXGI_FORMAT_R32_UINT, 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

void TzMesh::DrawSubset(int subsetNo) {
    if (subsetNo < 0 || static_cast<size_t>(subsetNo) >= m_subsets.size()) return;
    const TzMeshSubset& s = m_subsets[subsetNo];
    // Ranges are counted in faces; a negative one has nothing to draw.
    if (s.FaceCount <= 0 || s.FaceStart < 0) return;
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    if (!context) return;
    // Faces become indices at three each: FaceStart 10 with FaceCount 4 draws 12 indices from
    // index 30. The base vertex is 0, so indices count from the start of the whole vertex list.
    context->DrawIndexed(static_cast<UINT>(s.FaceCount) * 3, static_cast<UINT>(s.FaceStart) * 3, 0);
}

// Leaves m_aabb and m_bs at their last values; they describe the mesh only while m_positions is
// filled.
void TzMesh::Release() {
    m_vb.Release();
    m_ib.Release();
    m_subsets.clear();
    m_positions.clear();
    m_faces.clear();
    m_isAlphaPositive = false;
}
