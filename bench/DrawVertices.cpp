// The 2D path's cost per frame: 1,500 sprite draws through the sprite shader's programs inside
// its 2D pass, each with its own 80-byte record upload and an 80-byte TzDirect3D::DrawVertices,
// on the real GL driver. Run under a display (Xvfb):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_DrawVertices
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"
#include "d3d11/Direct3D11.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDrawsPerFrame = 1500;

struct SpriteVertex
{
    float x, y, z, u, v;
};
static_assert(sizeof(SpriteVertex) == 20);

// The sprite shader's own programs, states and records, set up as its 2D pass does.
struct Scene
{
    HWND hWnd = nullptr;
    bool ok = false;

    bool Init()
    {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QmBench";
        RegisterClassExW(&wc);
        hWnd = CreateWindowExW(0, L"QmBench", L"bench", WS_POPUP, 0, 0, 1280, 720, nullptr, nullptr, wc.hInstance, nullptr);
        std::string error;
        TzDirect3D& d3d = TzDirect3D::GetInstance();
        if (!hWnd || !d3d.Init(hWnd, 1280, 720, false, error))
        {
            std::fprintf(stderr, "no device (%s): run under a display\n", error.c_str());
            return false;
        }
        TzShaderManager::GetInstance().Init();
        ok = Sprite().m_pVS && Sprite().m_pPS;
        return ok;
    }

    static TzSpriteShader& Sprite() { return TzShaderManager::GetInstance().m_spriteShader; }

    // The 2D pass: point sampling, depth off, the white texture.
    void Bind()
    {
        Sprite().Begin(false, true);
        TzDirect3D::GetInstance().m_pDeviceContext->PSSetShaderResources(0, 1, &TzDirect3D::GetInstance().m_texWhite->m_srv);
    }

    ~Scene()
    {
        Sprite().End();
        TzShaderManager::GetInstance().Release();
        TzDirect3D::GetInstance().Release();
        if (hWnd)
            DestroyWindow(hWnd);
    }
};

Scene& GetScene()
{
    static Scene scene;
    static bool tried = false;
    if (!tried)
    {
        tried = true;
        scene.Init();
    }
    return scene;
}

// One frame as the 2D pass draws it: clear, 1,500 sprites of range(0) x range(0) pixels, each
// with its own transform upload, then present.
void BM_SpriteFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
    {
        state.SkipWithError("no GL device");
        return;
    }
    scene.Bind();
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    const float h = float(state.range(0)) / 2.0f;
    const SpriteVertex quad[4] = {{-h, -h, 0, 0, 1}, {-h, h, 0, 0, 0}, {h, -h, 0, 1, 1}, {h, h, 0, 1, 0}};
    const float clear[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    D3D11_GL_STATS before = {};
    D3D11GetGLStats(d3d.m_pDeviceContext, &before);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, clear);
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        for (int i = 0; i < kDrawsPerFrame; ++i)
        {
            cbSprite& r = scene.Sprite().m_cbSprite.Work();
            r.g_mTransform = DirectX::SimpleMath::Matrix::CreateTranslation(float((i * 37) % 1200) - 600.0f,
                float((i * 53) % 680) - 340.0f, 0.0f);
            r.g_color = DirectX::SimpleMath::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
            scene.Sprite().m_cbSprite.Write();
            d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, quad, sizeof(SpriteVertex));
        }
        d3d.m_pGISwapChain->Present(0, 0);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    D3D11_GL_STATS after = {};
    D3D11GetGLStats(d3d.m_pDeviceContext, &after);
    const double frames = double(state.iterations());
    state.counters["draws_per_frame"] = double(after.DrawsIssued - before.DrawsIssued) / frames;
    state.counters["uploads_per_frame"] = double(after.BufferUploads - before.BufferUploads) / frames;
    state.counters["frame_ms"] = ms / frames;
    state.counters["draw_us"] = ms * 1000.0 / (frames * kDrawsPerFrame);
    state.counters["budget_16ms_pct"] = 100.0 * ms / frames / 16.0;
}
BENCHMARK(BM_SpriteFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // A fixed number of rasterizer threads, so figures compare between machines and runs, unless
    // the caller chose one.
    setenv("LP_NUM_THREADS", "8", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
