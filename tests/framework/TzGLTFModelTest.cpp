// glTF conversion: frames, vertices, faces, subsets, materials, the loader's lines, and files
// that are broken in the ways a bad asset or a hostile one would be.
#include "TzGLTFModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "TzGLTFFixture.h"

using namespace gltftest;
using DirectX::SimpleMath::Matrix;
using nlohmann::json;

namespace {

// Three corners in the plane z = 0, for tests that care about indices or structure and not about
// positions.
const std::vector<float> kTri = {0, 0, 0, 1, 0, 0, 0, 1, 0};

// The loader reports through stdout, so the text is captured around the call and handed out on
// request. GoogleTest allows one stdout capture at a time, so callers must not have one open
// themselves.
std::shared_ptr<TzGLTFModel> LoadQuiet(const std::string& path, std::string* out = nullptr) {
    testing::internal::CaptureStdout();
    auto m = TzLoadGLTFModel(path);
    const std::string text = testing::internal::GetCapturedStdout();
    if (out) *out = text;
    return m;
}

// The temp folder is gone when this returns. Tests that need other files next to the model make
// their own TempDir and call LoadQuiet directly.
std::shared_ptr<TzGLTFModel> LoadDoc(const GltfDoc& doc, std::string* out = nullptr) {
    TempDir dir;
    return LoadQuiet(doc.WriteGltf(dir / "m.gltf"), out);
}

// Expected values are listed row by row: element i sits in row i / 4 and column i % 4, which puts
// a translation in elements 12 to 14.
void ExpectMatrix(const Matrix& m, const std::vector<float>& rows, float eps = 1e-6f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i / 4][i % 4], rows[i], eps) << "element " << i / 4 << i % 4;
}

}  // namespace

