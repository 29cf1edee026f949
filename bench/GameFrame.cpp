// The game scene's frame as the loop runs it (update, light upload, clears, camera, the three
// draw passes and the 2D pass), presented and finished on the GPU: from the start, from a view
// down over the void planes, where the translucent planes fill the screen, and from high above. Run from a
// build folder (Data/ is relative) under a display; the software rasteriser runs 8 threads
// unless LP_NUM_THREADS says otherwise:
//   xvfb-run -a -s "-screen 0 1280x720x24" bench/bench_GameFrame
#include <benchmark/benchmark.h>

#include "BenchFramework.h"
#include "HandDrawnVoid.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "GameManager.h"
#include "Player.h"
#include "Stage.h"
#include "TzAudioManager.h"
#include "TzDirect3D.h"
#include "TzMesh.h"
#include "TzModel.h"
#include "TzShaderManager.h"
#include "TzWindow.h"

namespace {

using DirectX::SimpleMath::Vector3;

// A run standing at the given eye and look, made the running scene (the camera finds its player
// there); put back there before every frame, so a view over the void does not fall away.
class Run {
public:
    Run(const Vector3& eye, float yaw, float pitch) : m_eye(eye), m_yaw(yaw), m_pitch(pitch)
    {
        GameManager::GetInstance().m_spawnPos = eye;
        m_game = std::make_unique<Game>();
        GameManager::GetInstance().m_sceneManager.m_currentScene = m_game.get();
    }

    ~Run()
    {
        GameManager::GetInstance().m_sceneManager.m_currentScene = nullptr;
        GameManager::GetInstance().m_spawnPos = Vector3(0, 8, 0);
    }

    bool HasStage() const
    {
        const TzModel* model = m_game->m_stage->m_pModel;
        return model && !model->m_nodes.empty();
    }

    void Frame()
    {
        Player& player = *m_game->m_player;
        player.m_pos = m_eye;
        player.m_velocity = Vector3::Zero;
        player.m_yaw = m_yaw;
        player.m_pitch = m_pitch;
        m_game->Frame();
    }

