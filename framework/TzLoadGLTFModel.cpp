// glTF 2.0 to the framework's records: tinygltf parses, this file mirrors z, reverses the
// winding and merges each mesh node's triangle primitives into one list sorted by material.
// Everything read from the file is range-checked first: indices, counts and offsets are
// untrusted.
#include "TzGLTFModel.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>

using DirectX::SimpleMath::Matrix;

namespace {

bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

size_t ComponentSize(int componentType) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// Reads one accessor's components tightly packed from First (the view's byte stride is not
// applied). Only constructed readers that pass Covers() may be read.
class GLTFAccessorReader {
public:
    const unsigned char* First = nullptr;
    const tinygltf::Model* Model = nullptr;
    const tinygltf::Accessor* Accessor = nullptr;
    const tinygltf::BufferView* BufferView = nullptr;
    const tinygltf::Buffer* Buffer = nullptr;

    GLTFAccessorReader(const tinygltf::Model& model, int accessorIndex) : Model(&model) {
        if (!InRange(accessorIndex, model.accessors.size())) return;
        const tinygltf::Accessor& a = model.accessors[accessorIndex];
        if (!InRange(a.bufferView, model.bufferViews.size())) return;
        const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
        if (!InRange(v.buffer, model.buffers.size())) return;
        const tinygltf::Buffer& b = model.buffers[v.buffer];
        // Offsets come from the file: compare without adding them up past the buffer's size.
        const size_t size = b.data.size();
        if (v.byteOffset > size || a.byteOffset > size - v.byteOffset) return;
        Accessor = &a;
        BufferView = &v;
        Buffer = &b;
        First = b.data.data() + v.byteOffset + a.byteOffset;
        m_available = size - v.byteOffset - a.byteOffset;
    }

    bool IsBound() const { return Accessor != nullptr; }
    size_t Count() const { return Accessor ? Accessor->count : 0; }

    // True when elements [0, count) of bytesPerElement bytes each lie inside the buffer.
    bool Covers(size_t count, size_t bytesPerElement) const {
        if (!Accessor) return false;
        if (bytesPerElement == 0 || count == 0) return true;
        return count <= m_available / bytesPerElement;
    }

    int GetIndex(size_t k) const {
        switch (Accessor->componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: return static_cast<int8_t>(First[k]);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return First[k];
        case TINYGLTF_COMPONENT_TYPE_SHORT: return Read<int16_t>(k);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Read<uint16_t>(k);
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return static_cast<int>(Read<uint32_t>(k));
        default: return 0;
        }
    }

