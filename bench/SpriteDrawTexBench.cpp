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

// The device and a white title texture of kRows rows, or false with the benchmark skipped.
bool MakeTitle(benchmark::State& state, TzTexture& title)
{
    if (!MakeDevice()) {
        state.SkipWithError("no device");
        return false;
    }
    std::vector<uint8_t> texels(1280 * kRows * 4, 255);
    D3D11_SUBRESOURCE_DATA data = {texels.data(), 1280 * 4, 0};
    title.Create(1280, kRows, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data);
    return true;
}

// One frame: two passes of drawRow(y) over the rows inside one 2D pass, finished on the GPU so
// the measurement includes the rasterisation.
template <class DrawRow>
void DrawFrame(TzSpriteShader& sprite, DrawRow drawRow)
{
    ID3D11RenderTargetView* backBuffer = TzDirect3D::GetInstance().m_backBuffer->m_rtv;
    const float clear[4] = {0, 0, 0, 1};
    TzDirect3D::GetInstance().m_pDeviceContext->ClearRenderTargetView(backBuffer, clear);
    sprite.Begin(false, true);
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < kRows; ++y)
            drawRow(y);
    sprite.End();
    uint8_t pixel[4];
    D3D11ReadRenderTargetPixels(backBuffer, 0, 0, 1, 1, pixel);
}

void BM_TitleScreenRows(benchmark::State& state)
{
    TzTexture title;
    if (!MakeTitle(state, title))
        return;
    TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
    const XMFLOAT4 white(1, 1, 1, 1);
    for (auto _ : state) {
        DrawFrame(sprite, [&](int y) {
            sprite.m_cbSprite.m_work.g_mTransform = Matrix::CreateTranslation(0, static_cast<float>(kRows / 2 - y), 0);
            sprite.m_cbSprite.m_isDirty = true;
            const Rectangle src(y % 7 - 3, y, 1280, 1);
            sprite.DrawTex(&title, 0, 0, 1280, 1, &src, &white, Vector2(0.5f, 0.5f));
        });
    }
    state.counters["sprites/frame"] = 2 * kRows;
}
BENCHMARK(BM_TitleScreenRows)->Unit(benchmark::kMillisecond);

// The same rows with the record left clean: only the vertex write and the draw per sprite.
void BM_RowsWithoutRecordUpload(benchmark::State& state)
{
    TzTexture title;
    if (!MakeTitle(state, title))
        return;
    TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
    for (auto _ : state) {
        DrawFrame(sprite, [&](int y) {
            const Rectangle src(y % 7 - 3, y, 1280, 1);
            sprite.DrawTex(&title, 0, kRows / 2 - y, 1280, 1, &src, nullptr, Vector2(0.5f, 0.5f));
        });
    }
}
BENCHMARK(BM_RowsWithoutRecordUpload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
