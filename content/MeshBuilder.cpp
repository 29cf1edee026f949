// glTF output of the content generator (tinygltf's writer, buffers embedded as data uris).
#include "MeshBuilder.h"

#include <cstring>

#include <tiny_gltf.h>

namespace content {

// The returned index is the key of m_primitives and also the material index in the written file,
// so m_materials must keep its order.
int MeshBuilder::AddMaterial(const Material& m) {
    m_materials.push_back(m);
    return int(m_materials.size()) - 1;
}

// Corners are taken in the order given, so callers settle the winding first. Nothing is shared
// between triangles, which lets faces that meet at a point keep different normals there. The first
// triangle of a material creates its primitive.
void MeshBuilder::Triangle(int material, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    Primitive& p = m_primitives[material];
    uint32_t base = uint32_t(p.vertices.size());
    p.vertices.push_back(a);
    p.vertices.push_back(b);
    p.vertices.push_back(c);
    p.indices.push_back(base);
    p.indices.push_back(base + 1);
    p.indices.push_back(base + 2);
}

// Only the sign of the dot product with outward counts, so a rough direction of any length will
// do. If the face looks the other way, two corners are swapped and the normal turned with them,
// which keeps winding and normal in agreement.
void MeshBuilder::FlatTriangle(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 outward,
                               const std::array<float, 4>& color) {
    Vec3 n = Cross(b - a, c - a);
    if (Dot(n, outward) < 0) {
        std::swap(b, c);
        n = n * -1.0f;
    }
    n = Normalize(n);
    MeshVertex va{a, n, 0, 0, color}, vb{b, n, 0, 0, color}, vc{c, n, 0, 0, color};
    Triangle(material, va, vb, vc);
}

// Texture coordinates follow the world: the face's two long axes, in units of uvScale.
static void PlanarUV(MeshVertex& v, Vec3 n, float scale) {
    // A scale of zero or less leaves the coordinates at the values the caller set.
    if (scale <= 0) return;
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The axis the normal leans to most is dropped and the other two are used; ties go to y first,
    // then x. A floor point at x 16, z 8 with scale 8 gets u 2, v 1.
    if (ay >= ax && ay >= az) {
        v.u = v.pos.x / scale;
        v.v = v.pos.z / scale;
    } else if (ax >= az) {
        v.u = v.pos.z / scale;
        // In glTF v grows down the image, so y is negated to keep pictures upright on walls.
        v.v = -v.pos.y / scale;
    } else {
        v.u = v.pos.x / scale;
        v.v = -v.pos.y / scale;
    }
}

// The corners must follow each other round the rim, in either direction, and lie in one plane,
// since all four get the same normal.
void MeshBuilder::FlatQuad(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward,
                           const std::array<float, 4>& color, float uvScale) {
    Vec3 n = Cross(b - a, c - a);
    // When a, b and c lie on one line, for example with a equal to b, the other half of the quad
    // still gives a normal.
    if (Length(n) == 0) n = Cross(c - a, d - a);
    if (Dot(n, outward) < 0) {
        // Swapping b and d walks the rim the other way round and leaves the a-c diagonal, where
        // the quad is split, in place.
        std::swap(b, d);
        n = n * -1.0f;
    }
    n = Normalize(n);
    MeshVertex v[4] = {{a, n, 0, 0, color}, {b, n, 0, 0, color}, {c, n, 0, 0, color}, {d, n, 0, 0, color}};
    for (auto& x : v) PlanarUV(x, n, uvScale);
    Triangle(material, v[0], v[1], v[2]);
    Triangle(material, v[0], v[2], v[3]);
}

void MeshBuilder::Box(int material, Vec3 lo, Vec3 hi, const std::array<float, 4>& color) {
    Vec3 p[8];
    // Bit 0 of the index picks x, bit 1 y and bit 2 z, so p[5] is hi.x, lo.y, hi.z. The calls
    // below only need to list corners round each face; FlatQuad sorts out the winding.
    for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    FlatQuad(material, p[2], p[3], p[7], p[6], {0, 1, 0}, color);
    FlatQuad(material, p[0], p[1], p[5], p[4], {0, -1, 0}, color);
    FlatQuad(material, p[1], p[3], p[7], p[5], {1, 0, 0}, color);
    FlatQuad(material, p[0], p[2], p[6], p[4], {-1, 0, 0}, color);
    FlatQuad(material, p[4], p[5], p[7], p[6], {0, 0, 1}, color);
    FlatQuad(material, p[0], p[1], p[3], p[2], {0, 0, -1}, color);
}

// This is the mean of the points, not the centre of the area, so crowded points pull it towards
// them. The ring must not be empty.
static Vec3 Centroid(const std::vector<Vec3>& ring) {
    Vec3 c;
    for (Vec3 p : ring) c = c + p;
    return c * (1.0f / float(ring.size()));
}

// Both rings need the same number of points in matching order, because side i joins points i and i
// + 1 of each. Outward is judged from the line between the two centres, so the rings should
// enclose it.
void MeshBuilder::Loft(int material, const std::vector<Vec3>& ringA, const std::vector<Vec3>& ringB,
                       bool smooth, bool capA, bool capB, const std::array<float, 4>& color) {
    size_t n = ringA.size();
    Vec3 ca = Centroid(ringA), cb = Centroid(ringB);
    Vec3 axis = cb - ca;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        Vec3 a0 = ringA[i], a1 = ringA[j], b0 = ringB[i], b1 = ringB[j];
        Vec3 mid = (a0 + a1 + b0 + b1) * 0.25f;
        Vec3 out = mid - (ca + cb) * 0.5f;
        // Taking off the part along the axis leaves a direction straight away from it. The small
        // floor keeps the division defined when both centres coincide.
        out = out - axis * (Dot(out, axis) / std::max(Dot(axis, axis), 1e-12f));
        if (!smooth) {
            FlatQuad(material, a0, a1, b1, b0, out, color);
            continue;
        }
        // Neighbouring sides compute the same normal for the point they share, so shading runs
        // smoothly across the seam although the vertices are separate. The normal stays square to
        // the axis even where the rings differ in size.
        auto radial = [&](Vec3 p, Vec3 c) {
            Vec3 r = p - c;
            r = r - axis * (Dot(r, axis) / std::max(Dot(axis, axis), 1e-12f));
            return Normalize(r);
        };
        MeshVertex va0{a0, radial(a0, ca), 0, 0, color}, va1{a1, radial(a1, ca), 0, 0, color};
        MeshVertex vb0{b0, radial(b0, cb), 0, 0, color}, vb1{b1, radial(b1, cb), 0, 0, color};
        // Wind so that the face points away from the axis.
        if (Dot(Cross(a1 - a0, b1 - a0), out) >= 0) {
            Triangle(material, va0, va1, vb1);
            Triangle(material, va0, vb1, vb0);
        } else {
            Triangle(material, va0, vb1, va1);
            Triangle(material, va0, vb0, vb1);
        }
    }
    // A cap is a fan round the ring's centre. Its vertices have flat normals of their own, so the
    // rim stays a hard edge even on a smooth loft.
    auto cap = [&](const std::vector<Vec3>& ring, Vec3 c, Vec3 outward) {
        for (size_t i = 0; i < n; ++i) FlatTriangle(material, c, ring[i], ring[(i + 1) % n], outward, color);
    };
    if (capA) cap(ringA, ca, axis * -1.0f);
    if (capB) cap(ringB, cb, axis);
}

