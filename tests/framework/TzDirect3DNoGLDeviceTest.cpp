// TzDirect3D::Init where no GL device can be made (SDL's dummy video driver has no GL; SDL's own
// video start-up leaks, hence "GL" in the name): the device step fails with its own text, nothing kept.
#include "TzDirect3D.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Before anything starts SDL's video.
const int kDummyVideo = (setenv("SDL_VIDEODRIVER", "dummy", 1), 0);

TEST(TzDirect3DNoGLDevice, DeviceFailureIsReportedAndReleased)
{
    (void)kDummyVideo;
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    std::string message;
    EXPECT_FALSE(d3d.Init(nullptr, 1280, 720, false, message));
    EXPECT_EQ(message, "Direct3D11\x83\x66\x83\x6f\x83\x43\x83\x58\x8d\xec\x90\xac\x8e\xb8\x94\x73");
    wchar_t wide[32] = {};
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, message.c_str(), -1, wide, 32), 0);
    EXPECT_EQ(std::wstring(wide), L"Direct3D11デバイス作成失敗");
    EXPECT_EQ(d3d.m_pDevice, nullptr);
    EXPECT_EQ(d3d.m_pDeviceContext, nullptr);
    EXPECT_EQ(d3d.m_pGIFactory, nullptr);
    EXPECT_EQ(d3d.m_pGISwapChain, nullptr);
    EXPECT_FALSE(d3d.m_texWhite);
    // A second attempt fails the same way: nothing half-made was kept.
    message.clear();
    EXPECT_FALSE(d3d.Init(nullptr, 1280, 720, false, message));
    EXPECT_FALSE(message.empty());
}

} // namespace
