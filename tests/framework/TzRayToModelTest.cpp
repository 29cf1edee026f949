// Rays against hand-built models (CPU copies only, no device needed).
#include "TzRayToModel.h"

#include <gtest/gtest.h>

#include <memory>

using DirectX::XMFLOAT3;
using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// A 2 x 2 quad in the plane z, faces (0,1,2), (0,2,3): (V1 - V0) x (V2 - V0) points to +z,
// or to -z when flipped.
std::shared_ptr<TzMesh> Quad(float z, bool flipped = false) {
    // Only the CPU copies of positions and faces are filled and Create is not called, so no
    // buffers and no device are involved.
    auto m = std::make_shared<TzMesh>();
    m->m_positions = {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
    // Swapping the last two indices of each face turns the normal round and covers the same area.
    // Both faces share the diagonal x = y, which the shared-edge case aims at.
    if (flipped) m->m_faces = {{{0, 2, 1}}, {{0, 3, 2}}};
    else m->m_faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    return m;
}

// A floor triangle in y = 0 whose stored order gives +y.
std::shared_ptr<TzMesh> Floor() {
    auto m = std::make_shared<TzMesh>();
    // V1 - V0 = (0, 0, 2) and V2 - V0 = (2, 0, 0), whose cross product is (0, 4, 0).
    m->m_positions = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}};
    m->m_faces = {{{0, 1, 2}}};
    return m;
}

TzModel::Node MeshNode(std::shared_ptr<TzMesh> mesh, const Matrix& local = Matrix::Identity) {
    TzModel::Node n;
    n.Mesh = std::move(mesh);
    n.LocalTransform = local;
    return n;
}

TzModel Model(std::vector<TzModel::Node> nodes) {
    TzModel m;
    // m_rootNodes stays empty, so the hits below show that the ray functions walk m_nodes.
    m.m_nodes = std::move(nodes);
    return m;
}

// No hit can lie at a negative distance, so finding this value after a call proves the output was
// not written.
constexpr float kUnset = -77.0f;

}  // namespace