// Mirroring z changes the sign of the elements that link z with another axis or with the
// translation, and leaves z with z alone. A translation of (1, 2, 3) becomes (1, 2, -3), and the
// quarter turn about y has the signs of elements (0,2) and (2,0) swapped. In the combined case
// scale must act before rotation: the first row is 2 times (0, 0, 1), where the other order would
// give 4.
TEST(TzGLTFModel, LocalTransformsAreMirroredInZ) {
    struct Case { const char* name; json node; std::vector<float> rows; };
    const Case cases[] = {
        {"translation", {{"translation", {1, 2, 3}}}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, -3, 1}},
        {"+90 about y", {{"rotation", {0, 0.7071068, 0, 0.7071068}}}, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        {"scale, rotation, translation",
         {{"scale", {2, 3, 4}}, {"rotation", {0, 0.7071068, 0, 0.7071068}}, {"translation", {1, 2, 3}}},
         {0, 0, 2, 0, 0, 3, 0, 0, -4, 0, 0, 0, 1, 2, -3, 1}},
        {"matrix replaces scale",
         {{"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}, {"scale", {9, 9, 9}}},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, -7, 1}},
        {"15 matrix numbers count as absent", {{"matrix", std::vector<float>(15, 3.0f)}},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"two scale numbers count as absent", {{"scale", {2, 2}}}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"element (2,3) is not touched", {{"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0.5, 0, 0, 0, 1}}},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0.5f, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GltfDoc doc;
        doc.AddNode(c.node);
        auto m = LoadDoc(doc);
        ASSERT_TRUE(m);
        // A node without a mesh still gets a record, which is what carries the transform to its
        // children.
        ASSERT_EQ(m->Nodes.size(), 1u);
        ExpectMatrix(m->Nodes[0]->LocalTransform, c.rows, 1e-6f);
        EXPECT_FALSE(m->Nodes[0]->IsMesh);
    }
}

TEST(TzGLTFModel, VerticesAreMirroredAndAttributesConverted) {
    GltfDoc doc;
    const std::vector<float> pos = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    json prim = doc.Triangles(pos, {0, 1, 2});
    // The attributes go into prim before AddMesh, because the mesh stores its own copy of the
    // primitive and later changes to prim would not reach it.
    prim["attributes"]["NORMAL"] = doc.AddFloats({0, 0, 1, 0, 2, 0, 1, 0, 0}, "VEC3", 3);
    prim["attributes"]["COLOR_0"] = doc.AddFloats({1, 0.5f, 0, 1, 2, -1, 0.999f, 1, 0, 0, 0, 0}, "VEC4", 4);
    // Unsigned bytes are divided by 255 although the accessor carries no "normalized" flag: 255
    // becomes 1 and 51 becomes 0.2.
    const uint8_t uv[] = {255, 0, 0, 255, 51, 102};
    prim["attributes"]["TEXCOORD_0"] = doc.AddAccessor(uv, sizeof(uv), 5121, "VEC2", 3);
    doc.AddNode({{"mesh", doc.AddMesh({prim})}});
    auto m = LoadDoc(doc);
    ASSERT_TRUE(m);
    const TzGLTFNode& n = *m->Nodes[0];
    ASSERT_TRUE(n.IsMesh);
    ASSERT_EQ(n.Vertices.size(), 3u);
    EXPECT_EQ(n.Vertices[0].Pos.x, 1.0f);
    EXPECT_EQ(n.Vertices[0].Pos.y, 2.0f);
    EXPECT_EQ(n.Vertices[0].Pos.z, -3.0f);
    EXPECT_EQ(n.Vertices[0].Normal.z, -1.0f);
    EXPECT_EQ(n.Vertices[1].Normal.y, 2.0f);  // not renormalised
    // Red is the lowest byte and alpha the highest. Channels are truncated and not rounded: 0.5 *
    // 255 = 127.5 is stored as 127.
    EXPECT_EQ(n.Vertices[0].Color, 0xFF007FFFu);  // bytes 255, 127, 0, 255
    // Values are clamped before they are scaled, so 2 gives 255 and -1 gives 0; 0.999 * 255 =
    // 254.7 is cut to 254.
    EXPECT_EQ(n.Vertices[1].Color, 0xFFFE00FFu);  // bytes 255, 0, 254, 255
    EXPECT_EQ(n.Vertices[2].Color, 0x00000000u);
    EXPECT_FLOAT_EQ(n.Vertices[0].UV.x, 1.0f);
    EXPECT_FLOAT_EQ(n.Vertices[0].UV.y, 0.0f);
    EXPECT_FLOAT_EQ(n.Vertices[2].UV.x, 0.2f);
    ASSERT_EQ(n.Faces.size(), 1u);
    // Mirroring one axis turns a triangle's winding around, so the second and third index change
    // places: 0, 1, 2 is stored as 0, 2, 1.
    EXPECT_EQ(n.Faces[0].Idx[0], 0u);
    EXPECT_EQ(n.Faces[0].Idx[1], 2u);
    EXPECT_EQ(n.Faces[0].Idx[2], 1u);
}

// An optional attribute that cannot be used must fall back to its default, UV (0, 0) or opaque
// white, without costing the primitive its vertices.
TEST(TzGLTFModel, OptionalAttributeTable) {
    // Copies the bit patterns of the floats into bytes, so that one table can hold data of every
    // component type.
    const auto floats = [](std::vector<float> f) {
        std::vector<uint8_t> b(f.size() * 4);
        std::memcpy(b.data(), f.data(), b.size());
        return b;
    };
    // ex, ey and color are the values expected at vertex 0. For signed bytes 0x80 is -128, and
    // -128 / 127 falls just below -1, so the expected -1 also checks the clamp. A VEC3 colour of
    // 0, 1, 0.5 gives the bytes 0, 255, 127 and a filled-in alpha of 255, that is 0xFF7FFF00.
    struct Case { const char* name; int componentType; const char* type; std::vector<uint8_t> bytes; size_t count;
                  const char* attribute; float ex, ey; uint32_t color; };
    // Two vertices; the attribute's data is the last thing in the buffer.
    const Case cases[] = {
        {"uv signed bytes", 5120, "VEC2", {0x80, 0x7F, 0, 0}, 2, "TEXCOORD_0", -1.0f, 1.0f, 0xFFFFFFFF},
        {"uv unsigned bytes", 5121, "VEC2", {255, 0, 0, 0}, 2, "TEXCOORD_0", 1.0f, 0.0f, 0xFFFFFFFF},
        {"uv unsigned shorts", 5123, "VEC2", {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, 2, "TEXCOORD_0", 1.0f, 0.0f, 0xFFFFFFFF},
        {"uv past the buffer is absent", 5126, "VEC2", floats({0.5f}), 2, "TEXCOORD_0", 0.0f, 0.0f, 0xFFFFFFFF},
        {"uv with fewer elements than positions is absent", 5126, "VEC2", floats({0.5f, 0.5f}), 1, "TEXCOORD_0", 0, 0, 0xFFFFFFFF},
        {"colour VEC3 keeps alpha 1", 5126, "VEC3", floats({0, 1, 0.5f, 0, 0, 0}), 2, "COLOR_0", 0, 0, 0xFF7FFF00},
        {"colour unsigned bytes are normalised", 5121, "VEC4", {255, 0, 255, 0, 0, 0, 0, 0}, 2, "COLOR_0", 0, 0, 0x00FF00FF},
        {"colour SCALAR leaves white", 5126, "SCALAR", floats({0, 0}), 2, "COLOR_0", 0, 0, 0xFFFFFFFF},
        {"colour past the buffer is absent", 5126, "VEC4", floats({0, 0, 0, 0, 0}), 2, "COLOR_0", 0, 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GltfDoc doc;
        // The indices 0, 1, 0 make a triangle without area; it is there only so that the primitive
        // is complete with two vertices.
        json prim = doc.Triangles({1, 2, 3, 4, 5, 6}, {0, 1, 0});
        // Added after positions and indices, so reading too far leaves the buffer instead of
        // landing in another attribute's data.
        prim["attributes"][c.attribute] = doc.AddAccessor(c.bytes.data(), c.bytes.size(), c.componentType, c.type, c.count);
        doc.AddNode({{"mesh", doc.AddMesh({prim})}});
        auto m = LoadDoc(doc);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->Nodes[0]->Vertices.size(), 2u);
        const TzMeshVertex& v = m->Nodes[0]->Vertices[0];
        EXPECT_FLOAT_EQ(v.UV.x, c.ex);
        EXPECT_FLOAT_EQ(v.UV.y, c.ey);
        EXPECT_EQ(v.Color, c.color);
    }
}

// Seven indices make two whole triangles and the seventh is ignored. The second triangle, 2, 1, 0,
// comes out as 2, 0, 1 because of the winding change.
TEST(TzGLTFModel, FacesDropLeftoverIndices) {
    GltfDoc doc;
    doc.AddNode({{"mesh", doc.AddMesh({doc.Triangles(kTri, {0, 1, 2, 2, 1, 0, 1})})}});
    auto m = LoadDoc(doc);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Nodes[0]->Faces.size(), 2u);
    EXPECT_EQ(m->Nodes[0]->Faces[1].Idx[0], 2u);
    EXPECT_EQ(m->Nodes[0]->Faces[1].Idx[1], 0u);
    EXPECT_EQ(m->Nodes[0]->Faces[1].Idx[2], 1u);
    ASSERT_EQ(m->Nodes[0]->Subsets.size(), 1u);
    EXPECT_EQ(m->Nodes[0]->Subsets[0].FaceCount, 2);
}

// The primitives are listed with materials 2, 0, 1 and 2, so file order and material order differ.
// Faces and vertices have to follow the sorted order as well, or the running starts would point at
// another primitive's data.
TEST(TzGLTFModel, SubsetsAreSortedByMaterialWithRunningFaceStarts) {
    GltfDoc doc;
    doc.AddMaterials(3);
    const std::vector<float> quad = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    json a = doc.Triangles(kTri, {0, 1, 2}, 2);                       // 1 face, 3 vertices
    json b = doc.Triangles(quad, {0, 1, 2, 0, 2, 3}, 0);              // 2 faces, 4 vertices
    json c = doc.Triangles(quad, {0, 1, 2, 0, 2, 3, 1, 2, 3}, 2);     // 3 faces, 4 vertices
    json line = doc.Triangles(kTri, {0, 1, 1, 2}, 1);
    // Mode 1 means separate lines. Triangles() writes no mode, and glTF then takes the primitive
    // as triangles.
    line["mode"] = 1;
    doc.AddNode({{"mesh", doc.AddMesh({a, b, line, c})}});
    auto m = LoadDoc(doc);
    ASSERT_TRUE(m);
    const TzGLTFNode& n = *m->Nodes[0];
    ASSERT_EQ(n.Subsets.size(), 3u);  // the line primitive contributes nothing
    EXPECT_EQ(n.Subsets[0].MaterialNo, 0);
    EXPECT_EQ(n.Subsets[0].FaceStart, 0);
    EXPECT_EQ(n.Subsets[0].FaceCount, 2);
    EXPECT_EQ(n.Subsets[1].MaterialNo, 2);
    EXPECT_EQ(n.Subsets[2].MaterialNo, 2);
    // Two subsets share material 2 and their order is left open. The checks therefore use sums:
    // the third starts at 3 or at 5, depending on whether the one-face or the three-face primitive
    // comes first.
    EXPECT_EQ(n.Subsets[1].FaceStart, 2);
    EXPECT_EQ(n.Subsets[2].FaceStart, 2 + n.Subsets[1].FaceCount);
    EXPECT_EQ(n.Subsets[1].FaceCount + n.Subsets[2].FaceCount, 4);
    // 4 + 3 + 4 vertices: each primitive brings its own, and nothing is shared or merged between
    // the two quads.
    EXPECT_EQ(n.Vertices.size(), 11u);
    EXPECT_EQ(n.Faces.size(), 6u);
    // Each subset's faces index only its own primitive's vertices.
    uint32_t base = 0;
    for (const TzMeshSubset& s : n.Subsets) {
        // The face count tells the primitives apart: only the single triangle has one face, and
        // the others have four vertices each.
        const uint32_t count = s.FaceCount == 1 ? 3 : 4;
        for (int f = s.FaceStart; f < s.FaceStart + s.FaceCount; ++f)
            for (uint32_t i : n.Faces[f].Idx) {
                EXPECT_GE(i, base);
                EXPECT_LT(i, base + count);
            }
        // Advancing in subset order works only if the vertices are stored in that order too. With
        // the triangle second, the subsets begin at vertices 0, 4 and 7.
        base += count;
    }
}

// With two materials the valid numbers are 0 and 1. A primitive without a material and one naming
// material 2 both end up on 0, yet they stay separate subsets.
TEST(TzGLTFModel, MaterialNumbersOutsideTheListUseMaterialZero) {
    GltfDoc doc;
    doc.AddMaterials(2);
    doc.AddNode({{"mesh", doc.AddMesh({doc.Triangles(kTri, {0, 1, 2}), doc.Triangles(kTri, {0, 1, 2}, 2),
                                       doc.Triangles(kTri, {0, 1, 2}, 1)})}});
    auto m = LoadDoc(doc);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Nodes[0]->Subsets.size(), 3u);
    EXPECT_EQ(m->Nodes[0]->Subsets[0].MaterialNo, 0);
    EXPECT_EQ(m->Nodes[0]->Subsets[1].MaterialNo, 0);
    EXPECT_EQ(m->Nodes[0]->Subsets[2].MaterialNo, 1);
}

TEST(TzGLTFModel, Materials) {
    GltfDoc doc;
    // Neither image file exists in the temp folder. That must not stop the load, and the names
    // must still arrive in the materials.
    doc.j["images"] = json::array({{{"uri", "Enemy.png"}}, {{"uri", "Rough.png"}}});
    // The third texture names image 9 of two. It serves the emissive texture below, while the
    // normal texture names texture 7 of three, so both steps from material to image are tried with
    // a bad number.
    doc.j["textures"] = json::array({{{"source", 0}}, {{"source", 1}}, {{"source", 9}}});
    doc.j["materials"] = json::array({
        {{"name", "body"}, {"alphaMode", "MASK"}, {"alphaCutoff", 0.25}, {"doubleSided", true},
         {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1, 0.75}}, {"baseColorTexture", {{"index", 0}}},
                                   {"metallicFactor", 0.3}, {"roughnessFactor", 0.6},
                                   {"metallicRoughnessTexture", {{"index", 1}}}}},
         {"emissiveFactor", {1, 2, 3}}, {"emissiveTexture", {{"index", 2}}}, {"normalTexture", {{"index", 7}}},
         {"occlusionTexture", {{"index", 1}}}},
        {{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.5, 0.5}}}}},
    });
    std::string out;
    auto m = LoadDoc(doc, &out);
    ASSERT_TRUE(m) << out;
    ASSERT_EQ(m->Materials.size(), 2u);
    const TzGLTFMaterial& a = m->Materials[0];
    EXPECT_EQ(a.Name, "body");
    EXPECT_EQ(a.AlphaMode, "MASK");
    EXPECT_FLOAT_EQ(a.AlphaCutoff, 0.25f);
    EXPECT_TRUE(a.DoubleSided);
    EXPECT_EQ(a.BaseColorTexture, "Enemy.png");
    EXPECT_FLOAT_EQ(a.BaseColor.y, 0.25f);
    EXPECT_FLOAT_EQ(a.BaseColor.w, 0.75f);
    EXPECT_EQ(a.MetallicRoughnessTexture, "Rough.png");
    EXPECT_FLOAT_EQ(a.Metallic, 0.3f);
    EXPECT_FLOAT_EQ(a.Roughness, 0.6f);
    EXPECT_FLOAT_EQ(a.Emissive.z, 3.0f);
    EXPECT_EQ(a.EmissiveTexture, "");  // texture whose source is outside the image list
    EXPECT_EQ(a.NormalTexture, "");    // texture index outside the texture list
    EXPECT_EQ(a.OcclusionTexture, "Rough.png");
    const TzGLTFMaterial& b = m->Materials[1];
    // A base colour needs four numbers; the three given here are dropped as a whole, so x stays 1
    // and does not become 0.5.
    EXPECT_FLOAT_EQ(b.BaseColor.x, 1.0f);  // 3 numbers: default kept
    // The library itself refuses an emissive factor of 4 numbers.
    GltfDoc four;
    four.j["materials"] = json::array({{{"emissiveFactor", {1, 1, 1, 1}}}});
    // Here a wrong number of values fails the whole file, unlike the base colour above, which
    // falls back to its default.
    EXPECT_FALSE(LoadDoc(four, &out));
    EXPECT_TRUE(out.ends_with("Failed to parse glTF\n")) << out;
}

