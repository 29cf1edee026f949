// Cost of one ray against a model: the stage is probed several times a frame (ground, walls,
// slope, wire, reticle, every bullet), so its triangle count sets the per-probe price.
// Also the glTF conversion of the generated stage, when Data/ is beside the working folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "TzGLTFModel.h"
#include "TzRayToModel.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// A floor grid of n x n quads (2 n^2 triangles) in one mesh node.
TzModel Grid(int n) {
    auto mesh = std::make_shared<TzMesh>();
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) mesh->m_positions.push_back({float(x), 0.0f, float(z)});
    const auto at = [n](int x, int z) { return uint32_t(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            mesh->m_faces.push_back({{at(x, z), at(x, z + 1), at(x + 1, z)}});
            mesh->m_faces.push_back({{at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)}});
        }
    TzModel model;
    model.m_nodes.resize(1);
    model.m_nodes[0].Mesh = mesh;
    return model;
}

void BM_RayToModelWithNormal(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TzModel model = Grid(n);
    const Vector3 pos(n * 0.5f + 0.25f, 10.0f, n * 0.5f + 0.25f), dir(0, -1, 0);
    for (auto _ : state) {
        float dist = 0;
        Vector3 normal;
        benchmark::DoNotOptimize(TzRayToModelWithNormal(&model, Matrix::Identity, pos, dir, dist, normal));
        benchmark::DoNotOptimize(dist);
    }
    state.counters["triangles"] = double(2 * n * n);
}
// 27 x 27 quads is about the generated stage's 1,472 triangles.
BENCHMARK(BM_RayToModelWithNormal)->Arg(8)->Arg(27)->Arg(100);

void BM_ConvertStage(benchmark::State& state) {
    const std::string path = "Data/Object/StageObject/Stage.gltf";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("run from the build folder after the Data/ target");
        return;
    }
    // The loader reports on standard output; keep the timing loop quiet.
    std::FILE* saved = stdout;
    stdout = std::fopen("/dev/null", "w");
    for (auto _ : state) benchmark::DoNotOptimize(TzLoadGLTFModel(path));
    std::fclose(stdout);
    stdout = saved;
}
BENCHMARK(BM_ConvertStage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
