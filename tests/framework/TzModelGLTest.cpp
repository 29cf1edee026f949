// Models on a real device: uploads, textures from the model's folder, shared meshes, the cache,
// subset draws and a model drawn by the standard shader, read back from the frame.
#include "TzModel.h"
#include "TzModelCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "GLContextSuite.h"
#include "JpegGifFiles.h"
#include "TestImages.h"
#include "TzDirect3D.h"
#include "TzGLTFFixture.h"
#include "TzShaderManager.h"

using namespace gltftest;
using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using nlohmann::json;

namespace {

// A right triangle in the plane z = 0, stored as nine floats for three vertices. It serves the
// tests that need some mesh but do not look at its shape.
const std::vector<float> kTri = {0, 0, 0, 1, 0, 0, 0, 1, 0};

// Every test gets a fresh fixture object and with it its own m_dir, while s_ctx is shared through
// the base class. Tests that start the shader manager put their ASSERT lines before that point: a
// failed ASSERT leaves the test at once and would skip the closing Release of the singleton.
class TzModelGL : public GLContextSuite {
protected:
    // Loading prints progress to stdout, so the output is captured and dropped. GoogleTest allows
    // one stdout capture at a time, so this must not be called while another is open. The cache
    // owns the returned model, which makes the pointer valid only as long as the cache lives.
    static TzModel* Get(TzModelCache& cache, const std::string& path) {
        testing::internal::CaptureStdout();
        TzModel* m = cache.Get(path);
        testing::internal::GetCapturedStdout();
        return m;
    }
    // The shared fallback texture. Comparing pointers with it tells whether a material slot was
    // filled from a file or left at the fallback.
    static const std::shared_ptr<TzTexture>& White() { return TzDirect3D::GetInstance().m_texWhite; }

    // The shader manager up, the frame cleared to grey, a camera at (0, 0, -5) looking along +z
    // and ambient light only (so a colour on screen is the albedo); the standard shader is set
    // on the device with no transform of its own.
    static TzShaderManager& StartStandardShaderInAmbientLight() {
        TzShaderManager& shaders = TzShaderManager::GetInstance();
        shaders.Init();
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        // Grey 0.4 is read back as 0.4 * 255 = 102, the value the drawing tests expect wherever
        // nothing was drawn.
        const float clear[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, clear);
        // 1.0 is the far end of the depth range, so geometry in front of the far plane is nearer
        // than the cleared value.
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        using namespace DirectX;
        shaders.m_cbCamera.m_work.g_mV = Matrix(XMMatrixLookAtLH(Vector3(0, 0, -5), Vector3(0, 0, 0), Vector3(0, 1, 0)));
        // The factor turns 60 degrees into radians. The 1280 / 720 aspect belongs with the pixel
        // positions used in the tests; another frame size would move the sample points.
        shaders.m_cbCamera.m_work.g_mP =
            Matrix(XMMatrixPerspectiveFovLH(60.0f * 0.017453292f, 1280.0f / 720.0f, 0.01f, 1000.0f));
        shaders.m_cbCamera.m_work.g_CamPos = Vector3(0, 0, -5);
        // The fields of m_work are assigned directly, which does not raise the flag, so it is set
        // by hand before Write.
        shaders.m_cbCamera.m_isDirty = true;
        shaders.m_cbCamera.Write();
        shaders.m_cbLight.m_work.g_AmbientLight = Vector3(1, 1, 1);
        shaders.m_cbLight.m_work.g_DL_Color = Vector3(0, 0, 0);
        shaders.m_cbLight.m_isDirty = true;
        shaders.m_cbLight.Write();
        shaders.m_standardShader.SetToDevice();
        shaders.m_standardShader.m_mTransform = Matrix::Identity;
        return shaders;
    }

    TempDir m_dir;
};

// A model whose only material names the image "Enemy.png".
GltfDoc TexturedDoc() {
    // Only the document is made here. The uri is relative, so each caller writes an Enemy.png next
    // to the .gltf itself.
    GltfDoc doc;
    doc.j["images"] = json::array({{{"uri", "Enemy.png"}}});
    doc.j["textures"] = json::array({{{"source", 0}}});
    // The indices form a chain: the material names texture 0, whose source is image 0, which holds
    // the uri. json::array keeps the outer level a list, while the inner braces around a name and
    // a value become an object.
    doc.j["materials"] = json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}});
    doc.AddNode({{"mesh", doc.AddMesh({doc.Triangles(kTri, {0, 1, 2}, 0)})}});
    return doc;
}

}  // namespace

