// The title screen's load: about 1,440 one-row sprites per frame through DrawTex inside one 2D
// pass, each with its own transform upload. Run under Xvfb with LP_NUM_THREADS pinned.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"
#include "TzWindow.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr int kRows = 720;

// One window, device and shader manager for the whole run (the benchmark function runs more
// than once, and a window class registers once).
bool MakeDevice()
{
    static TzWindow s_window;
    static const bool s_ready = [] {
        std::string error;
        if (!s_window.Create(1280, 720, "bench", "Window") || !TzDirect3D::GetInstance().Init(s_window.m_hWnd, 1280, 720, false, error))
            return false;
        TzShaderManager::GetInstance().Init();
        return true;
    }();
    return s_ready;
}

void BM_TitleScreenRows(benchmark::State& state)
{
    if (!MakeDevice()) {
        state.SkipWithError("no device");
        return;
    }
    TzShaderManager& sm = TzShaderManager::GetInstance();
    std::vector<uint8_t> texels(1280 * kRows * 4, 255);
    D3D11_SUBRESOURCE_DATA data = {texels.data(), 1280 * 4, 0};
    TzTexture title;
    title.Create(1280, kRows, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data);
    TzSpriteShader& sprite = sm.m_spriteShader;
    const XMFLOAT4 white(1, 1, 1, 1);
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    const float clear[4] = {0, 0, 0, 1};

    for (auto _ : state) {
        context->ClearRenderTargetView(TzDirect3D::GetInstance().m_backBuffer->m_rtv, clear);
        sprite.Begin(false, true);
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < kRows; ++y) {
                sprite.m_cbSprite.m_work.g_mTransform = Matrix::CreateTranslation(0, static_cast<float>(kRows / 2 - y), 0);
                sprite.m_cbSprite.m_isDirty = true;
                const Rectangle src(y % 7 - 3, y, 1280, 1);
                sprite.DrawTex(&title, 0, 0, 1280, 1, &src, &white, Vector2(0.5f, 0.5f));
            }
        sprite.End();
        // Wait for the frame so the measurement includes the rasterisation.
        uint8_t pixel[4];
        D3D11ReadRenderTargetPixels(TzDirect3D::GetInstance().m_backBuffer->m_rtv, 0, 0, 1, 1, pixel);
    }
    state.counters["sprites/frame"] = 2 * kRows;

    title.Release();
}
BENCHMARK(BM_TitleScreenRows)->Unit(benchmark::kMillisecond);

// The same rows with the record left clean: only the vertex write and the draw per sprite.
void BM_RowsWithoutRecordUpload(benchmark::State& state)
{
    if (!MakeDevice()) {
        state.SkipWithError("no device");
        return;
    }
    TzShaderManager& sm = TzShaderManager::GetInstance();
    std::vector<uint8_t> texels(1280 * kRows * 4, 255);
    D3D11_SUBRESOURCE_DATA data = {texels.data(), 1280 * 4, 0};
    TzTexture title;
    title.Create(1280, kRows, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data);
    TzSpriteShader& sprite = sm.m_spriteShader;
    ID3D11DeviceContext* context = TzDirect3D::GetInstance().m_pDeviceContext;
    const float clear[4] = {0, 0, 0, 1};
    for (auto _ : state) {
        context->ClearRenderTargetView(TzDirect3D::GetInstance().m_backBuffer->m_rtv, clear);
        sprite.Begin(false, true);
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < kRows; ++y) {
                const Rectangle src(y % 7 - 3, y, 1280, 1);
                sprite.DrawTex(&title, 0, kRows / 2 - y, 1280, 1, &src, nullptr, Vector2(0.5f, 0.5f));
            }
        sprite.End();
        uint8_t pixel[4];
        D3D11ReadRenderTargetPixels(TzDirect3D::GetInstance().m_backBuffer->m_rtv, 0, 0, 1, 1, pixel);
    }
    title.Release();
}
BENCHMARK(BM_RowsWithoutRecordUpload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