TEST(TzGLTFModel, ImagesAreNamedNotDecoded) {
    // Bytes no image decoder accepts, beside the model and embedded: only the uris matter.
    TempDir dir;
    WriteFile(dir / "Skin.png", "not an image at all");
    GltfDoc doc;
    doc.j["images"] = json::array({{{"uri", "Skin.png"}},
                                   {{"uri", "data:image/png;base64," + Base64({1, 2, 3, 4, 5, 6})}}});
    doc.j["textures"] = json::array({{{"source", 0}}, {{"source", 1}}});
    doc.j["materials"] = json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}},
                                       {"emissiveTexture", {{"index", 1}}}}});
    std::string out;
    // LoadDoc would write the model to a folder of its own, and the image has to lie beside it.
    auto m = LoadQuiet(doc.WriteGltf(dir / "skin.gltf"), &out);
    ASSERT_TRUE(m) << out;
    // An exact comparison: a decoder that looked at these bytes would complain, and its warning
    // would show up as a further line.
    EXPECT_EQ(out, "Reading ASCII glTF\n");
    EXPECT_EQ(m->Materials[0].BaseColorTexture, "Skin.png");
}

// Primitives without a usable material are given number 0, so the list needs an entry even when
// the file has none.
TEST(TzGLTFModel, FileWithoutMaterialsGetsOneDefault) {
    GltfDoc doc;
    auto m = LoadDoc(doc);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Materials.size(), 1u);
    const TzGLTFMaterial& d = m->Materials[0];
    EXPECT_EQ(d.Name, "");
    EXPECT_EQ(d.AlphaMode, "OPAQUE");
    EXPECT_FLOAT_EQ(d.AlphaCutoff, 0.5f);
    EXPECT_FALSE(d.DoubleSided);
    // Opaque white: four components of 1 add up to 4.
    EXPECT_EQ(d.BaseColor.x + d.BaseColor.y + d.BaseColor.z + d.BaseColor.w, 4.0f);
    EXPECT_EQ(d.Metallic, 1.0f);
    EXPECT_EQ(d.Roughness, 1.0f);
    EXPECT_EQ(d.Emissive.x + d.Emissive.y + d.Emissive.z, 0.0f);
    EXPECT_TRUE(d.BaseColorTexture.empty() && d.MetallicRoughnessTexture.empty() && d.EmissiveTexture.empty() &&
                d.NormalTexture.empty() && d.OcclusionTexture.empty());
}

