// The 2D path's cost per frame: 1,500 sprite draws, each with its own 80-byte constant upload
// and an 80-byte TzDirect3D::DrawVertices, on the real GL driver. Run under a display (Xvfb):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_DrawVertices
#include "TzConstantBuffer.h"
#include "TzDirect3D.h"
#include "d3d11/Direct3D11.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDrawsPerFrame = 1500;

struct SpriteRecord
{
    float transform[16];
    float color[4];
};
static_assert(sizeof(SpriteRecord) == 80);

struct SpriteVertex
{
    float x, y, z, u, v;
};
static_assert(sizeof(SpriteVertex) == 20);

const char kVS[] = R"(#version 330 core
layout(std140, row_major) uniform cbSprite { mat4 g_mTransform; vec4 g_color; };
layout(std140, row_major) uniform cbProjection { mat4 g_mProj; };
layout(location = 0) in vec4 POSITION0;
layout(location = 1) in vec2 TEXCOORD0;
out vec2 vUV;
void main() { gl_Position = POSITION0 * g_mTransform * g_mProj; vUV = TEXCOORD0; }
)";

const char kPS[] = R"(#version 330 core
layout(std140, row_major) uniform cbSprite { mat4 g_mTransform; vec4 g_color; };
uniform sampler2D g_inputTex;
in vec2 vUV;
layout(location = 0) out vec4 SV_Target0;
void main() { vec4 t = texture(g_inputTex, vUV); if (t.a < 0.1) discard; SV_Target0 = t * g_color; }
)";

struct Scene
{
    HWND hWnd = nullptr;
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D11InputLayout* layout = nullptr;
    TzConstantBuffer<SpriteRecord> sprite;
    TzConstantBuffer<SpriteRecord> projection;   // only its matrix is read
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
        const D3D11_GLSL_INPUT in[] = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 1}};
        const D3D11_GLSL_BLOCK blocks[] = {{"cbSprite", 0}, {"cbProjection", 1}};
        const D3D11_GLSL_TEXTURE tex[] = {{"g_inputTex", 0, 0}};
        const std::vector<BYTE> vsCode = D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, kVS, in, 2, blocks, 2, nullptr, 0);
        const std::vector<BYTE> psCode = D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER, kPS, nullptr, 0, blocks, 1, tex, 1);
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        if (FAILED(d3d.m_pDevice->CreateVertexShader(vsCode.data(), vsCode.size(), nullptr, &vs)) ||
            FAILED(d3d.m_pDevice->CreatePixelShader(psCode.data(), psCode.size(), nullptr, &ps)) ||
            FAILED(d3d.m_pDevice->CreateInputLayout(elements, 2, vsCode.data(), vsCode.size(), &layout)))
            return false;
        // 2D pixel space with the origin at the centre, as the sprite shader's Begin builds it.
        std::memset(&projection.m_work, 0, sizeof(SpriteRecord));
        projection.m_work.transform[0] = 2.0f / 1280.0f;
        projection.m_work.transform[5] = 2.0f / 720.0f;
        projection.m_work.transform[10] = 1.0f;
        projection.m_work.transform[15] = 1.0f;
        sprite.Create();
        projection.Create();
        ok = true;
        return true;
    }

    void Bind()
    {
        ID3D11DeviceContext* ctx = TzDirect3D::GetInstance().m_pDeviceContext;
        ctx->VSSetShader(vs, nullptr, 0);
        ctx->PSSetShader(ps, nullptr, 0);
        ctx->IASetInputLayout(layout);
        ID3D11Buffer* buffers[2] = {sprite.m_buffer.m_pBuffer, projection.m_buffer.m_pBuffer};
        ctx->VSSetConstantBuffers(0, 2, buffers);
        ctx->PSSetConstantBuffers(0, 2, buffers);
        ctx->PSSetShaderResources(0, 1, &TzDirect3D::GetInstance().m_texWhite->m_srv);
    }

    ~Scene()
    {
        sprite.Release();
        projection.Release();
        if (layout)
            layout->Release();
        if (ps)
            ps->Release();
        if (vs)
            vs->Release();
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
            SpriteRecord& r = scene.sprite.Work();
            std::memset(r.transform, 0, sizeof(r.transform));
            r.transform[0] = r.transform[5] = r.transform[10] = r.transform[15] = 1.0f;
            r.transform[12] = float((i * 37) % 1200) - 600.0f;
            r.transform[13] = float((i * 53) % 680) - 340.0f;
            r.color[0] = r.color[1] = r.color[2] = r.color[3] = 1.0f;
            scene.sprite.Write();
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
    // A fixed number of rasterizer threads, so figures compare between machines and runs.
    setenv("LP_NUM_THREADS", "8", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