    Game& game() { return *m_game; }

private:
    std::unique_ptr<Game> m_game;
    Vector3 m_eye;
    float m_yaw;
    float m_pitch;
};

std::unique_ptr<Run> MakeRun(benchmark::State& state, const Vector3& eye, float yaw, float pitch)
{
    if (!bench::MakeFramework("GameFrame")) {
        state.SkipWithError("no window or device");
        return nullptr;
    }
    auto run = std::make_unique<Run>(eye, yaw, pitch);
    if (!run->HasStage()) {
        state.SkipWithError("run from the build folder: Data/Object/StageObject/Stage.gltf is missing");
        return nullptr;
    }
    return run;
}

// Whole frames, presented and finished on the GPU, with the draws and uploads they issued.
void RunFrames(benchmark::State& state, const Vector3& eye, float yaw, float pitch, bool present)
{
    auto run = MakeRun(state, eye, yaw, pitch);
    if (!run) return;
    // The goal particles reach their full count of 60 after 60 updates.
    for (int i = 0; i < 61; ++i) run->Frame();
    bench::WaitForGpu();
    D3D11_GL_STATS before = {};
    D3D11GetGLStats(TzDirect3D::GetInstance().m_pDeviceContext, &before);
    for (auto _ : state) {
        run->Frame();
        if (present) TzDirect3D::GetInstance().m_pGISwapChain->Present(0, 0);
        bench::WaitForGpu();
    }
    D3D11_GL_STATS after = {};
    D3D11GetGLStats(TzDirect3D::GetInstance().m_pDeviceContext, &after);
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws/frame"] = static_cast<double>(after.DrawsIssued - before.DrawsIssued) / frames;
    state.counters["uploads/frame"] = static_cast<double>(after.BufferUploads - before.BufferUploads) / frames;
}

// The spawn point, looking down the course.
const Vector3 kStart(0, 8, 0);
// Over the first chasm, looking down at the planes below the stage.
const Vector3 kOverVoid(0, 40, 240);
// High beside the plateau, looking down the course: textured floors far below fill the view.
const Vector3 kHighAbove(60, 300, 520);

void BM_GameFrameStart(benchmark::State& state) { RunFrames(state, kStart, 0, 0, true); }
BENCHMARK(BM_GameFrameStart)->Unit(benchmark::kMillisecond);

void BM_GameFrameOverVoid(benchmark::State& state) { RunFrames(state, kOverVoid, 0, 60, true); }
BENCHMARK(BM_GameFrameOverVoid)->Unit(benchmark::kMillisecond);

void BM_GameFrameHighAbove(benchmark::State& state) { RunFrames(state, kHighAbove, -6, 28, true); }
BENCHMARK(BM_GameFrameHighAbove)->Unit(benchmark::kMillisecond);

// The frame over the void by hand (HandDrawnVoid.h), presented and finished: the mark for the
// frame above. The view, the projection and the stage's triangles are the run's own.
void BM_GameFrameOverVoidByHand(benchmark::State& state)
{
    auto run = MakeRun(state, kOverVoid, 0, 60);
    if (!run) return;
    run->Frame();
    const cbCamera& camera = TzShaderManager::GetInstance().m_cbCamera.m_work;
    const DirectX::SimpleMath::Matrix viewProjection = camera.g_mV * camera.g_mP;
    std::vector<float> stage;
    for (const TzModel::Node& node : run->game().m_stage->m_pModel->m_nodes) {
        if (!node.Mesh) continue;
        for (const TzMeshFace& face : node.Mesh->m_faces) {
            for (uint32_t index : face.Idx) {
                const Vector3 p = Vector3::Transform(Vector3(node.Mesh->m_positions[index]), node.LocalTransform);
                stage.insert(stage.end(), {p.x, p.y, p.z});
            }
        }
    }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    // Never deleted: the driver's own exit-time teardown is not ours to race.
    static HandDrawnVoid* s_hand = new HandDrawnVoid();
    static const bool s_isHandReady = s_hand->Init(stage);
    if (!s_isHandReady) {
        SDL_GL_MakeCurrent(window, context);
        state.SkipWithError("no GL window of its own");
        return;
    }
    float matrix[16];
    std::memcpy(matrix, &viewProjection, sizeof(matrix));
    const float eye[3] = {camera.g_CamPos.x, camera.g_CamPos.y, camera.g_CamPos.z};
    s_hand->DrawFrame(matrix, eye, true);
    for (auto _ : state) {
        s_hand->DrawFrame(matrix, eye, true);
    }
    SDL_GL_MakeCurrent(window, context);
}
BENCHMARK(BM_GameFrameOverVoidByHand)->Unit(benchmark::kMillisecond);

// Where the time goes: the frame without Present, and issuing it on the CPU without waiting for
// the rasteriser.
void BM_GameFrameStartNoPresent(benchmark::State& state) { RunFrames(state, kStart, 0, 0, false); }
BENCHMARK(BM_GameFrameStartNoPresent)->Unit(benchmark::kMillisecond);

void BM_GameFrameStartIssueOnly(benchmark::State& state)
{
    auto run = MakeRun(state, kStart, 0, 0);
    if (!run) return;
    for (auto _ : state) {
        run->Frame();
        state.PauseTiming();
        bench::WaitForGpu();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameFrameStartIssueOnly)->Unit(benchmark::kMillisecond);

// One pass of the frame alone, finished on the GPU: the stage model (standard shader, lit,
// fogged) or the ten translucent void planes (effect shader).
void DrawPass(benchmark::State& state, const Vector3& eye, float pitch, bool planes)
{
    auto run = MakeRun(state, eye, 0, pitch);
    if (!run) return;
    run->Frame();
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    TzShaderManager& shaders = TzShaderManager::GetInstance();
    const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    bench::WaitForGpu();
    for (auto _ : state) {
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, grey);
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        if (planes) {
            shaders.m_effectShader.SetToDevice();
            run->game().m_stage->DrawVoidPlanes();
        } else {
            shaders.m_standardShader.SetToDevice();
            run->game().m_stage->Draw();
        }
        bench::WaitForGpu();
    }
}

void BM_StartStageOnly(benchmark::State& state) { DrawPass(state, kStart, 0, false); }
BENCHMARK(BM_StartStageOnly)->Unit(benchmark::kMillisecond);

void BM_StartPlanesOnly(benchmark::State& state) { DrawPass(state, kStart, 0, true); }
BENCHMARK(BM_StartPlanesOnly)->Unit(benchmark::kMillisecond);

void BM_OverVoidStageOnly(benchmark::State& state) { DrawPass(state, kOverVoid, 60, false); }
BENCHMARK(BM_OverVoidStageOnly)->Unit(benchmark::kMillisecond);

void BM_OverVoidPlanesOnly(benchmark::State& state) { DrawPass(state, kOverVoid, 60, true); }
BENCHMARK(BM_OverVoidPlanesOnly)->Unit(benchmark::kMillisecond);

void BM_HighAboveStageOnly(benchmark::State& state) { DrawPass(state, kHighAbove, 28, false); }
BENCHMARK(BM_HighAboveStageOnly)->Unit(benchmark::kMillisecond);

void BM_HighAbovePlanesOnly(benchmark::State& state) { DrawPass(state, kHighAbove, 28, true); }
BENCHMARK(BM_HighAbovePlanesOnly)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