// Only the exact ending ".glb" selects the binary reader. Upper case, no ending at all, or a dot
// that belongs to a folder name all lead to the JSON reader.
TEST(TzGLTFModel, LoaderChoiceAndItsLines) {
    TempDir dir;
    GltfDoc doc;
    doc.AddNode({{"name", "n"}});
    struct Case { std::string path; bool binary; };
    const Case cases[] = {
        {dir / "a.glb", true},
        {dir / "b.GLB", false},
        {dir / "c.gltf", false},
        {dir / "nodot", false},
        {dir / "models.old/robot", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.binary) doc.WriteGlb(c.path);
        else doc.WriteGltf(c.path);
        std::string out;
        auto m = LoadQuiet(c.path, &out);
        ASSERT_TRUE(m);
        // The whole output is compared, so a warning or an error on a good file would fail here as
        // well.
        EXPECT_EQ(out, c.binary ? "Reading binary glTF\n" : "Reading ASCII glTF\n");
        ASSERT_EQ(m->Nodes.size(), 1u);
        EXPECT_EQ(m->Nodes[0]->Name, "n");
    }
    // A binary file named .GLB goes to the JSON reader and fails there.
    doc.WriteGlb(dir / "d.GLB");
    std::string out;
    EXPECT_FALSE(LoadQuiet(dir / "d.GLB", &out));
    // rfind with position 0 can match only at the start of the text, which makes this a "starts
    // with" check.
    EXPECT_EQ(out.rfind("Reading ASCII glTF\n", 0), 0u);
}

