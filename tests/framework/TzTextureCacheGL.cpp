// The texture cache: one texture per path text, read once, failures kept and never retried.
#include "TzDirect3D.h"
#include "TzTexture.h"
#include "TzTextureCache.h"

#include "../support/FrameworkDeviceSuite.h"
#include "../support/TestImages.h"
#include "../support/TextureDraw.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace testimages;

namespace
{

class TzTextureCacheGL : public FrameworkDeviceSuite
{
protected:
    void SetUp() override
    {
        // The cache is keyed by the text the game passes: relative paths, as in the game.
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_oldDir); }

    ScratchFolder m_dir{"qm-texturecache"};
    std::filesystem::path m_oldDir;
};

TEST_F(TzTextureCacheGL, SamePathGivesTheSameTextureAndReadsTheFileOnce)
{
    WriteFile("tex.png", MakeRgbaPng(8, 4));
    TzTextureCache cache;
    TzTexture* first = cache.Get("tex.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_srv, nullptr);
    ID3D11ShaderResourceView* view = first->m_srv;

    // A changed file is not read again: the second Get is the same object with the same view.
    WriteFile("tex.png", MakeRgbaPng(16, 16));
    TzTexture* second = cache.Get("tex.png");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->m_srv, view);
    EXPECT_EQ(second->m_desc.Width, 8u);
}

TEST_F(TzTextureCacheGL, SlashAndBackslashAreTwoEntries)
{
    std::filesystem::create_directories("a");
    WriteFile("a/b.png", MakeRgbaPng(2, 2));
    TzTextureCache cache;
    TzTexture* slash = cache.Get("a/b.png");
    TzTexture* backslash = cache.Get("a\\b.png");
    ASSERT_NE(slash, nullptr);
    ASSERT_NE(backslash, nullptr);
    EXPECT_NE(slash, backslash);
    EXPECT_NE(slash->m_srv, nullptr);
    EXPECT_EQ(cache.Get("a/b.png"), slash);
    EXPECT_EQ(cache.Get("a\\b.png"), backslash);
}

TEST_F(TzTextureCacheGL, MissingFileGivesAnEmptyTextureThatIsNeverRetried)
{
    TzTextureCache cache;
    TzTexture* missing = cache.Get("later.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->m_srv, nullptr);
    EXPECT_TRUE(missing->m_filepath.empty());

    // The file appearing afterwards changes nothing while the cache lives.
    WriteFile("later.png", MakeRgbaPng(4, 4));
    TzTexture* again = cache.Get("later.png");
    EXPECT_EQ(again, missing);
    EXPECT_EQ(again->m_srv, nullptr);

    TzTextureCache fresh;
    EXPECT_NE(fresh.Get("later.png")->m_srv, nullptr);
    // The empty text is a key like any other, and loads nothing.
    EXPECT_EQ(fresh.Get("")->m_srv, nullptr);
    EXPECT_EQ(fresh.Get(""), fresh.Get(""));
}

TEST_F(TzTextureCacheGL, DestroyingTheCacheReleasesItsViews)
{
    WriteFile("tex.png", MakeRgbaPng(4, 4));
    ID3D11ShaderResourceView* view = nullptr;
    {
        TzTextureCache cache;
        view = cache.Get("tex.png")->m_srv;
        ASSERT_NE(view, nullptr);
        view->AddRef();
    }
    // Only the reference taken above is left.
    EXPECT_EQ(view->Release(), 0u);
}

TEST_F(TzTextureCacheGL, CacheOutlivingItsDeviceReleasesSafely)
{
    // As at exit: the device is released by the frame loop, the cache goes later.
    WriteFile("tex.png", MakeRgbaPng(4, 4));
    texturedraw::Device own;
    ASSERT_TRUE(own.Create());
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    d3d.m_pDevice = own.device;
    d3d.m_pDeviceContext = own.context;
    {
        TzTextureCache cache;
        ID3D11ShaderResourceView* view = cache.Get("tex.png")->m_srv;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(cache.Get("missing.png")->m_srv, nullptr);
        d3d.m_pDevice = s_device.device;
        d3d.m_pDeviceContext = s_device.context;
        own.Release();
        // The view still holds the device it was made on.
        ID3D11Device* device = nullptr;
        view->GetDevice(&device);
        EXPECT_NE(device, nullptr);
        if (device)
            device->Release();
    }
}

} // namespace
