// Fuzzes the glTF conversion on both forms: input that starts with the binary container's
// magic goes to the binary reader, everything else to the JSON reader. Whatever the library
// accepts must come out with every face inside its vertex list and every subset inside its faces.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TzGLTFModel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The loader reports on standard output; at fuzzing speed that is only noise.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    auto model = TzLoadGLTFModelFromMemory(data, size, binary, "");
    if (!model) return 0;
    if (model->Materials.empty()) std::abort();
    for (const auto& node : model->Nodes) {
        const size_t vertices = node->Vertices.size();
        for (const TzMeshFace& f : node->Faces)
            for (uint32_t i : f.Idx)
                if (i >= vertices) std::abort();
        for (const TzMeshSubset& s : node->Subsets) {
            if (s.MaterialNo < 0 || static_cast<size_t>(s.MaterialNo) >= model->Materials.size()) std::abort();
            if (s.FaceStart < 0 || s.FaceCount < 0 ||
                static_cast<size_t>(s.FaceStart) + static_cast<size_t>(s.FaceCount) > node->Faces.size())
                std::abort();
        }
    }
    for (const auto& root : model->RootNodes)
        if (!root) std::abort();
    return 0;
}