    float GetFloat(size_t k) const {
        switch (Accessor->componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: return std::max(static_cast<int8_t>(First[k]) / 127.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return First[k] / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_SHORT: return std::max(Read<int16_t>(k) / 32767.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Read<uint16_t>(k) / 65535.0f;
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return Read<float>(k);
        default: return 0.0f;
        }
    }

    // Element j as a float triple at 12-byte steps, whatever the component type says.
    DirectX::XMFLOAT3 GetFloat3(size_t j) const {
        float f[3];
        std::memcpy(f, First + j * 12, sizeof(f));
        return {f[0], f[1], f[2]};
    }

    size_t ComponentBytes() const { return Accessor ? ComponentSize(Accessor->componentType) : 0; }

private:
    template <typename T>
    T Read(size_t k) const {
        T v;
        std::memcpy(&v, First + k * sizeof(T), sizeof(T));
        return v;
    }

    size_t m_available = 0;
};

struct GLTFPrimitive {
    std::vector<TzMeshVertex> Vertices;
    std::vector<TzMeshFace> Faces;
    int MaterialNo = 0;
    std::map<std::string, int> Attributes;
};

std::string TextureUri(const tinygltf::Model& model, int texture) {
    if (!InRange(texture, model.textures.size())) return {};
    const int source = model.textures[texture].source;
    if (!InRange(source, model.images.size())) return {};
    return model.images[source].uri;
}

void ConvertMaterials(const tinygltf::Model& model, TzGLTFModel& out) {
    out.Materials.resize(model.materials.size());
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const tinygltf::Material& m = model.materials[i];
        TzGLTFMaterial& r = out.Materials[i];
        r.Name = m.name;
        r.AlphaMode = m.alphaMode;
        r.AlphaCutoff = static_cast<float>(m.alphaCutoff);
        r.DoubleSided = m.doubleSided;
        const tinygltf::PbrMetallicRoughness& pbr = m.pbrMetallicRoughness;
        r.BaseColorTexture = TextureUri(model, pbr.baseColorTexture.index);
        if (pbr.baseColorFactor.size() == 4) {
            r.BaseColor = {static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                           static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
        }
        r.MetallicRoughnessTexture = TextureUri(model, pbr.metallicRoughnessTexture.index);
        r.Metallic = static_cast<float>(pbr.metallicFactor);
        r.Roughness = static_cast<float>(pbr.roughnessFactor);
        r.EmissiveTexture = TextureUri(model, m.emissiveTexture.index);
        if (m.emissiveFactor.size() == 3) {
            r.Emissive = {static_cast<float>(m.emissiveFactor[0]), static_cast<float>(m.emissiveFactor[1]),
                          static_cast<float>(m.emissiveFactor[2])};
        }
        r.NormalTexture = TextureUri(model, m.normalTexture.index);
        r.OcclusionTexture = TextureUri(model, m.occlusionTexture.index);
    }
    if (out.Materials.empty()) out.Materials.emplace_back();
}

// A x R x T from the node's matrix or scale, rotation and translation, then the z mirror.
Matrix LocalTransform(const tinygltf::Node& n) {
    using namespace DirectX;
    XMMATRIX a = XMMatrixIdentity();
    if (n.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) a.r[i / 4].f[i % 4] = static_cast<float>(n.matrix[i]);
    } else if (n.scale.size() == 3) {
        a = XMMatrixScaling(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                            static_cast<float>(n.scale[2]));
    }
    XMMATRIX r = XMMatrixIdentity();
    if (n.rotation.size() == 4) {
        r = XMMatrixRotationQuaternion(XMVectorSet(static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                                   static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])));
    }
    XMMATRIX t = XMMatrixIdentity();
    if (n.translation.size() == 3) {
        t = XMMatrixTranslation(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                static_cast<float>(n.translation[2]));
    }
    Matrix m(a * r * t);
    m._13 = -m._13;
    m._23 = -m._23;
    m._31 = -m._31;
    m._32 = -m._32;
    m._43 = -m._43;
    return m;
}

void ConvertNodes(const tinygltf::Model& model, TzGLTFModel& out) {
    out.Nodes.resize(model.nodes.size());
    for (auto& n : out.Nodes) n = std::make_shared<TzGLTFNode>();
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const tinygltf::Node& n = model.nodes[i];
        TzGLTFNode& r = *out.Nodes[i];
        r.Name = n.name;
        r.NodeIndex = static_cast<int>(i);
        for (int c : n.children) {
            if (InRange(c, out.Nodes.size())) r.Children.push_back(out.Nodes[c]);
        }
        r.LocalTransform = LocalTransform(n);
        r.IsMesh = InRange(n.mesh, model.meshes.size());
    }
}

// Depth first from each root, children in order. A child that is already on the current path
// (a cycle) is not entered again, and the pass stops after a fixed number of visits, since a
// graph that shares children can make the number of paths grow exponentially with its depth.
void ComputeWorldTransforms(TzGLTFModel& out) {
    constexpr size_t kMaxVisits = size_t(1) << 20;
    size_t visits = 0;
    std::vector<char> onPath(out.Nodes.size(), 0);
    struct Frame { TzGLTFNode* node; size_t next; };
    std::vector<Frame> stack;
    for (const auto& root : out.RootNodes) {
        if (++visits > kMaxVisits) return;
        root->WorldTransform = root->LocalTransform;
        stack.push_back({root.get(), 0});
        onPath[root->NodeIndex] = 1;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.node->Children.size()) {
                onPath[f.node->NodeIndex] = 0;
                stack.pop_back();
                continue;
            }
            std::shared_ptr<TzGLTFNode> child = f.node->Children[f.next++].lock();
            if (!child || onPath[child->NodeIndex]) continue;
            if (++visits > kMaxVisits) return;
            child->WorldTransform = child->LocalTransform * f.node->WorldTransform;
            onPath[child->NodeIndex] = 1;
            stack.push_back({child.get(), 0});
        }
    }
}

