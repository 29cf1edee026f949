// Brute-force ray casts on the meshes' CPU copies, each node placed by its own matrix.
#include "TzRayToModel.h"

#include <cmath>
#include <limits>

using namespace DirectX;
using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

struct Hit {
    float best = std::numeric_limits<float>::max();
    XMVECTOR v0, v1, v2;
    Matrix m;
};

bool AllFinite(const XMMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m.r[i].f[j])) return false;
    return true;
}

// Only a strictly nearer hit replaces the best: at equal distance the first triangle found
// (node order, then face order) keeps its normal.
void Cast(const TzModel& model, const Matrix& world, const Vector3& rayPos, const Vector3& rayDir, Hit& hit) {
    for (const TzModel::Node& node : model.m_nodes) {
        if (!node.Mesh) continue;
        const TzMesh& mesh = *node.Mesh;
        const Matrix m = node.LocalTransform * world;
        XMVECTOR det;
        const XMMATRIX inv = XMMatrixInverse(&det, m);
        // A matrix that cannot be inverted places nothing the ray could meet.
        if (XMVectorGetX(det) == 0.0f || !AllFinite(inv)) continue;
        const XMVECTOR o = XMVector3Transform(rayPos, inv);
        const XMVECTOR d = XMVector3TransformNormal(rayDir, inv);
        const float len = XMVectorGetX(XMVector3Length(d));
        if (!(len > 0.0f) || !std::isfinite(len)) continue;
        const XMVECTOR dn = XMVectorScale(d, 1.0f / len);
        const size_t count = mesh.m_positions.size();
        for (const TzMeshFace& f : mesh.m_faces) {
            // Meshes built by hand are not held to the conversion's index checks.
            if (f.Idx[0] >= count || f.Idx[1] >= count || f.Idx[2] >= count) continue;
            const XMVECTOR v0 = XMLoadFloat3(&mesh.m_positions[f.Idx[0]]);
            const XMVECTOR v1 = XMLoadFloat3(&mesh.m_positions[f.Idx[1]]);
            const XMVECTOR v2 = XMLoadFloat3(&mesh.m_positions[f.Idx[2]]);
            float t;
            if (!TriangleTests::Intersects(o, dn, v0, v1, v2, t)) continue;
            const float s = t / len;
            if (s < hit.best) {
                hit.best = s;
                hit.v0 = v0;
                hit.v1 = v1;
                hit.v2 = v2;
                hit.m = m;
            }
        }
    }
}

}  // namespace

bool TzRayToModel(const TzModel* model, const Matrix& world, const Vector3& rayPos, const Vector3& rayDir,
                  float& dist) {
    if (!model) return false;
    Hit hit;
    Cast(*model, world, rayPos, rayDir, hit);
    if (hit.best == std::numeric_limits<float>::max()) return false;
    dist = hit.best;
    return true;
}

bool TzRayToModelWithNormal(const TzModel* model, const Matrix& world, const Vector3& rayPos,
                            const Vector3& rayDir, float& dist, Vector3& normal) {
    if (!model) return false;
    Hit hit;
    Cast(*model, world, rayPos, rayDir, hit);
    if (hit.best == std::numeric_limits<float>::max()) return false;
    dist = hit.best;
    const XMVECTOR n = XMVector3Cross(XMVectorSubtract(hit.v0, hit.v2), XMVectorSubtract(hit.v1, hit.v2));
    normal = Vector3(XMVector3Normalize(XMVector3TransformNormal(n, hit.m)));
    return true;
}