// The vector along sets both direction and length: the far ring is the near one moved by it, which
// makes it the axis in Loft.
void MeshBuilder::Prism(int material, const std::vector<Vec3>& ring, Vec3 along, bool smooth,
                        const std::array<float, 4>& color) {
    std::vector<Vec3> top;
    for (Vec3 p : ring) top.push_back(p + along);
    Loft(material, ring, top, smooth, true, true, color);
}

void MeshBuilder::Sphere(int material, Vec3 centre, Vec3 radii, int subdivisions,
                         const std::array<float, 4>& color) {
    // With the golden ratio as t, these twelve points are the corners of a regular icosahedron.
    // Each subdivision turns one triangle into four, so its 20 faces become 80, then 320.
    const float t = 1.6180340f;
    std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = Normalize(p);
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9},
                                         {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            // Two triangles share an edge but may name its ends in opposite order; sorting the
            // pair lets both find the same midpoint instead of adding it twice.
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            // Normalising pushes the midpoint out onto the unit sphere; without it the faces would
            // only be divided, not rounded.
            v.push_back(Normalize((v[a] + v[b]) * 0.5f));
            mid[key] = int(v.size()) - 1;
            return int(v.size()) - 1;
        };
        std::vector<std::array<int, 3>> g;
        for (auto& tri : f) {
            int a = midpoint(tri[0], tri[1]), b = midpoint(tri[1], tri[2]), c = midpoint(tri[2], tri[0]);
            // Three corner triangles and the middle one, all wound like their parent.
            g.push_back({tri[0], a, c});
            g.push_back({tri[1], b, a});
            g.push_back({tri[2], c, b});
            g.push_back({a, b, c});
        }
        f = g;
    }
    for (auto& tri : f) {
        MeshVertex mv[3];
        for (int k = 0; k < 3; ++k) {
            Vec3 u = v[tri[k]];
            mv[k].pos = {centre.x + u.x * radii.x, centre.y + u.y * radii.y, centre.z + u.z * radii.z};
            // On an ellipsoid the normal is the unit point divided by the radii, not the point
            // itself: for radii (2, 1, 1) and u (0.6, 0.8, 0) it points along (0.3, 0.8, 0). No
            // radius may be zero.
            mv[k].normal = Normalize({u.x / radii.x, u.y / radii.y, u.z / radii.z});
            mv[k].color = color;
        }
        Vec3 n = Cross(mv[1].pos - mv[0].pos, mv[2].pos - mv[0].pos);
        // Whole vertices are swapped, so each normal stays with its position.
        if (Dot(n, mv[0].pos - centre) < 0) std::swap(mv[1], mv[2]);
        Triangle(material, mv[0], mv[1], mv[2]);
    }
}