// Converted records per model. A small file can name one mesh from thousands of nodes, each
// converted again; past this the remaining primitives are skipped like unusable ones.
// The game's largest model has a few thousand vertices; the limits also keep merged lists
// within the 32-bit indices and face counts.
constexpr size_t kMaxModelVertices = size_t(1) << 24;
constexpr size_t kMaxModelFaces = size_t(1) << 24;

// Every index checked and every primitive looked at also costs work, converted or not: many
// nodes or primitives naming one large broken index list would otherwise check it again each
// time, and empty primitives named over and over would pile up subsets. Past this the
// remaining primitives are skipped too (at most a million primitives, or 2^26 indices).
constexpr size_t kMaxModelWork = size_t(1) << 26;
constexpr size_t kPrimitiveWork = 64;

struct Budget {
    size_t vertices = kMaxModelVertices;
    size_t faces = kMaxModelFaces;
    size_t work = kMaxModelWork;
};

// One triangle primitive, or nothing when it is unusable.
std::shared_ptr<GLTFPrimitive> ConvertPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& p,
                                                size_t materialCount, Budget& budget) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) return nullptr;
    const auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    const int posIndex = attr("POSITION");
    if (posIndex < 0 || p.indices < 0) return nullptr;
    GLTFAccessorReader pos(model, posIndex);
    const size_t vertexCount = pos.Count();
    if (!pos.Covers(vertexCount, 12)) return nullptr;
    GLTFAccessorReader idx(model, p.indices);
    const size_t faceCount = idx.Count() / 3;
    // An unknown component type reads nothing, but its count must still be backed by data.
    if (!idx.Covers(faceCount * 3, std::max<size_t>(idx.ComponentBytes(), 1))) return nullptr;
    if (vertexCount > budget.vertices || faceCount > budget.faces || faceCount * 3 > budget.work) return nullptr;
    budget.work -= faceCount * 3;
    for (size_t k = 0; k < faceCount * 3; ++k) {
        const int i = idx.GetIndex(k);
        if (i < 0 || static_cast<size_t>(i) >= vertexCount) return nullptr;
    }

    auto prim = std::make_shared<GLTFPrimitive>();
    prim->Attributes = p.attributes;
    prim->MaterialNo = InRange(p.material, materialCount) ? p.material : 0;
    prim->Vertices.resize(vertexCount);
    for (size_t j = 0; j < vertexCount; ++j) {
        const DirectX::XMFLOAT3 v = pos.GetFloat3(j);
        prim->Vertices[j].Pos = {v.x, v.y, -v.z};
    }
    // Optional attributes: unusable or short ones count as absent.
    const auto optional = [&](const char* name, size_t components) -> GLTFAccessorReader {
        GLTFAccessorReader r(model, attr(name));
        if (!r.IsBound() || r.Count() < vertexCount) return GLTFAccessorReader(model, -1);
        const size_t bytes = components == 0 ? 12 : components * r.ComponentBytes();
        if (!r.Covers(vertexCount, bytes)) return GLTFAccessorReader(model, -1);
        return r;
    };
    if (GLTFAccessorReader n = optional("NORMAL", 0); n.IsBound()) {
        for (size_t j = 0; j < vertexCount; ++j) {
            const DirectX::XMFLOAT3 v = n.GetFloat3(j);
            prim->Vertices[j].Normal = {v.x, v.y, -v.z};
        }
    }
    if (GLTFAccessorReader t = optional("TEXCOORD_0", 2); t.IsBound()) {
        for (size_t j = 0; j < vertexCount; ++j) prim->Vertices[j].UV = {t.GetFloat(2 * j), t.GetFloat(2 * j + 1)};
    }
    {
        // Colours go through GetFloat, so integer components are normalised like the rest;
        // for float components that is the same as reading the floats directly.
        GLTFAccessorReader c(model, attr("COLOR_0"));
        const size_t channels = !c.IsBound() ? 0
                                : c.Accessor->type == TINYGLTF_TYPE_VEC3 ? 3
                                : c.Accessor->type == TINYGLTF_TYPE_VEC4 ? 4 : 0;
        if (channels != 0) c = optional("COLOR_0", channels);
        if (channels != 0 && c.IsBound()) {
            for (size_t j = 0; j < vertexCount; ++j) {
                float rgba[4] = {1, 1, 1, 1};
                for (size_t ch = 0; ch < channels; ++ch) rgba[ch] = c.GetFloat(channels * j + ch);
                DirectX::PackedVector::XMUBYTEN4 packed;
                DirectX::PackedVector::XMStoreUByteN4(&packed, DirectX::XMVectorSet(rgba[0], rgba[1], rgba[2], rgba[3]));
                prim->Vertices[j].Color = packed.v;
            }
        }
    }
    prim->Faces.resize(faceCount);
    for (size_t k = 0; k < faceCount; ++k) {
        TzMeshFace& f = prim->Faces[k];
        f.Idx[0] = static_cast<uint32_t>(idx.GetIndex(3 * k));
        f.Idx[1] = static_cast<uint32_t>(idx.GetIndex(3 * k + 2));
        f.Idx[2] = static_cast<uint32_t>(idx.GetIndex(3 * k + 1));
    }
    return prim;
}

