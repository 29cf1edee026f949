// Builds triangle meshes in the game's frame (left-handed, +y up) and writes them as glTF 2.0
// with tinygltf. The writer mirrors z and reverses the winding, so that the game's loader,
// which mirrors z back, sees exactly the positions and the outward winding built here.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ContentCommon.h"

namespace content {

struct Material {
    std::string name;
    std::array<float, 4> baseColor{1, 1, 1, 1};
    float metallic = 0.0f;
    float roughness = 1.0f;
    std::array<float, 3> emissive{0, 0, 0};
    std::string baseColorTexture;  // uri beside the model, or empty
};

struct MeshVertex {
    Vec3 pos;
    Vec3 normal;
    float u = 0, v = 0;
    std::array<float, 4> color{1, 1, 1, 1};
};

class MeshBuilder {
public:
    int AddMaterial(const Material& m);

    // Triangle a, b, c whose front (outward) side is the one where (b - a) x (c - a) points.
    void Triangle(int material, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
    // Flat triangle facing along `outward` (the winding is chosen to match).
    void FlatTriangle(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 outward,
                      const std::array<float, 4>& color = {1, 1, 1, 1});
    // Flat planar quad a-b-c-d (in order around its edge) facing along `outward`.
    void FlatQuad(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward,
                  const std::array<float, 4>& color = {1, 1, 1, 1}, float uvScale = 0.0f);
    // Axis-aligned box; every face flat and wound outward.
    void Box(int material, Vec3 lo, Vec3 hi, const std::array<float, 4>& color = {1, 1, 1, 1});
    // A closed convex polygon prism along an axis: `ring` is the cross-section (any plane),
    // extruded by `along`. Smooth or flat sides.
    void Prism(int material, const std::vector<Vec3>& ring, Vec3 along, bool smooth,
               const std::array<float, 4>& color = {1, 1, 1, 1});
    // Frustum between two rings of the same size (both closed with caps).
    void Loft(int material, const std::vector<Vec3>& ringA, const std::vector<Vec3>& ringB,
              bool smooth, bool capA, bool capB, const std::array<float, 4>& color = {1, 1, 1, 1});
    // Uniformly subdivided icosphere.
    void Sphere(int material, Vec3 centre, Vec3 radii, int subdivisions,
                const std::array<float, 4>& color = {1, 1, 1, 1});

    size_t TriangleCount() const;

    // Writes the glTF (one node, identity transform, one mesh with a primitive per
    // material that has triangles). Buffers are embedded.
    bool Write(const std::string& path) const;

private:
    struct Primitive {
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::vector<Material> m_materials;
    std::map<int, Primitive> m_primitives;
};

}  // namespace content
