// What every frame benchmark stands on: one window, device, shader and audio manager for the
// whole run (benchmarks run more than once and a window class registers once), and a wait for
// the GPU.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "TzAudioManager.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "TzTexture.h"
#include "TzWindow.h"

namespace bench {

inline bool MakeFramework(const char* title)
{
    static TzWindow s_window;
    static const bool s_isReady = [title] {
        // The software rasteriser's thread count, unless the caller chose one.
        setenv("LP_NUM_THREADS", "8", 0);
        std::string error;
        if (!s_window.Create(1280, 720, title, "Window") ||
            !TzDirect3D::GetInstance().Init(s_window.m_hWnd, 1280, 720, false, error)) {
            return false;
        }
        TzShaderManager::GetInstance().Init();
        TzAudioManager::GetInstance().Init();
        return true;
    }();
    return s_isReady;
}

// Blocks until the GPU has drawn everything issued so far.
inline void WaitForGpu()
{
    uint8_t pixel[4];
    D3D11ReadRenderTargetPixels(TzDirect3D::GetInstance().m_backBuffer->m_rtv, 0, 0, 1, 1, pixel);
}

// The back buffer as it stands, written to a PNG file (to look at what a benchmark draws).
inline bool WritePicture(const char* path)
{
    const int w = 1280, h = 720;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    if (!D3D11ReadRenderTargetPixels(TzDirect3D::GetInstance().m_backBuffer->m_rtv, 0, 0, w, h, rgba.data())) {
        return false;
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return stbi_write_png(path, w, h, 4, rgba.data(), w * 4) != 0;
}

}  // namespace bench