size_t MeshBuilder::TriangleCount() const {
    size_t n = 0;
    for (auto& [m, p] : m_primitives) n += p.indices.size() / 3;
    return n;
}

namespace {

template <typename T>
size_t Append(std::vector<unsigned char>& buf, const std::vector<T>& data) {
    while (buf.size() % 4) buf.push_back(0);
    // The offset is read after the padding, so it is a multiple of 4 as glTF requires for 4-byte
    // components: a buffer of 30 bytes is first filled up to 32.
    size_t off = buf.size();
    buf.resize(off + data.size() * sizeof(T));
    std::memcpy(buf.data() + off, data.data(), data.size() * sizeof(T));
    return off;
}

// Every accessor gets a view of its own, hence its offset of 0 within it. The count is in
// elements, vertices or indices, not in floats or bytes.
int AddAccessor(tinygltf::Model& model, size_t offset, size_t bytes, int target, int componentType,
                int type, size_t count) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = bytes;
    view.target = target;
    model.bufferViews.push_back(view);
    tinygltf::Accessor acc;
    acc.bufferView = int(model.bufferViews.size()) - 1;
    acc.byteOffset = 0;
    acc.componentType = componentType;
    acc.type = type;
    acc.count = count;
    model.accessors.push_back(acc);
    return int(model.accessors.size()) - 1;
}

// Images are plain files beside the model, written by the texture generator: the writer keeps
// their uris and writes nothing itself.
bool KeepImageUri(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*, void*) {
    return false;
}

}  // namespace