// The image lies in the model's own folder, which is not the working folder, so it is found only
// if the uri is joined to the folder part of the model path.
TEST_F(TzModelGL, TextureBesideTheModelLoadsFromItsFolder) {
    const std::string folder = m_dir / "Object/Enemy";
    TexturedDoc().WriteGltf(folder + "/Enemy.gltf");
    testimages::WriteFile(folder + "/Enemy.png", testimages::MakeRgbaPng(4, 4));
    TzModelCache cache;
    TzModel* m = Get(cache, folder + "/Enemy.gltf");
    ASSERT_EQ(m->m_materials.size(), 1u);
    const TzMaterial& mat = m->m_materials[0];
    ASSERT_TRUE(mat.BaseColorTex);
    EXPECT_NE(mat.BaseColorTex, White());
    EXPECT_NE(mat.BaseColorTex->m_srv, nullptr);
    EXPECT_EQ(mat.BaseColorTex->m_filepath, folder + "/Enemy.png");  // one slash before the name
    // The material names no texture for these two slots, so they share the fallback. The normal
    // map is treated differently: its slot holds a separate texture object whose view is null, so
    // code using it must check m_srv and not just the pointer.
    EXPECT_EQ(mat.MetallicRoughnessTex, White());
    EXPECT_EQ(mat.EmissiveTex, White());
    ASSERT_TRUE(mat.NormalTex);
    EXPECT_EQ(mat.NormalTex->m_srv, nullptr);  // a failed normal map stays a texture without views
    EXPECT_FLOAT_EQ(mat.Metallic, 1.0f);        // the file's default, not the record's 0
}

// With no folder in the path the folder part is empty, and the image name must be used as it is,
// without a slash or "./" in front.
TEST_F(TzModelGL, BareFileNameLoadsTexturesFromTheWorkingFolder) {
    TexturedDoc().WriteGltf(m_dir / "Enemy.gltf");
    testimages::WriteFile(m_dir / "Enemy.png", testimages::MakeRgbaPng(2, 2));
    // The working folder belongs to the whole process. It is put back right after the load and
    // before the first ASSERT, so a failing check cannot leave later tests in the wrong folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path);
    TzModelCache cache;
    TzModel* m = Get(cache, "Enemy.gltf");
    std::filesystem::current_path(previous);
    ASSERT_EQ(m->m_materials.size(), 1u);
    ASSERT_TRUE(m->m_materials[0].BaseColorTex);
    EXPECT_EQ(m->m_materials[0].BaseColorTex->m_filepath, "Enemy.png");
    EXPECT_NE(m->m_materials[0].BaseColorTex->m_srv, nullptr);
}

TEST_F(TzModelGL, MaterialWithoutTexturesGetsTheWhiteTexture) {
    GltfDoc doc;
    doc.j["materials"] = json::array({{{"name", "plain"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}},
                                                                                    {"metallicFactor", 0.25}}}}});
    doc.WriteGltf(m_dir / "plain.gltf");
    TzModelCache cache;
    TzModel* m = Get(cache, m_dir / "plain.gltf");
    ASSERT_EQ(m->m_materials.size(), 1u);
    const TzMaterial& mat = m->m_materials[0];
    // Checked first, because with a null fallback the equality checks below would also pass for
    // slots that were never filled.
    ASSERT_TRUE(White());
    EXPECT_EQ(mat.Name, "plain");
    EXPECT_EQ(mat.BaseColorTex, White());
    EXPECT_EQ(mat.MetallicRoughnessTex, White());
    EXPECT_EQ(mat.EmissiveTex, White());
    ASSERT_TRUE(mat.NormalTex);
    EXPECT_NE(mat.NormalTex, White());
    EXPECT_EQ(mat.NormalTex->m_srv, nullptr);
    EXPECT_FLOAT_EQ(mat.BaseColor.y, 0.0f);
    // 0.25 differs from both the file format's default of 1 and the record's own 0, so it can only
    // come from the file.
    EXPECT_FLOAT_EQ(mat.Metallic, 0.25f);
    // Defaults of a material made by hand.
    TzMaterial fresh;
    // A record made in code starts with the fallback texture and metallic 0, whereas a loaded
    // material that leaves the factor out gets 1. Its NormalTex is a null pointer here, not a
    // texture without a view as after loading.
    EXPECT_EQ(fresh.BaseColorTex, White());
    EXPECT_EQ(fresh.Metallic, 0.0f);
    EXPECT_EQ(fresh.Roughness, 1.0f);
    EXPECT_FALSE(fresh.NormalTex);
}

