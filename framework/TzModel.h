// A drawable model made from one glTF file: every node with its own transform and shared mesh,
// copies of the root nodes, and the materials with their textures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TzMesh.h"
#include "TzTexture.h"
#include "math/MathKit.h"

struct TzMaterial {
    std::string Name;
    std::shared_ptr<TzTexture> BaseColorTex;
    DirectX::SimpleMath::Vector4 BaseColor{1, 1, 1, 1};
    std::shared_ptr<TzTexture> MetallicRoughnessTex;
    float Metallic = 0.0f;
    float Roughness = 1.0f;
    std::shared_ptr<TzTexture> EmissiveTex;
    DirectX::SimpleMath::Vector3 Emissive{0, 0, 0};
    std::shared_ptr<TzTexture> NormalTex;  // loaded, bound by no shader

    // The three colour slots share the device's white texture (null before the device exists).
    TzMaterial();
};

class TzModel {
public:
    struct Node {
        std::string Name;
        int Index = -1;
        DirectX::SimpleMath::Matrix LocalTransform;
        std::shared_ptr<TzMesh> Mesh;
    };

    std::vector<Node> m_nodes;      // every node, element i is glTF node i
    std::vector<Node> m_rootNodes;  // copies of the first scene's nodes, sharing their meshes
    std::vector<TzMaterial> m_materials;

    // Empties the model, then converts the file; false (and empty) when that fails.
    bool Load(const std::string& filename);
};

// The path up to and including its last slash or backslash; empty when it has neither.
std::string TzGetDirFromPath(const std::string& path);
