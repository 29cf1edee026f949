// A test suite sharing one GL test window for all its tests; each test stops at once when the
// window could not be made. GameDrawGLSuite adds the shader manager and a folder of images.
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "TzShaderManager.h"
#include "WavFile.h"

class GLContextSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_ctx = new GLTestContext(); }
    static void TearDownTestSuite() {
        delete s_ctx;
        s_ctx = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_ctx->IsReady()) << s_ctx->Error(); }

    inline static GLTestContext* s_ctx = nullptr;
};

// The game's own drawing: the shader manager up on the window once it is made. A suite that
// draws its own images opens a scratch folder first (current while the suite runs) and writes
// them into its Data/Texture.
class GameDrawGLSuite : public GLContextSuite {
protected:
    // For the suite's own SetUpTestSuite, before StartDevice: the folder's empty Data/Texture.
    static std::filesystem::path OpenFolder(const std::string& tag)
    {
        s_dir = std::make_unique<qmtest::WorkDir>(tag);
        const std::filesystem::path textures = s_dir->Path() / "Data/Texture";
        std::filesystem::create_directories(textures);
        return textures;
    }

    // An RGBA PNG whose texel (x, y) is texel(x, y).
    static void WritePng(const std::filesystem::path& path, int w, int h, const std::function<Rgba(int, int)>& texel)
    {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c : texel(x, y)) rgba.push_back(static_cast<unsigned char>(c));
        ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4), 0);
    }

    static void StartDevice()
    {
        GLContextSuite::SetUpTestSuite();
        if (s_ctx->IsReady()) TzShaderManager::GetInstance().Init();
    }

    static void SetUpTestSuite() { StartDevice(); }
    static void TearDownTestSuite()
    {
        TzShaderManager::GetInstance().Release();
        GLContextSuite::TearDownTestSuite();
        s_dir.reset();
    }

    inline static std::unique_ptr<qmtest::WorkDir> s_dir;
};
