// A test suite that shares one device of its own, handed to TzDirect3D for the framework's
// loaders while the suite runs and taken back after.
#pragma once

#include "TextureDraw.h"
#include "TzDirect3D.h"

#include <gtest/gtest.h>

class FrameworkDeviceSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(s_device.Create());
        TzDirect3D::GetInstance().m_pDevice = s_device.device;
        TzDirect3D::GetInstance().m_pDeviceContext = s_device.context;
    }
    static void TearDownTestSuite()
    {
        TzDirect3D::GetInstance().m_pDevice = nullptr;
        TzDirect3D::GetInstance().m_pDeviceContext = nullptr;
        s_device.Release();
    }

    static inline texturedraw::Device s_device;
};