// The output has a fixed order: the line naming the reader, the library's error behind "Err: ",
// and the failure line last. The library's own wording in the middle is not compared.
TEST(TzGLTFModel, MissingFilePrintsTheLibraryErrorThenFails) {
    TempDir dir;
    for (const std::string name : {"missing.gltf", "missing.glb"}) {
        std::string out;
        EXPECT_FALSE(LoadQuiet(dir / name, &out));
        const std::string first = name.ends_with(".glb") ? "Reading binary glTF\n" : "Reading ASCII glTF\n";
        EXPECT_EQ(out.rfind(first + "Err: ", 0), 0u) << out;
        EXPECT_TRUE(out.ends_with("\nFailed to parse glTF\n")) << out;
    }
}

TEST(TzGLTFModel, WarningTextComesBeforeErrorText) {
    // A missing image is a warning; an animation channel without sampler an error the library
    // reports without failing the load.
    TempDir dir;
    WriteFile(dir / "both.gltf", R"({"asset":{"version":"2.0"},"images":[{"uri":"nowhere.png"}],)"
                                 R"("animations":[{"channels":[{}],"samplers":[]}]})");
    std::string out;
    // The result is ignored on purpose: only the order of the two messages matters, not whether a
    // model comes back.
    LoadQuiet(dir / "both.gltf", &out);
    // The line break in front makes sure each label is found at the start of a line and not inside
    // a message.
    const size_t warn = out.find("\nWarn: "), err = out.find("\nErr: ");
    EXPECT_EQ(out.rfind("Reading ASCII glTF\nWarn: ", 0), 0u) << out;
    ASSERT_NE(err, std::string::npos) << out;
    EXPECT_LT(warn, err) << out;
}

TEST(TzGLTFModel, BrokenFilesGiveNoModelOrEmptyParts) {
    TempDir dir;
    // Not glTF at all, and truncated containers.
    WriteFile(dir / "text.gltf", "this is not json {");
    GltfDoc good;
    good.AddNode({{"mesh", good.AddMesh({good.Triangles(kTri, {0, 1, 2})})}});
    std::vector<uint8_t> glb = good.Glb();
    // Ten bytes end inside the 12-byte file header.
    WriteFile(dir / "short.glb", glb.data(), 10);
    // The header is intact but still states the full length, which is now twice what the file
    // holds.
    WriteFile(dir / "half.glb", glb.data(), glb.size() / 2);
    std::vector<uint8_t> lying = glb;
    // Bytes 12 to 15 hold the length of the JSON chunk with the lowest byte first, so this claims
    // 0x7FFFFFFF bytes in a file of ordinary size.
    lying[12] = 0xFF, lying[13] = 0xFF, lying[14] = 0xFF, lying[15] = 0x7F;  // JSON chunk length
    WriteFile(dir / "lying.glb", lying.data(), lying.size());
    WriteFile(dir / "empty.glb", "");
    for (const std::string name : {"text.gltf", "short.glb", "half.glb", "lying.glb", "empty.glb"}) {
        std::string out;
        EXPECT_FALSE(LoadQuiet(dir / name, &out)) << name;
        EXPECT_TRUE(out.ends_with("Failed to parse glTF\n")) << name << ": " << out;
    }
}

