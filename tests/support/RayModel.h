// A converted glTF model held as TzModel::Load keeps its ray data, built without a device: the
// ray queries read only the CPU copies of positions and faces.
#pragma once

#include <memory>

#include "TzGLTFModel.h"
#include "TzModel.h"

namespace qmtest {

inline TzModel RayModel(const TzGLTFModel& g) {
    TzModel m;
    for (const auto& n : g.Nodes) {
        TzModel::Node node;
        node.Name = n->Name;
        node.Index = n->NodeIndex;
        node.LocalTransform = n->LocalTransform;
        if (n->IsMesh) {
            node.Mesh = std::make_shared<TzMesh>();
            for (const TzMeshVertex& v : n->Vertices) node.Mesh->m_positions.push_back(v.Pos);
            node.Mesh->m_faces = n->Faces;
        }
        m.m_nodes.push_back(node);
    }
    return m;
}

}  // namespace qmtest