// Four nodes go through one load: a normal triangle, a node without a mesh, a mesh with nothing to
// draw as triangles, and a triangle shrunk to a point. The last two are added with false and are
// not roots, which gives four nodes but two root nodes.
TEST_F(TzModelGL, NodesMeshesAndSharedRootCopies) {
    GltfDoc doc;
    doc.AddNode({{"name", "tri"}, {"mesh", doc.AddMesh({doc.Triangles({1, 2, 3, 5, 2, 3, 1, 6, 7}, {0, 1, 2})})},
                 {"translation", {0, 0, 4}}});
    doc.AddNode({{"name", "empty"}});
    json line = doc.Triangles(kTri, {0, 1});
    // Mode 1 means lines in glTF. The mesh object is still expected below, but without subsets or
    // buffers.
    line["mode"] = 1;
    doc.AddNode({{"name", "lines"}, {"mesh", doc.AddMesh({line})}}, false);
    // All three indices name the same vertex, so the bounds are those of the single point (2, 3,
    // 4).
    doc.AddNode({{"name", "dot"}, {"mesh", doc.AddMesh({doc.Triangles({2, 3, 4}, {0, 0, 0})})}}, false);
    doc.WriteGltf(m_dir / "nodes.gltf");

    std::weak_ptr<TzMesh> watched;
    {
        TzModelCache cache;
        TzModel* m = Get(cache, m_dir / "nodes.gltf");
        ASSERT_EQ(m->m_nodes.size(), 4u);
        ASSERT_EQ(m->m_rootNodes.size(), 2u);
        EXPECT_EQ(m->m_nodes[3].Index, 3);
        EXPECT_EQ(m->m_nodes[3].Name, "dot");

        const TzModel::Node& tri = m->m_nodes[0];
        ASSERT_TRUE(tri.Mesh);
        // Loading turns the file's right-handed space into a left-handed one by negating z, so the
        // translation of 4 becomes -4. _43 is the z translation in the row-vector layout.
        EXPECT_FLOAT_EQ(tri.LocalTransform._43, -4.0f);
        EXPECT_NE(tri.Mesh->m_vb.m_pBuffer, nullptr);
        // Three vertices of 36 bytes each give 108 bytes. The index buffer below holds three
        // 32-bit indices, 12 bytes.
        EXPECT_EQ(tri.Mesh->m_vb.m_bufSize, 3u * 36u);
        EXPECT_EQ(tri.Mesh->m_vb.m_bufUsage, D3D11_USAGE_DEFAULT);
        EXPECT_NE(tri.Mesh->m_ib.m_pBuffer, nullptr);
        EXPECT_EQ(tri.Mesh->m_ib.m_bufSize, 12u);
        ASSERT_EQ(tri.Mesh->m_positions.size(), 3u);
        // The second vertex (5, 2, 3) is stored as (5, 2, -3): z changes sign and the vertex keeps
        // its place in the list.
        EXPECT_EQ(tri.Mesh->m_positions[1].x, 5.0f);
        EXPECT_EQ(tri.Mesh->m_positions[1].z, -3.0f);
        EXPECT_EQ(tri.Mesh->m_faces.size(), 1u);
        // Box over x 1..5, y 2..6, z -7..-3.
        EXPECT_FLOAT_EQ(tri.Mesh->m_aabb.Center.x, 3.0f);
        // The box is taken after the flip: z runs from -7 to -3, so the centre is (-7 - 3) / 2 =
        // -5. The y half-size is (6 - 2) / 2 = 2.
        EXPECT_FLOAT_EQ(tri.Mesh->m_aabb.Center.z, -5.0f);
        EXPECT_FLOAT_EQ(tri.Mesh->m_aabb.Extents.y, 2.0f);
        // Each vertex must lie inside the sphere, with a little room for rounding. The check does
        // not ask for the smallest possible sphere.
        for (const auto& p : tri.Mesh->m_positions)
            EXPECT_LE(Vector3::Distance(Vector3(p), Vector3(tri.Mesh->m_bs.Center)), tri.Mesh->m_bs.Radius * 1.0001f);

        EXPECT_FALSE(m->m_nodes[1].Mesh);

        const TzModel::Node& lines = m->m_nodes[2];
        ASSERT_TRUE(lines.Mesh);
        EXPECT_EQ(lines.Mesh->m_vb.m_pBuffer, nullptr);
        EXPECT_EQ(lines.Mesh->m_ib.m_pBuffer, nullptr);
        EXPECT_TRUE(lines.Mesh->m_subsets.empty());
        // Extents of 1 and a radius of 1 are what DirectX gives a default-constructed box and
        // sphere, so a mesh without triangles keeps its initial bounds. Code that culls by bounds
        // will see a unit volume here, not an empty one.
        EXPECT_EQ(lines.Mesh->m_aabb.Extents.x, 1.0f);
        EXPECT_EQ(lines.Mesh->m_bs.Radius, 1.0f);

        const TzMesh& dot = *m->m_nodes[3].Mesh;
        // Half-sizes are not negative, so a sum of zero means the box is flat on all three axes.
        EXPECT_EQ(dot.m_aabb.Extents.x + dot.m_aabb.Extents.y + dot.m_aabb.Extents.z, 0.0f);
        EXPECT_EQ(dot.m_aabb.Center.x, 2.0f);
        EXPECT_EQ(dot.m_aabb.Center.z, -4.0f);

        // The root copy shares its node's mesh.
        EXPECT_EQ(m->m_rootNodes[0].Mesh, tri.Mesh);
        EXPECT_EQ(m->m_rootNodes[0].Name, "tri");
        // The two holders are the node and its root copy. The local tri is a reference and adds
        // none, so a count of 3 would mean another owner that keeps the mesh alive.
        EXPECT_EQ(tri.Mesh.use_count(), 2);
        watched = tri.Mesh;
    }
    EXPECT_TRUE(watched.expired());  // released once, with its last holder
}