// The text is valid JSON at each depth, since every bracket is closed again, so a refusal can only
// come from the nesting. The node's name holds 5000 opening brackets; if those were counted, the
// shallow file with its 100 real levels would look deep as well.
TEST(TzGLTFModel, DeeplyNestedJsonFailsInsteadOfExhaustingTheStack) {
    TempDir dir;
    struct Case { const char* name; size_t depth; bool loads; };
    // A 40 kB file with 20000 levels in a node's extras took the library down with it.
    const Case cases[] = {{"shallow.gltf", 100, true}, {"deep.gltf", 20000, false}, {"deep.glb", 20000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brackets inside a string do not count.
        std::string text = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":")" +
                           std::string(5000, '[') + R"(","extras":)" + std::string(c.depth, '[') +
                           std::string(c.depth, ']') + "}]}";
        // The same text is tested in both containers, because a depth check in only one of the two
        // readers would leave the other open to the crash.
        const bool binary = std::string(c.name).ends_with(".glb");
        std::vector<uint8_t> bytes;
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); };
        if (binary) {
            while (text.size() % 4) text += ' ';
            // 20 is the file header of 12 bytes plus one chunk header of 8. The document has no
            // buffer, so no BIN chunk follows.
            u32(0x46546C67); u32(2); u32(uint32_t(20 + text.size()));
            u32(uint32_t(text.size())); u32(0x4E4F534A);
        }
        bytes.insert(bytes.end(), text.begin(), text.end());
        WriteFile(dir / c.name, bytes.data(), bytes.size());
        std::string out;
        auto m = LoadQuiet(dir / c.name, &out);
        EXPECT_EQ(bool(m), c.loads) << out;
        if (m) EXPECT_EQ(m->Nodes.size(), 1u);
        else EXPECT_TRUE(out.ends_with("Failed to parse glTF\n")) << out;
        // The memory loader is run on the same bytes and must decide alike. It is called directly
        // here, so its output needs a capture of its own.
        testing::internal::CaptureStdout();
        EXPECT_EQ(bool(TzLoadGLTFModelFromMemory(bytes.data(), bytes.size(), binary, "")), c.loads);
        testing::internal::GetCapturedStdout();
    }
}

// On POSIX systems a folder can be opened for reading much like a file, and only the read itself
// fails. The loader must therefore notice a folder in all three places: as the model, as a buffer
// and as an image.
TEST(TzGLTFModel, FoldersAreNotReadAsFiles) {
    TempDir dir;
    std::filesystem::create_directories(dir / "models.gltf");
    std::filesystem::create_directories(dir / "models.glb");
    std::filesystem::create_directories(dir / "bin");
    for (const std::string name : {"models.gltf", "models.glb"}) {
        std::string out;
        EXPECT_FALSE(LoadQuiet(dir / name, &out)) << name;
        EXPECT_TRUE(out.ends_with("Failed to parse glTF\n")) << out;
    }
    // A buffer or an image whose uri names a folder beside the model.
    GltfDoc doc;
    doc.AddNode({{"name", "n"}});
    // Going through the text gives a separate document to edit, which is then written with dump()
    // so that the fixture adds no buffer to it.
    json d = json::parse(doc.Json());
    d["buffers"] = json::array({{{"byteLength", 16}, {"uri", "bin"}}});
    d["images"] = json::array({{{"uri", "bin"}}});
    WriteFile(dir / "folder-uri.gltf", d.dump());
    std::string out;
    EXPECT_FALSE(LoadQuiet(dir / "folder-uri.gltf", &out));
    EXPECT_TRUE(out.ends_with("Failed to parse glTF\n")) << out;
    // With the buffer gone, the image is the only thing left that names the folder. No accessor
    // exists, so nothing misses the buffer.
    d.erase("buffers");
    WriteFile(dir / "folder-image.gltf", d.dump());
    auto m = LoadQuiet(dir / "folder-image.gltf", &out);  // an unreadable image is only a warning
    ASSERT_TRUE(m) << out;
    EXPECT_EQ(out.rfind("Reading ASCII glTF\nWarn: ", 0), 0u) << out;
}