// Materials come first, then one primitive per used material, all with their data in buffer 0,
// then a single node and scene. The builder itself is not changed: mirroring happens on copies.
bool MeshBuilder::Write(const std::string& path) const {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "Quellmark content generator";
    model.buffers.emplace_back();
    // This reference points into model.buffers, so no further buffer may be added while it is in
    // use.
    std::vector<unsigned char>& buf = model.buffers[0].data;

    std::map<std::string, int> textureOfUri;
    for (const Material& m : m_materials) {
        tinygltf::Material gm;
        gm.name = m.name;
        gm.pbrMetallicRoughness.baseColorFactor = {m.baseColor[0], m.baseColor[1], m.baseColor[2], m.baseColor[3]};
        gm.pbrMetallicRoughness.metallicFactor = m.metallic;
        gm.pbrMetallicRoughness.roughnessFactor = m.roughness;
        gm.emissiveFactor = {m.emissive[0], m.emissive[1], m.emissive[2]};
        if (!m.baseColorTexture.empty()) {
            // Materials naming the same picture share one image and one texture entry.
            auto it = textureOfUri.find(m.baseColorTexture);
            if (it == textureOfUri.end()) {
                tinygltf::Image img;
                img.uri = m.baseColorTexture;
                model.images.push_back(img);
                tinygltf::Texture tex;
                tex.source = int(model.images.size()) - 1;
                model.textures.push_back(tex);
                it = textureOfUri.emplace(m.baseColorTexture, int(model.textures.size()) - 1).first;
            }
            gm.pbrMetallicRoughness.baseColorTexture.index = it->second;
        }
        model.materials.push_back(gm);
    }

    tinygltf::Mesh mesh;
    mesh.name = "mesh";
    for (const auto& [material, prim] : m_primitives) {
        if (prim.indices.empty()) continue;
        std::vector<float> pos, nrm, uv, col;
        // The limits start inside out so that the first vertex replaces them. They are taken from
        // the mirrored positions, since they must match what is stored.
        std::array<double, 3> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
        for (const MeshVertex& v : prim.vertices) {
            // glTF is right-handed: mirror z.
            float p[3] = {v.pos.x, v.pos.y, -v.pos.z};
            for (int k = 0; k < 3; ++k) {
                pos.push_back(p[k]);
                lo[k] = std::min<double>(lo[k], p[k]);
                hi[k] = std::max<double>(hi[k], p[k]);
            }
            nrm.insert(nrm.end(), {v.normal.x, v.normal.y, -v.normal.z});
            uv.insert(uv.end(), {v.u, v.v});
            col.insert(col.end(), v.color.begin(), v.color.end());
        }
        // The mirror turns the handedness; swapping two corners keeps every face outward.
        std::vector<uint32_t> idx;
        // Corners 0, 1, 2 are written as 0, 2, 1.
        for (size_t i = 0; i + 2 < prim.indices.size(); i += 3)
            idx.insert(idx.end(), {prim.indices[i], prim.indices[i + 2], prim.indices[i + 1]});

        size_t n = prim.vertices.size();
        tinygltf::Primitive gp;
        gp.mode = TINYGLTF_MODE_TRIANGLES;
        gp.material = material;
        size_t off = Append(buf, pos);
        gp.attributes["POSITION"] = AddAccessor(model, off, pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER,
                                                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        // glTF requires these bounds for positions. back() is the POSITION accessor only until the
        // next AddAccessor call, so they are set here.
        model.accessors.back().minValues = {lo[0], lo[1], lo[2]};
        model.accessors.back().maxValues = {hi[0], hi[1], hi[2]};
        off = Append(buf, nrm);
        gp.attributes["NORMAL"] = AddAccessor(model, off, nrm.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER,
                                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        off = Append(buf, uv);
        gp.attributes["TEXCOORD_0"] = AddAccessor(model, off, uv.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER,
                                                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);
        off = Append(buf, col);
        gp.attributes["COLOR_0"] = AddAccessor(model, off, col.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER,
                                               TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, n);
        off = Append(buf, idx);
        // Indices are 32-bit, so a primitive may pass 65535 vertices, which comes sooner with
        // three per triangle.
        gp.indices = AddAccessor(model, off, idx.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER,
                                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, idx.size());
        mesh.primitives.push_back(gp);
    }
    model.meshes.push_back(mesh);

    tinygltf::Node node;
    node.name = "root";
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::string::size_type slash = path.find_last_of('/');
    // A path without a slash goes to the current folder and needs no directory made.
    if (slash != std::string::npos && !MakeDirs(path.substr(0, slash))) return false;
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(KeepImageUri, nullptr);
    // The flags in order: images not embedded, buffers embedded, indented text, not the binary
    // form.
    return writer.WriteGltfSceneToFile(&model, path, false, true, true, false);
}

}  // namespace content