// The cache compares the text of the path, not the file it leads to. The doubled slash names the
// same file but makes a second entry with its own mesh.
TEST_F(TzModelGL, SamePathTextIsLoadedOnceAndAnotherSpellingAgain) {
    GltfDoc doc;
    doc.AddNode({{"mesh", doc.AddMesh({doc.Triangles(kTri, {0, 1, 2})})}});
    doc.WriteGltf(m_dir / "m.gltf");
    TzModelCache cache;
    TzModel* a = Get(cache, m_dir / "m.gltf");
    TzModel* b = Get(cache, m_dir / "m.gltf");
    TzModel* c = Get(cache, m_dir.path.string() + "//m.gltf");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->m_nodes.size(), 1u);
    EXPECT_EQ(c->m_nodes.size(), 1u);
    EXPECT_NE(a->m_nodes[0].Mesh, c->m_nodes[0].Mesh);
    // Three requests leave two entries, as the second request was answered from the first.
    EXPECT_EQ(cache.m_models.size(), 2u);
}

TEST_F(TzModelGL, LoadingAgainEmptiesFirst) {
    GltfDoc two;
    two.AddNode({{"name", "a"}});
    two.AddNode({{"name", "b"}});
    two.WriteGltf(m_dir / "two.gltf");
    GltfDoc one;
    one.AddNode({{"name", "c"}});
    one.WriteGltf(m_dir / "one.gltf");
    TzModel m;
    // The model is loaded directly, not through Get, so the output is captured here. Both loads go
    // into the same object, and the second must replace the first.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m.Load(m_dir / "two.gltf"));
    EXPECT_TRUE(m.Load(m_dir / "one.gltf"));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(m.m_nodes.size(), 1u);
    EXPECT_EQ(m.m_nodes[0].Name, "c");
    EXPECT_EQ(m.m_rootNodes.size(), 1u);
    // Neither document is given a material here, yet one entry is expected after loading. Two
    // entries would mean that the first load's list was kept.
    EXPECT_EQ(m.m_materials.size(), 1u);
}

