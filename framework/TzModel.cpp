// Builds a model from the glTF records: meshes uploaded once, textures loaded from the model's folder.
#include "TzModel.h"

#include "TzDirect3D.h"
#include "TzGLTFModel.h"

TzMaterial::TzMaterial() {
    const std::shared_ptr<TzTexture>& white = TzDirect3D::GetInstance().m_texWhite;
    BaseColorTex = white;
    MetallicRoughnessTex = white;
    EmissiveTex = white;
}

std::string TzGetDirFromPath(const std::string& path) {
    const size_t pos = path.find_last_of("/\\");
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

namespace {

// A texture of its own for one material slot; the white texture when it cannot be loaded.
std::shared_ptr<TzTexture> LoadSlot(const std::string& path, const std::shared_ptr<TzTexture>& fallback) {
    auto tex = std::make_shared<TzTexture>();
    if (tex->Load(path, false, false, false)) return tex;
    return fallback;
}

}  // namespace

bool TzModel::Load(const std::string& filename) {
    m_materials.clear();
    m_nodes.clear();
    m_rootNodes.clear();

    const std::string dir = TzGetDirFromPath(filename);
    std::shared_ptr<TzGLTFModel> g = TzLoadGLTFModel(filename);
    if (!g) return false;

    m_materials.resize(g->Materials.size());
    for (size_t i = 0; i < g->Materials.size(); ++i) {
        const TzGLTFMaterial& src = g->Materials[i];
        TzMaterial& m = m_materials[i];
        const std::shared_ptr<TzTexture> white = TzDirect3D::GetInstance().m_texWhite;
        m.Name = src.Name;
        m.BaseColor = DirectX::SimpleMath::Vector4(src.BaseColor);
        m.BaseColorTex = LoadSlot(dir + src.BaseColorTexture, white);
        m.Metallic = src.Metallic;
        m.Roughness = src.Roughness;
        m.MetallicRoughnessTex = LoadSlot(dir + src.MetallicRoughnessTexture, white);
        m.Emissive = DirectX::SimpleMath::Vector3(src.Emissive);
        m.EmissiveTex = LoadSlot(dir + src.EmissiveTexture, white);
        // Kept whatever the load says: a failed normal map is a texture without views.
        m.NormalTex = std::make_shared<TzTexture>();
        m.NormalTex->Load(dir + src.NormalTexture, false, false, false);
    }

    m_nodes.resize(g->Nodes.size());
    for (size_t i = 0; i < g->Nodes.size(); ++i) {
        const TzGLTFNode& src = *g->Nodes[i];
        Node& n = m_nodes[i];
        n.Name = src.Name;
        n.LocalTransform = src.LocalTransform;
        n.Index = static_cast<int>(i);
        if (src.IsMesh) {
            n.Mesh = std::make_shared<TzMesh>();
            n.Mesh->Create(src.Vertices, src.Faces, src.Subsets);
        }
    }

    m_rootNodes.reserve(g->RootNodes.size());
    for (const auto& root : g->RootNodes) m_rootNodes.push_back(m_nodes[root->NodeIndex]);
    return true;
}