TEST(TzRayToModel, Table) {
    const TzModel quad = Model({MeshNode(Quad(5))});
    // The nearer quad comes second in node order, so order alone cannot give the answer.
    const TzModel stacked = Model({MeshNode(Quad(7, true)), MeshNode(Quad(5))});
    const TzModel floor = Model({MeshNode(Floor())});
    const TzModel noMesh = Model({TzModel::Node{}, TzModel::Node{}});
    // A z scale of 0 has no inverse, so a ray cannot be brought into the mesh's space. The
    // flattened quad would lie at z = 0, right in front of the ray that starts at -1, yet the
    // expected result is a miss.
    const TzModel singular = Model({MeshNode(Quad(5), Matrix::CreateScale(1, 1, 0))});
    // The singular node comes first, so skipping it must continue with the next node and not end
    // the search.
    const TzModel singularThenQuad =
        Model({MeshNode(Quad(2), Matrix::CreateScale(0, 1, 1)), MeshNode(Quad(5))});
    const TzModel nodeMoved = Model({MeshNode(Quad(5), Matrix::CreateTranslation(0, 0, 3))});
    auto badMesh = Quad(5);
    // The quad has four positions, so index 99 is out of range. The bad face goes in front to show
    // that the faces after it are still tested.
    badMesh->m_faces.insert(badMesh->m_faces.begin(), TzMeshFace{{0, 1, 99}});
    const TzModel badIndices = Model({MeshNode(badMesh)});
    const Matrix rz90 = Matrix::CreateRotationZ(90.0f * 0.017453292f);

    struct Case {
        const char* name;
        const TzModel* model;
        Matrix world;
        Vector3 pos, dir;
        bool hit;
        float dist;
        Vector3 normal;
    };
    // Distances count in lengths of the given direction, so a length of 2 halves 5 to 2.5. For the
    // moved node, z is 5 + 3 = 8 and the world scale makes it 16. From z = 20 the stacked quads
    // are met at 7, which gives 13 and the flipped normal. A hit from behind counts too and keeps
    // the stored normal, not one turned towards the ray. Turning the floor by 90 degrees about z
    // takes +y to -x.
    const Case cases[] = {
        {"quad ahead", &quad, Matrix::Identity, {0.25f, 0.5f, 0}, {0, 0, 1}, true, 5, {0, 0, 1}},
        {"direction of length 2 gives the parameter", &quad, Matrix::Identity, {0.25f, 0.5f, 0}, {0, 0, 2}, true, 2.5f, {0, 0, 1}},
        {"world scale 2", &quad, Matrix::CreateScale(2), {0.25f, 0.5f, 0}, {0, 0, 1}, true, 10, {0, 0, 1}},
        {"node matrix, then world", &nodeMoved, Matrix::CreateScale(2), {0.25f, 0.5f, 0}, {0, 0, 1}, true, 16, {0, 0, 1}},
        {"behind, pointing away", &quad, Matrix::Identity, {0.25f, 0.5f, 6}, {0, 0, 1}, false, 0, {}},
        {"in the plane", &quad, Matrix::Identity, {-3, 0.5f, 5}, {1, 0, 0}, false, 0, {}},
        {"back face", &quad, Matrix::Identity, {0.25f, 0.5f, 10}, {0, 0, -1}, true, 5, {0, 0, 1}},
        {"through the shared edge", &quad, Matrix::Identity, {0.5f, 0.5f, 0}, {0, 0, 1}, true, 5, {0, 0, 1}},
        {"beside the quad", &quad, Matrix::Identity, {1.5f, 0, 0}, {0, 0, 1}, false, 0, {}},
        {"stacked quads give the nearer one", &stacked, Matrix::Identity, {0.25f, 0.5f, 0}, {0, 0, 1}, true, 5, {0, 0, 1}},
        {"stacked quads from the far side", &stacked, Matrix::Identity, {0.25f, 0.5f, 20}, {0, 0, -1}, true, 13, {0, 0, -1}},
        {"floor", &floor, Matrix::Identity, {-0.5f, 5, -0.5f}, {0, -1, 0}, true, 5, {0, 1, 0}},
        {"floor turned 90 degrees about z", &floor, rz90, {5, -0.5f, -0.5f}, {-1, 0, 0}, true, 5, {-1, 0, 0}},
        {"floor under a translated world", &floor, Matrix::CreateTranslation(0, -2, 0), {-0.5f, 5, -0.5f}, {0, -1, 0}, true, 7, {0, 1, 0}},
        {"nodes without mesh", &noMesh, Matrix::Identity, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        {"singular node matrix is skipped", &singular, Matrix::Identity, {0.25f, 0.5f, -1}, {0, 0, 1}, false, 0, {}},
        {"singular world is skipped", &quad, Matrix::CreateScale(0), {0, 0, -1}, {0, 0, 1}, false, 0, {}},
        {"singular node beside a good one", &singularThenQuad, Matrix::Identity, {0.25f, 0.5f, 0}, {0, 0, 1}, true, 5, {0, 0, 1}},
        {"zero direction", &quad, Matrix::Identity, {0.25f, 0.5f, 0}, {0, 0, 0}, false, 0, {}},
        {"face index beyond the positions is skipped", &badIndices, Matrix::Identity, {0.25f, 0.5f, 0}, {0, 0, 1}, true, 5, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each function gets its own distance, so the two are checked independently and must agree
        // on every case.
        float dist = kUnset, dist2 = kUnset;
        Vector3 normal(kUnset, kUnset, kUnset);
        EXPECT_EQ(TzRayToModel(c.model, c.world, c.pos, c.dir, dist), c.hit);
        EXPECT_EQ(TzRayToModelWithNormal(c.model, c.world, c.pos, c.dir, dist2, normal), c.hit);
        if (c.hit) {
            EXPECT_NEAR(dist, c.dist, 1e-4f);
            EXPECT_NEAR(dist2, c.dist, 1e-4f);
            EXPECT_NEAR(normal.x, c.normal.x, 1e-5f);
            EXPECT_NEAR(normal.y, c.normal.y, 1e-5f);
            EXPECT_NEAR(normal.z, c.normal.z, 1e-5f);
        } else {
            // Compared exactly: on a miss the outputs must be untouched, so callers may keep an
            // earlier value in them.
            EXPECT_EQ(dist, kUnset);
            EXPECT_EQ(dist2, kUnset);
            EXPECT_EQ(normal, Vector3(kUnset, kUnset, kUnset));
        }
    }
}

// Both quads lie at z = 5 with opposite normals. The first node's -z must win, so a later hit
// replaces the best one only when it is strictly nearer.
TEST(TzRayToModel, EqualDistancesKeepTheFirstNormal) {
    const TzModel twins = Model({MeshNode(Quad(5, true)), MeshNode(Quad(5))});
    float dist = 0;
    Vector3 normal;
    ASSERT_TRUE(TzRayToModelWithNormal(&twins, Matrix::Identity, Vector3(0.25f, 0.5f, 0), Vector3(0, 0, 1), dist, normal));
    EXPECT_FLOAT_EQ(dist, 5.0f);
    EXPECT_EQ(normal, Vector3(0, 0, -1));
}

TEST(TzRayToModel, NormalFollowsTheWorldMatrixNotItsInverseTranspose) {
    // Non-uniform scale: the triangle's normal is transformed as a direction by M and renormalised.
    auto mesh = std::make_shared<TzMesh>();
    mesh->m_positions = {{0, 0, 5}, {1, 0, 4}, {0, 1, 5}};  // (V1 - V0) x (V2 - V0) = (1, 0, 1)
    mesh->m_faces = {{{0, 1, 2}}};
    const TzModel m = Model({MeshNode(mesh)});
    float dist = 0;
    Vector3 normal;
    // World x = 0.2 is 0.1 in the mesh's space because of the scale, which is well inside the
    // triangle.
    ASSERT_TRUE(TzRayToModelWithNormal(&m, Matrix::CreateScale(2, 1, 1), Vector3(0.2f, 0.2f, 0), Vector3(0, 0, 1), dist, normal));
    // (1, 0, 1) scaled by (2, 1, 1) is (2, 0, 1), of length sqrt(5), so x is about 0.894 and z
    // about 0.447. The inverse transpose would give (0.5, 0, 1) and swap these two numbers.
    EXPECT_NEAR(normal.x, 2.0f / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(normal.z, 1.0f / std::sqrt(5.0f), 1e-5f);
}
