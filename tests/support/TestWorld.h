// Small stage models for the player, stage and game tests: level floors, walls, slopes and
// boxes held as a TzModel with only what the ray tests read (positions and faces), no device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "TzMesh.h"
#include "TzModel.h"
#include "math/MathKit.h"

namespace qmtest {

class WorldBuilder {
public:
    using Vector3 = DirectX::SimpleMath::Vector3;

    // The planar quad a-b-c-d, facing where (b - a) x (c - a) points.
    WorldBuilder& Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
    {
        const uint32_t i = static_cast<uint32_t>(m_positions.size());
        m_positions.insert(m_positions.end(), {a, b, c, d});
        m_faces.push_back({{i, i + 1, i + 2}});
        m_faces.push_back({{i, i + 2, i + 3}});
        return *this;
    }

    // A level floor at height y facing up; its normal is exactly (0, 1, 0).
    WorldBuilder& Floor(float y, float x0, float x1, float z0, float z1)
    {
        return Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
    }

    // A wall in the plane z, spanning x0..x1 and y0..y1, facing -z (towards a player coming
    // from lower z). lean moves its top edge by that much along +z, tilting its normal up.
    WorldBuilder& WallFacingMinusZ(float z, float x0, float x1, float y0, float y1, float lean = 0.0f)
    {
        return Quad({x0, y0, z}, {x0, y1, z + lean}, {x1, y1, z + lean}, {x1, y0, z});
    }

    // A slope falling along +z from height y0 at z0 to y1 at z1, facing up.
    WorldBuilder& Slope(float x0, float x1, float z0, float z1, float y0, float y1)
    {
        return Quad({x0, y0, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z0});
    }

    // An axis-aligned box, every face wound outward.
    WorldBuilder& Box(const Vector3& lo, const Vector3& hi)
    {
        const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
        Floor(y1, x0, x1, z0, z1);
        Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
        Quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
        Quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
        Quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
        return Quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
    }

    TzModel Build() const
    {
        TzModel model;
        TzModel::Node node;
        node.Mesh = std::make_shared<TzMesh>();
        node.Mesh->m_positions = m_positions;
        node.Mesh->m_faces = m_faces;
        model.m_nodes.push_back(node);
        return model;
    }

private:
    std::vector<DirectX::XMFLOAT3> m_positions;
    std::vector<TzMeshFace> m_faces;
};

}  // namespace qmtest
