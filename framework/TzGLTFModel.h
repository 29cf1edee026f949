// CPU-side records of one converted glTF file, and the loader that makes them (over tinygltf).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "TzMeshVertex.h"
#include "math/MathKit.h"

struct TzGLTFMaterial {
    std::string Name;
    std::string AlphaMode = "OPAQUE";
    float AlphaCutoff = 0.5f;
    bool DoubleSided = false;
    std::string BaseColorTexture;
    DirectX::XMFLOAT4 BaseColor{1, 1, 1, 1};
    std::string MetallicRoughnessTexture;
    float Metallic = 1.0f;
    float Roughness = 1.0f;
    std::string EmissiveTexture;
    DirectX::XMFLOAT3 Emissive{0, 0, 0};
    std::string NormalTexture;
    std::string OcclusionTexture;
};

struct TzGLTFNode {
    std::string Name;
    int NodeIndex = 0;
    // Children are owned by TzGLTFModel::Nodes; holding them weakly keeps a children list that
    // forms a cycle from keeping itself alive.
    std::vector<std::weak_ptr<TzGLTFNode>> Children;
    DirectX::SimpleMath::Matrix LocalTransform;
    DirectX::SimpleMath::Matrix WorldTransform;
    bool IsMesh = false;
    std::vector<TzMeshVertex> Vertices;
    std::vector<TzMeshFace> Faces;
    std::vector<TzMeshSubset> Subsets;
};

struct TzGLTFModel {
    std::vector<std::shared_ptr<TzGLTFNode>> Nodes;
    std::vector<std::shared_ptr<TzGLTFNode>> RootNodes;
    std::vector<TzGLTFMaterial> Materials;
};

// Reads a glTF file (the binary container when the extension is exactly "glb", JSON otherwise)
// and converts it to the left-handed frame. Empty on failure; progress and the library's
// warnings and errors go to standard output.
std::shared_ptr<TzGLTFModel> TzLoadGLTFModel(const std::string& path);

// The same conversion for a file already in memory; baseDir is where external uris resolve.
std::shared_ptr<TzGLTFModel> TzLoadGLTFModelFromMemory(const unsigned char* data, size_t size,
                                                       bool binary, const std::string& baseDir);
