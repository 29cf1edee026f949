// What every frame benchmark stands on: one window, device, shader and audio manager for the
// whole run (benchmarks run more than once and a window class registers once), and a wait for
// the GPU.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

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

}  // namespace bench