TEST(TzGLTFModel, UnusablePrimitivesAreSkipped) {
    // Each case damages a finished document through a plain function pointer, which works because
    // the lambdas capture nothing.
    struct Case { const char* name; void (*breakIt)(GltfDoc&); };
    // Accessor 0 holds the positions and accessor 1 the indices. The huge numbers are chosen so
    // that careless arithmetic passes a bounds check: 0x3FFFFFFFFFFFFFFF elements of 12 bytes
    // overflow 64 bits, and an offset of 0xFFFFFFFFFFFFFFF0 plus 36 bytes of positions wraps
    // around to 20, well inside the 48-byte buffer.
    const Case cases[] = {
        {"index beyond the vertex count", [](GltfDoc& d) { d.j["accessors"][1]["count"] = 3;
             // Three vertices allow indices 0 to 2, so 3 is the first one too many.
             uint32_t bad[] = {0, 1, 3}; d.j["accessors"][1]["bufferView"] = d.AddView(bad, 12); }},
        {"index 0xFFFFFFFF", [](GltfDoc& d) {
             // The largest 32-bit value: adding one to it in 32 bits gives 0, which would slip
             // through a check of the form "highest index + 1 <= count".
             uint32_t bad[] = {0, 1, 0xFFFFFFFFu}; d.j["accessors"][1]["bufferView"] = d.AddView(bad, 12); }},
        {"positions past the buffer", [](GltfDoc& d) { d.j["accessors"][0]["count"] = 1000; }},
        {"absurd position count", [](GltfDoc& d) { d.j["accessors"][0]["count"] = 0x3FFFFFFFFFFFFFFFull; }},
        {"absurd index count", [](GltfDoc& d) { d.j["accessors"][1]["count"] = 0x7FFFFFFFFFFFFFFFull; }},
        {"offset wraps around", [](GltfDoc& d) { d.j["accessors"][0]["byteOffset"] = 0xFFFFFFFFFFFFFFF0ull; }},
        {"view offset past the buffer", [](GltfDoc& d) { d.j["bufferViews"][0]["byteOffset"] = 1u << 30; }},
        {"accessor missing", [](GltfDoc& d) { d.j["meshes"][0]["primitives"][0]["indices"] = 42; }},
        {"no indices", [](GltfDoc& d) { d.j["meshes"][0]["primitives"][0].erase("indices"); }},
        {"no position", [](GltfDoc& d) { d.j["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }},
        {"buffer view missing", [](GltfDoc& d) { d.j["accessors"][0]["bufferView"] = 17; }},
        {"unknown index type with a huge count", [](GltfDoc& d) {
             d.j["accessors"][1]["componentType"] = 5130; d.j["accessors"][1]["count"] = 1ull << 40; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GltfDoc doc;
        doc.AddNode({{"mesh", doc.AddMesh({doc.Triangles(kTri, {0, 1, 2})})}});
        c.breakIt(doc);
        auto m = LoadDoc(doc);
        if (!m) continue;  // the library refused the file itself: also fine
        ASSERT_EQ(m->Nodes.size(), 1u);
        // The node still counts as a mesh node even though its only primitive was dropped.
        EXPECT_TRUE(m->Nodes[0]->IsMesh);
        EXPECT_TRUE(m->Nodes[0]->Vertices.empty());
        EXPECT_TRUE(m->Nodes[0]->Faces.empty());
        EXPECT_TRUE(m->Nodes[0]->Subsets.empty());
    }
}

TEST(TzGLTFModel, NodesNamingOneMeshOverAndOverStayBounded) {
    // 50000 nodes name a mesh whose million indices end in a bad one: checking them again for
    // every node took minutes.
    {
        GltfDoc doc;
        // The indices are 999999 bytes, a multiple of three, and with three vertices only the
        // final 7 is out of range. The whole list must be read before the primitive can be
        // refused, which makes it the dearest case to repeat.
        std::vector<uint8_t> idx(999999, 1);
        idx.back() = 7;
        json prim = {{"attributes", {{"POSITION", doc.AddFloats(kTri, "VEC3", 3)}}},
                     {"indices", doc.AddAccessor(idx.data(), idx.size(), 5121, "SCALAR", idx.size())}};
        const int mesh = doc.AddMesh({prim});
        // Only the first node is listed in the scene. The others are converted all the same, since
        // the model keeps a record for each node in the file.
        for (int i = 0; i < 50000; ++i) doc.AddNode({{"mesh", mesh}}, i == 0);
        const auto start = std::chrono::steady_clock::now();
        auto m = LoadDoc(doc);
        // The limit covers writing and parsing the file too, so it is generous; checking a million
        // indices 50000 times would be 50 billion steps.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->Nodes.back()->IsMesh);
        EXPECT_TRUE(m->Nodes.back()->Subsets.empty());
    }
    // Empty primitives named from many nodes: one subset each, up to a bound.
    {
        GltfDoc doc;
        doc.AddFloats({0}, "SCALAR", 1);  // so that the buffer exists
        json prim = {{"attributes", {{"POSITION", doc.AddFloats({}, "VEC3", 3)}}}, {"indices", doc.AddIndices({})}};
        // 1000 primitives in 4000 nodes would make 4 million subsets, about four times the bound
        // of 2^20 = 1048576 checked below.
        const int mesh = doc.AddMesh(std::vector<json>(1000, prim));
        for (int i = 0; i < 4000; ++i) doc.AddNode({{"mesh", mesh}}, i == 0);
        auto m = LoadDoc(doc);
        ASSERT_TRUE(m);
        // The bound applies to the model as a whole; the first node lies far below it and gets all
        // its subsets.
        EXPECT_EQ(m->Nodes[0]->Subsets.size(), 1000u);
        size_t subsets = 0;
        for (const auto& n : m->Nodes) subsets += n->Subsets.size();
        EXPECT_LE(subsets, size_t(1) << 20);
    }
}

// A number that names nothing is left out and its valid neighbours are kept: of the children 1, 99
// and -3 only 1 remains, and root 50 disappears from the scene's list.
TEST(TzGLTFModel, InvalidNodeReferencesAreIgnored) {
    GltfDoc doc;
    doc.AddNode({{"mesh", 5}, {"children", {1, 99, -3}}});
    doc.AddNode({{"name", "child"}}, false);
    doc.j["scenes"][0]["nodes"].push_back(50);
    auto m = LoadDoc(doc);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Nodes.size(), 2u);
    EXPECT_FALSE(m->Nodes[0]->IsMesh);
    ASSERT_EQ(m->RootNodes.size(), 1u);
    EXPECT_EQ(m->RootNodes[0], m->Nodes[0]);
    ASSERT_EQ(m->Nodes[0]->Children.size(), 1u);
    // Children are weak references, so they have to be locked before they can be compared with the
    // owning entries in Nodes.
    EXPECT_EQ(m->Nodes[0]->Children[0].lock(), m->Nodes[1]);

    GltfDoc noScenes;
    noScenes.j.erase("scenes");
    // root has to be false here: adding to the scene's node list would bring the erased "scenes"
    // entry back.
    noScenes.AddNode({{"name", "a"}}, false);
    auto n = LoadDoc(noScenes);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Nodes.size(), 1u);
    EXPECT_TRUE(n->RootNodes.empty());
}

// The scale of the last node acts before its parents' translations, so the result keeps the
// translation (1, 2, 0). Multiplied the other way round it would come out as (3, 6, 0).
TEST(TzGLTFModel, WorldTransformsComposeDownTheTree) {
    GltfDoc doc;
    doc.AddNode({{"translation", {1, 0, 0}}, {"children", {1}}});
    doc.AddNode({{"translation", {0, 2, 0}}, {"children", {2}}}, false);
    doc.AddNode({{"scale", {3, 3, 3}}}, false);
    auto m = LoadDoc(doc);
    ASSERT_TRUE(m);
    ExpectMatrix(m->Nodes[2]->WorldTransform, {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 1, 2, 0, 1});
}

TEST(TzGLTFModel, CyclesDeepChainsAndSharedChildrenTerminateAndAreReleased) {
    std::weak_ptr<TzGLTFNode> watch;
    {
        GltfDoc doc;
        doc.AddNode({{"children", {1}}, {"translation", {1, 0, 0}}});
        doc.AddNode({{"children", {0, 1}}}, false);  // back to its parent, and to itself
        auto m = LoadDoc(doc);
        ASSERT_TRUE(m);
        // A weak reference outlives the block without keeping the node alive, so it can tell
        // afterwards whether the model's records were freed.
        watch = m->Nodes[1];
        EXPECT_EQ(m->Nodes[1]->Children.size(), 2u);
    }
    EXPECT_TRUE(watch.expired());  // no cycle of owners kept the records alive

    // A chain far deeper than any call stack would take.
    {
        GltfDoc doc;
        const int depth = 100000;
        for (int i = 0; i < depth; ++i) {
            json n = {{"translation", {0, 1, 0}}};
            if (i + 1 < depth) n["children"] = {i + 1};
            doc.AddNode(n, i == 0);
        }
        auto m = LoadDoc(doc);
        ASSERT_TRUE(m);
        // _42 is the y translation. Each of the 100000 nodes adds 1, and a float holds whole
        // numbers of this size exactly, so no rounding blurs the sum.
        EXPECT_FLOAT_EQ(m->Nodes[depth - 1]->WorldTransform._42, float(depth));
        // Releasing the chain happens at the end of this block and must not recurse from node to
        // node either; a node from the middle shows that it was really freed.
        watch = m->Nodes[depth / 2];
    }
    EXPECT_TRUE(watch.expired());

    // Every node listing the next one twice: 2^60 paths, which must not all be walked.
    {
        GltfDoc doc;
        // The last of the 60 nodes gets an empty object, as there is no further node to name.
        for (int i = 0; i < 60; ++i) doc.AddNode(i < 59 ? json{{"children", {i + 1, i + 1}}} : json::object(), i == 0);
        const auto start = std::chrono::steady_clock::now();
        auto m = LoadDoc(doc);
        ASSERT_TRUE(m);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }
}

// The memory loader has no file name to go by, so the caller states the format. For the same
// document it must print the same line as the file loader and produce the same single face.
TEST(TzGLTFModel, MemoryLoaderMatchesTheFileLoader) {
    GltfDoc doc;
    doc.AddNode({{"mesh", doc.AddMesh({doc.Triangles(kTri, {0, 1, 2})})}});
    for (bool binary : {false, true}) {
        std::vector<uint8_t> bytes;
        if (binary) bytes = doc.Glb();
        else { const std::string s = doc.Json(); bytes.assign(s.begin(), s.end()); }
        testing::internal::CaptureStdout();
        auto m = TzLoadGLTFModelFromMemory(bytes.data(), bytes.size(), binary, "");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, binary ? "Reading binary glTF\n" : "Reading ASCII glTF\n");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Nodes[0]->Faces.size(), 1u);
    }
}