TEST_F(TzModelGL, DrawSubsetDrawsOnlyValidNonEmptyRanges) {
    TzMesh mesh;
    std::vector<TzMeshVertex> v(3);
    // The vertices and faces keep their default contents, since the test counts draw calls and
    // does not look at pixels. Each subset below is a material index, a first face and a face
    // count.
    std::vector<TzMeshFace> f(6);
    // Subsets 3 to 6 hold negative ranges, which have nothing to draw.
    ASSERT_TRUE(mesh.Create(v, f, {{0, 0, 0}, {0, 4, 2}, {0, 0, 6}, {0, -1, 2}, {0, 0, -3}, {0, -4, -2},
                                   {0, 2, std::numeric_limits<int32_t>::min()}}));
    mesh.SetToDevice();
    ID3D11DeviceContext* context = s_ctx->Context();
    struct Case { int subset; bool draws; };
    // There are seven subsets, so 7 is one past the end and -1 lies before the start. Subset 0 is
    // empty; 1 covers faces 4 and 5, and 2 covers all six. Subset 6 has the smallest int32 as its
    // count, whose triple no longer fits 32 bits, so a check made after turning faces into indices
    // could miss it.
    const Case cases[] = {{7, false}, {-1, false}, {0, false}, {1, true}, {2, true},
                          {3, false}, {4, false}, {5, false}, {6, false}};
    for (const Case& c : cases) {
        // The counter keeps running on the context, so the test takes the difference around a
        // single call.
        D3D11_GL_STATS before{}, after{};
        D3D11GetGLStats(context, &before);
        mesh.DrawSubset(c.subset);
        D3D11GetGLStats(context, &after);
        EXPECT_EQ(after.DrawCalls - before.DrawCalls, c.draws ? 1u : 0u) << "subset " << c.subset;
    }
    ID3D11Buffer* vb = nullptr;
    // The offset starts at 1 so that the expected 0 must have been written by the query.
    UINT stride = 0, offset = 1;
    context->IAGetVertexBuffers(0, 1, &vb, &stride, &offset);
    EXPECT_EQ(vb, mesh.m_vb.m_pBuffer);
    EXPECT_EQ(stride, 36u);
    EXPECT_EQ(offset, 0u);
    // The IAGet calls add a reference to the buffer they return. Without this Release the buffer
    // would outlive the mesh's own release.
    if (vb) vb->Release();
    ID3D11Buffer* ib = nullptr;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    context->IAGetIndexBuffer(&ib, &format, &offset);
    EXPECT_EQ(ib, mesh.m_ib.m_pBuffer);
    EXPECT_EQ(format, DXGI_FORMAT_R32_UINT);
    if (ib) ib->Release();
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    context->IAGetPrimitiveTopology(&topology);
    EXPECT_EQ(topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    mesh.Release();
    EXPECT_EQ(mesh.m_vb.m_pBuffer, nullptr);
    EXPECT_TRUE(mesh.m_subsets.empty() && mesh.m_positions.empty() && mesh.m_faces.empty());
}

TEST_F(TzModelGL, StandardShaderDrawsTheGeometryInItsBaseColour) {
    // A red square in x, y of -1..1 facing the camera, and beside it a green one drawn only by
    // faces 4 and 5 of a second mesh: the subset range must pick exactly those.
    GltfDoc doc;
    // The metallic factor is written out as 0 because a material that omits it gets 1. The two
    // materials differ in colour, so a wrong material index shows as a wrong colour.
    doc.j["materials"] = json::array({{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}, {"metallicFactor", 0}}}},
                                      {{"pbrMetallicRoughness", {{"baseColorFactor", {0, 1, 0, 1}}, {"metallicFactor", 0}}}}});
    const std::vector<float> square = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    json prim = doc.Triangles(square, {0, 1, 2, 0, 2, 3}, 0);
    // The normals point to +z in the file. The z flip turns them to -z, towards the camera at z =
    // -5, the same direction the hand-made strip uses below.
    prim["attributes"]["NORMAL"] = doc.AddFloats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    doc.AddNode({{"mesh", doc.AddMesh({prim})}});
    doc.WriteGltf(m_dir / "square.gltf");
    TzModelCache cache;
    TzModel* model = Get(cache, m_dir / "square.gltf");
    ASSERT_EQ(model->m_nodes.size(), 1u);

    TzShaderManager& shaders = StartStandardShaderInAmbientLight();
    shaders.m_standardShader.DrawModel(model);

    // A hand-made mesh with six faces: only 4 and 5 (a square right of centre) in subset 0.
    TzMesh strip;
    std::vector<TzMeshVertex> v(12);
    // Left edges of three squares, each 0.8 wide: -2.6..-1.8, 1.6..2.4 and 2.6..3.4. All lie
    // outside the red square's -1..1, so no sample point is covered by two shapes.
    const float xs[3] = {-2.6f, 1.6f, 2.6f};
    for (int q = 0; q < 3; ++q) {
        const float x0 = xs[q], x1 = xs[q] + 0.8f;
        // Corners run bottom left, top left, top right, bottom right, which is clockwise as the
        // camera sees them, the default front side in Direct3D.
        const float pts[4][2] = {{x0, -0.4f}, {x0, 0.4f}, {x1, 0.4f}, {x1, -0.4f}};
        for (int k = 0; k < 4; ++k) {
            v[q * 4 + k].Pos = {pts[k][0], pts[k][1], 0};
            v[q * 4 + k].Normal = {0, 0, -1};
        }
    }
    std::vector<TzMeshFace> f;
    for (uint32_t q : {0u, 0u, 2u}) {  // faces 0..3 cover squares 0 and 0, 4..5 square 2
        // Square q owns the four vertices from q * 4 on. For q = 2 the two faces are (8, 9, 10)
        // and (8, 10, 11).
        f.push_back({{q * 4, q * 4 + 1, q * 4 + 2}});
        f.push_back({{q * 4, q * 4 + 2, q * 4 + 3}});
    }
    f[2] = {{4, 5, 6}};  // square 1 only in faces 2 and 3, never drawn
    f[3] = {{4, 6, 7}};
    // Material 1 is the green one. Starting at face 4 with two faces means indices 12 to 17 and so
    // square 2 alone.
    strip.Create(v, f, {{1, 4, 2}});
    TzModel holder;
    holder.m_materials = model->m_materials;
    holder.m_nodes.resize(1);
    // The strip lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // strip must outlive each use of the holder's node.
    holder.m_nodes[0].Mesh = std::shared_ptr<TzMesh>(&strip, [](TzMesh*) {});
    shaders.m_standardShader.DrawModel(&holder);

    // Square 0 spans about 640 +- 125 px; the strip squares sit around x = 1.6..2.4 and -2.6..-1.8.
    const Rgba centre = s_ctx->ReadPixel(640, 360);
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 15);
    EXPECT_LT(centre[2], 15);
    const Rgba corner = s_ctx->ReadPixel(20, 20);
    EXPECT_NEAR(corner[0], 102, 2);
    EXPECT_NEAR(corner[1], 102, 2);
    // The square reaches about 125 pixels from the centre vertically as well, so 200 pixels down
    // is clearly outside it.
    const Rgba outside = s_ctx->ReadPixel(640, 360 + 200);
    EXPECT_NEAR(outside[0], 102, 2);
    // Project the centres of the strip's squares to find them on screen.
    const Matrix vp = shaders.m_cbCamera.m_work.g_mV * shaders.m_cbCamera.m_work.g_mP;
    auto screen = [&](float x) {
        // Adding 0.4 gives the middle of a 0.8 wide square. This Transform also divides by w, so
        // the result is already in the -1..1 screen range.
        const Vector3 p = Vector3::Transform(Vector3(x + 0.4f, 0, 0), vp);
        // Maps -1..1 to 0..1280. For square 2 the centre is x = 3, which projects to 3 * 0.974 / 5
        // = 0.585 and lands near pixel 1014.
        return int((p.x * 0.5f + 0.5f) * 1280.0f);
    };
    const Rgba green = s_ctx->ReadPixel(screen(xs[2]), 360);
    EXPECT_LT(green[0], 15);
    EXPECT_GT(green[1], 240);
    // Squares 0 and 1 are in the buffers but not in the subset. Background grey here shows that
    // the draw kept to its range; drawing the whole mesh would turn these points green.
    const Rgba skippedLeft = s_ctx->ReadPixel(screen(xs[0]), 360);
    EXPECT_NEAR(skippedLeft[1], 102, 2);
    const Rgba skippedMiddle = s_ctx->ReadPixel(screen(xs[1]), 360);
    EXPECT_NEAR(skippedMiddle[1], 102, 2);

    // The node's borrowed pointer is dropped before the strip frees its buffers.
    holder.m_nodes.clear();
    strip.Release();
    shaders.Release();
}

