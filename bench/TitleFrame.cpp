// The title scene's frame as the loop runs it (update, clears, one sprite per texel row of the
// title and the caption, the fade), waiting for the GPU to finish; beside it the same frame as a
// plain GL program draws it. Run from a build folder (Data/ is relative) under a display; the
// software rasteriser runs 8 threads unless LP_NUM_THREADS says otherwise:
//   xvfb-run -a -s "-screen 0 1280x720x24" bench/bench_TitleFrame
#include <benchmark/benchmark.h>

#include "BenchFramework.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "GameManager.h"
#include "HandDrawnTitle.h"
#include "TitleScene.h"
#include "TzAudioManager.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"
#include "TzWindow.h"

namespace {

std::unique_ptr<TitleScene> MakeTitle(benchmark::State& state)
{
    if (!bench::MakeFramework("TitleFrame")) {
        state.SkipWithError("no window or device");
        return nullptr;
    }
    auto title = std::make_unique<TitleScene>();
    if (title->m_texTitle->m_desc.Height == 0 || title->m_texTitleChar->m_desc.Height == 0) {
        state.SkipWithError("run from the build folder: Data/Texture/Title.png is missing");
        return nullptr;
    }
    return title;
}

void ReportDraws(benchmark::State& state, const D3D11_GL_STATS& before, const TitleScene& title)
{
    D3D11_GL_STATS after = {};
    D3D11GetGLStats(TzDirect3D::GetInstance().m_pDeviceContext, &after);
    const double frames = static_cast<double>(state.iterations());
    state.counters["draws/frame"] = static_cast<double>(after.DrawsIssued - before.DrawsIssued) / frames;
    state.counters["uploads/frame"] = static_cast<double>(after.BufferUploads - before.BufferUploads) / frames;
    state.counters["copies/frame"] = static_cast<double>(after.PictureCopies - before.PictureCopies) / frames;
    state.counters["rows/frame"] = title.m_texTitle->m_desc.Height + title.m_texTitleChar->m_desc.Height;
}

// Whole frames of the waiting title, each finished on the GPU, with the draws and uploads
// they issued.
void RunFrames(benchmark::State& state, bool present)
{
    auto title = MakeTitle(state);
    if (!title) return;
    D3D11_GL_STATS before = {};
    D3D11GetGLStats(TzDirect3D::GetInstance().m_pDeviceContext, &before);
    for (auto _ : state) {
        title->Frame();
        if (present)
            TzDirect3D::GetInstance().m_pGISwapChain->Present(0, 0);
        bench::WaitForGpu();
    }
    ReportDraws(state, before, *title);
}

void BM_TitleFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

// The same with Present, as the loop shows it (the blit to the window and the swap).
void BM_TitleFrameAndPresent(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_TitleFrameAndPresent)->Unit(benchmark::kMillisecond);

// The same frames by hand (HandDrawnTitle.h), with Present: the mark for the frame above. The
// title's own update drives the glitch and the blink.
void BM_TitleFrameByHand(benchmark::State& state)
{
    auto title = MakeTitle(state);
    if (!title) return;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    // Never deleted: the driver's own exit-time teardown is not ours to race.
    static HandDrawnTitle* s_hand = new HandDrawnTitle();
    static const bool s_isHandReady = s_hand->Init();
    if (!s_isHandReady) {
        SDL_GL_MakeCurrent(window, context);
        state.SkipWithError("no GL window of its own");
        return;
    }
    for (auto _ : state) {
        title->Update();
        s_hand->DrawFrame(title->m_jitter, title->m_titleCharAlpha, true);
    }
    SDL_GL_MakeCurrent(window, context);
}
BENCHMARK(BM_TitleFrameByHand)->Unit(benchmark::kMillisecond);

// Where the time goes: issuing the frame on the CPU without waiting for the rasteriser.
void BM_TitleFrameIssueOnly(benchmark::State& state)
{
    auto title = MakeTitle(state);
    if (!title) return;
    for (auto _ : state) {
        title->Frame();
        state.PauseTiming();
        bench::WaitForGpu();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TitleFrameIssueOnly)->Unit(benchmark::kMillisecond);

// The fading title: the glitch at its widest, every row shifted far.
void BM_TitleFrameFading(benchmark::State& state)
{
    auto title = MakeTitle(state);
    if (!title) return;
    title->m_isClicked = true;
    title->m_jitter = 108;
    title->m_fadeAlpha = 0.5f;
    for (auto _ : state) {
        title->Draw();
        bench::WaitForGpu();
    }
}
BENCHMARK(BM_TitleFrameFading)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