void ConvertMeshes(const tinygltf::Model& model, TzGLTFModel& out) {
    Budget budget;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        TzGLTFNode& node = *out.Nodes[i];
        if (!node.IsMesh) continue;
        std::vector<std::shared_ptr<GLTFPrimitive>> prims;
        for (const tinygltf::Primitive& p : model.meshes[model.nodes[i].mesh].primitives) {
            if (budget.work < kPrimitiveWork) break;
            budget.work -= kPrimitiveWork;
            auto prim = ConvertPrimitive(model, p, out.Materials.size(), budget);
            if (!prim) continue;
            budget.vertices -= prim->Vertices.size();
            budget.faces -= prim->Faces.size();
            prims.push_back(std::move(prim));
        }
        std::stable_sort(prims.begin(), prims.end(),
                         [](const auto& a, const auto& b) { return a->MaterialNo < b->MaterialNo; });
        for (const auto& prim : prims) {
            // Within the budget the merged lists stay indexable by 32-bit indices and countable
            // by the subsets' 32-bit fields.
            const size_t base = node.Vertices.size();
            TzMeshSubset s;
            s.MaterialNo = prim->MaterialNo;
            s.FaceStart = static_cast<int32_t>(node.Faces.size());
            s.FaceCount = static_cast<int32_t>(prim->Faces.size());
            node.Subsets.push_back(s);
            node.Vertices.insert(node.Vertices.end(), prim->Vertices.begin(), prim->Vertices.end());
            for (TzMeshFace f : prim->Faces) {
                for (uint32_t& v : f.Idx) v += static_cast<uint32_t>(base);
                node.Faces.push_back(f);
            }
        }
    }
}

std::shared_ptr<TzGLTFModel> Convert(const tinygltf::Model& model) {
    auto out = std::make_shared<TzGLTFModel>();
    ConvertMaterials(model, *out);
    ConvertNodes(model, *out);
    if (!model.scenes.empty()) {
        for (int n : model.scenes[0].nodes) {
            if (InRange(n, out->Nodes.size())) out->RootNodes.push_back(out->Nodes[n]);
        }
    }
    ComputeWorldTransforms(*out);
    ConvertMeshes(model, *out);
    return out;
}

// The library copies a document's extras and extensions recursively: a few thousand levels of
// brackets in a small file run it out of stack. No real model nests anywhere near this deep.
constexpr size_t kMaxJsonDepth = 512;