TEST_F(TzModelGL, JpegMaterialTextureIsDrawnOnTheModel) {
    // A square of x, y in -1..1 whose base-colour texture is a JPEG beside the model: reddish on
    // its left half, bluish on its right. Drawn in ambient light alone, the screen shows it.
    const int w = 16, h = 16;
    // Three bytes per pixel, row after row from the top. The colour changes at x = 8, on the
    // border of JPEG's 8 x 8 blocks, so no block of the image mixes the two colours.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.insert(rgb.end(), x < w / 2 ? std::initializer_list<uint8_t>{230, 40, 30} : std::initializer_list<uint8_t>{30, 60, 220});

    GltfDoc doc;
    doc.j["images"] = json::array({{{"uri", "crate.jpg"}}});
    doc.j["textures"] = json::array({{{"source", 0}}});
    doc.j["materials"] = json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0}}}}});
    json prim = doc.Triangles({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 1, 2, 0, 2, 3}, 0);
    prim["attributes"]["NORMAL"] = doc.AddFloats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    // v runs downwards, so the bottom corners have v = 1 and the top ones v = 0. u grows with x,
    // which the z flip leaves alone, so the reddish half stays on the left of the screen.
    prim["attributes"]["TEXCOORD_0"] = doc.AddFloats({0, 1, 1, 1, 1, 0, 0, 0}, "VEC2", 2);
    doc.AddNode({{"mesh", doc.AddMesh({prim})}});
    doc.WriteGltf(m_dir / "Crate/crate.gltf");
    testimages::WriteFile(m_dir / "Crate/crate.jpg", testimages::MakeJpeg(w, h, 3, rgb));

    TzModelCache cache;
    TzModel* model = Get(cache, m_dir / "Crate/crate.gltf");
    ASSERT_EQ(model->m_materials.size(), 1u);
    const TzMaterial& mat = model->m_materials[0];
    ASSERT_NE(mat.BaseColorTex, White());
    ASSERT_NE(mat.BaseColorTex->m_srv, nullptr);
    // The width is that of the image just written, which shows the decoded picture is in the slot
    // and not some replacement.
    EXPECT_EQ(mat.BaseColorTex->m_desc.Width, 16u);

    TzShaderManager& shaders = StartStandardShaderInAmbientLight();
    shaders.m_standardShader.DrawModel(model);

    // The square spans about 640 +- 125 px; sample each half well inside it.
    const Rgba left = s_ctx->ReadPixel(640 - 60, 360);
    // JPEG is lossy, so the colours may differ by up to 10 steps; the undrawn background below is
    // held to 2.
    EXPECT_NEAR(left[0], 230, 10);
    EXPECT_NEAR(left[1], 40, 10);
    EXPECT_NEAR(left[2], 30, 10);
    const Rgba right = s_ctx->ReadPixel(640 + 60, 360);
    EXPECT_NEAR(right[0], 30, 10);
    EXPECT_NEAR(right[1], 60, 10);
    EXPECT_NEAR(right[2], 220, 10);
    const Rgba outside = s_ctx->ReadPixel(640, 360 + 200);
    EXPECT_NEAR(outside[0], 102, 2);
    shaders.Release();
}