bool JsonDepthFits(const unsigned char* p, size_t n) {
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// The JSON of a document: all of it, or the first chunk of a binary container.
bool DocumentDepthFits(const unsigned char* p, size_t n, bool binary) {
    if (!binary) return JsonDepthFits(p, n);
    if (n < 20) return true;  // too short for a container: the library refuses it
    uint32_t length;
    std::memcpy(&length, p + 12, sizeof(length));
    return JsonDepthFits(p + 20, std::min<size_t>(length, n - 20));
}

const char* DepthError() { return "JSON nested too deeply\n"; }

// The document being loaded, so that the file callback can check it as it is read.
struct Document {
    std::string path;
    bool binary = false;
};

// The library's own file access, except that only regular files are read: a uri or path that
// names a folder reports an end offset of 2^63 on some file systems, which the library would
// try to allocate, and a pipe or device could block or never end.
// The document itself is also checked for depth as it is read.
bool ReadRegularFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (err) *err += "File open error : " + path + "\n";
        return false;
    }
    if (!tinygltf::ReadWholeFile(out, err, path, nullptr)) return false;
    const Document* doc = static_cast<const Document*>(user);
    if (doc && path == doc->path && !DocumentDepthFits(out->data(), out->size(), doc->binary)) {
        if (err) *err += DepthError();
        out->clear();
        return false;
    }
    return true;
}

// Only an image's uri is used, and the textures are read later by our own reader. The library
// would decode every image with the system's stb_image, which writes past its tables on crafted
// JPEG files; its bytes are left undecoded instead.
bool KeepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                        void*) {
    return true;
}

void UseSafeFileAccess(tinygltf::TinyGLTF& loader, Document* doc) {
    tinygltf::FsCallbacks fs = {&tinygltf::FileExists, &tinygltf::ExpandFilePath, &ReadRegularFile,
                                &tinygltf::WriteWholeFile, doc};
    loader.SetFsCallbacks(fs);
    loader.SetImageLoader(&KeepImageUndecoded, nullptr);
}

// Runs one library load; an exception from inside it (an allocation too large for a size the
// file claims) is a failed load like any other.
template <typename Load>
bool Guarded(Load load, std::string& err) {
    try {
        return load();
    } catch (const std::exception& e) {
        err += e.what();
        return false;
    }
}

std::shared_ptr<TzGLTFModel> Finish(bool ok, const tinygltf::Model& model, const std::string& err,
                                    const std::string& warn) {
    if (!warn.empty()) std::printf("Warn: %s\n", warn.c_str());
    if (!err.empty()) std::printf("Err: %s\n", err.c_str());
    if (ok) {
        try {
            return Convert(model);
        } catch (const std::bad_alloc&) {
            // Only a file whose sizes the checks above let through can get here; fail it whole.
        }
    }
    std::printf("Failed to parse glTF\n");
    return nullptr;
}

}  // namespace

std::shared_ptr<TzGLTFModel> TzLoadGLTFModel(const std::string& path) {
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    bool ok;
    Document doc{path, ext == "glb"};
    UseSafeFileAccess(loader, &doc);
    if (ext == "glb") {
        std::printf("Reading binary glTF\n");
        ok = Guarded([&] { return loader.LoadBinaryFromFile(&model, &err, &warn, path, tinygltf::REQUIRE_VERSION); }, err);
    } else {
        std::printf("Reading ASCII glTF\n");
        ok = Guarded([&] { return loader.LoadASCIIFromFile(&model, &err, &warn, path, tinygltf::REQUIRE_VERSION); }, err);
    }
    return Finish(ok, model, err, warn);
}

std::shared_ptr<TzGLTFModel> TzLoadGLTFModelFromMemory(const unsigned char* data, size_t size, bool binary,
                                                       const std::string& baseDir) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    UseSafeFileAccess(loader, nullptr);
    const bool fits = size <= std::numeric_limits<unsigned int>::max();
    const unsigned int length = static_cast<unsigned int>(size);
    bool ok;
    const bool shallow = DocumentDepthFits(data, size, binary);
    if (!shallow) err += DepthError();
    if (binary) {
        std::printf("Reading binary glTF\n");
        ok = fits && shallow && Guarded([&] {
            return loader.LoadBinaryFromMemory(&model, &err, &warn, data, length, baseDir, tinygltf::REQUIRE_VERSION);
        }, err);
    } else {
        std::printf("Reading ASCII glTF\n");
        ok = fits && shallow && Guarded([&] {
            return loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(data), length, baseDir,
                                              tinygltf::REQUIRE_VERSION);
        }, err);
    }
    return Finish(ok, model, err, warn);
}
