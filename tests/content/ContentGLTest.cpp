// The images and models of Data/ loaded on a real device through the game's loaders: every
// texture through TzLoadTexture2D with the size its screen needs, and every model through the
// model cache with its buffers and material textures. The image files' own texels are checked
// for what the sprite and effect shaders do with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <stb/stb_image.h>

#include "GLContextSuite.h"
#include "TzDirect3D.h"
#include "TzModelCache.h"
#include "TzTextureLoad.h"

namespace {

struct Decoded {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA
    float A(int x, int y) const { return px[(size_t(y) * w + x) * 4 + 3] / 255.0f; }
    float Lum(int x, int y) const {
        const unsigned char* p = &px[(size_t(y) * w + x) * 4];
        return (p[0] + p[1] + p[2]) / (3 * 255.0f);
    }
};

Decoded Decode(const std::string& path) {
    Decoded d;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &d.w, &d.h, &n, 4);
    if (data) {
        d.px.assign(data, data + size_t(d.w) * d.h * 4);
        stbi_image_free(data);
    }
    return d;
}

class ContentGL : public GLContextSuite {};

struct TextureSpec {
    const char* name;
    int w, h;  // 0: any
    enum Use { Opaque, Sprite, Additive } use;
};
const TextureSpec kTextures[] = {
    {"Title", 1280, 720, TextureSpec::Opaque},       {"Black", 1280, 720, TextureSpec::Opaque},
    {"SystemDownScreen", 1280, 720, TextureSpec::Sprite}, {"Result", 1280, 720, TextureSpec::Sprite},
    {"TitleChar", 0, 0, TextureSpec::Sprite},        {"ResultChar", 0, 0, TextureSpec::Sprite},
    {"BluePointReticle", 0, 0, TextureSpec::Sprite}, {"BlueReticle2", 0, 0, TextureSpec::Sprite},
    {"Number", 310, 0, TextureSpec::Sprite},         {"RankS", 60, 48, TextureSpec::Sprite},
    {"RankA", 60, 48, TextureSpec::Sprite},          {"RankB", 60, 48, TextureSpec::Sprite},
    {"RankC", 60, 48, TextureSpec::Sprite},          {"EnemyBullet", 0, 0, TextureSpec::Additive},
    {"EnemyEnergy", 0, 0, TextureSpec::Additive},    {"HitEffect", 0, 0, TextureSpec::Additive},
};

}  // namespace

TEST_F(ContentGL, TexturesLoadWithTheirScreenSizes) {
    for (const TextureSpec& t : kTextures) {
        std::string path = std::string("Data/Texture/") + t.name + ".png";
        SCOPED_TRACE(path);
        ID3D11Texture2D* tex = TzLoadTexture2D(path, D3D11_BIND_SHADER_RESOURCE, false, D3D11_USAGE_DEFAULT, 0, 0);
        ASSERT_NE(tex, nullptr);
        D3D11_TEXTURE2D_DESC desc{};
        tex->GetDesc(&desc);
        tex->Release();
        if (t.w) {
            EXPECT_EQ(int(desc.Width), t.w);
        }
        if (t.h) {
            EXPECT_EQ(int(desc.Height), t.h);
        }
        EXPECT_EQ(desc.MipLevels, 1u);
        EXPECT_LE(int(desc.Width), 1280);
        EXPECT_LE(int(desc.Height), 720);

        Decoded d = Decode(path);
        ASSERT_EQ(d.w, int(desc.Width));
        int faint = 0, visible = 0;
        for (int y = 0; y < d.h; ++y)
            for (int x = 0; x < d.w; ++x) {
                float a = d.A(x, y);
                if (a > 0 && a < 0.1f) ++faint;
                if (a >= 0.1f) ++visible;
            }
        EXPECT_GT(visible, 0);
        switch (t.use) {
        case TextureSpec::Opaque: EXPECT_EQ(visible, d.w * d.h); break;
        case TextureSpec::Sprite:
            // The sprite shader drops texels under 0.1 alpha: none lingers there.
            EXPECT_EQ(faint, 0);
            break;
        case TextureSpec::Additive:
            // Clear at the edges so the quad's outline never shows.
            for (int x = 0; x < d.w; ++x) {
                EXPECT_LT(d.A(x, 0), 0.02f);
                EXPECT_LT(d.A(x, d.h - 1), 0.02f);
            }
            EXPECT_GT(d.A(d.w / 2, d.h / 2), 0.8f);
            break;
        }
    }
}

TEST_F(ContentGL, ImagesHoldWhatTheirScreensDrawOnThem) {
    // Black covers the screen in opaque black.
    Decoded black = Decode("Data/Texture/Black.png");
    ASSERT_FALSE(black.px.empty());
    EXPECT_TRUE(std::all_of(black.px.begin(), black.px.end(), [i = 0](unsigned char v) mutable {
        return (i++ % 4 == 3) ? v == 255 : v == 0;
    }));
    // The reticles are marks on a clear ground.
    for (const char* r : {"Data/Texture/BluePointReticle.png", "Data/Texture/BlueReticle2.png"}) {
        Decoded d = Decode(r);
        ASSERT_FALSE(d.px.empty()) << r;
        EXPECT_EQ(d.A(0, 0), 0.0f) << r;
        EXPECT_EQ(d.A(d.w - 1, d.h - 1), 0.0f) << r;
        EXPECT_GE(d.A(d.w / 2, d.h / 2), 0.9f) << r;
    }
    // Ten digit cells of 31 pixels (the result screen steps 31 a digit), each holding a glyph.
    Decoded num = Decode("Data/Texture/Number.png");
    ASSERT_EQ(num.w / 10, 31);
    for (int c = 0; c < 10; ++c) {
        int seen = 0;
        for (int y = 0; y < num.h; ++y)
            for (int x = c * 31; x < c * 31 + 31; ++x) seen += num.A(x, y) >= 0.5f;
        EXPECT_GT(seen, 40) << "digit " << c;
        for (int y = 0; y < num.h; ++y) EXPECT_EQ(num.A(c * 31, y), 0.0f) << "digits must not touch, cell " << c;
    }
    // The result screen keeps the place of the numbers plain: the seconds end at the right
    // edge with their top at row 230, the retries at row 290, four digits wide at most.
    Decoded res = Decode("Data/Texture/Result.png");
    ASSERT_EQ(res.w, 1280);
    float brightest = 0;
    for (int y = 230; y < 230 + num.h; ++y)
        for (int x = 1280 - 4 * 31; x < 1280; ++x) brightest = std::max(brightest, res.Lum(x, y));
    for (int y = 290; y < 290 + num.h; ++y)
        for (int x = 1280 - 4 * 31; x < 1280; ++x) brightest = std::max(brightest, res.Lum(x, y));
    EXPECT_LT(brightest, 0.3f);
    // Labels stand to the left of the numbers.
    float label = 0;
    for (int y = 240; y < 330; ++y)
        for (int x = 900; x < 1140; ++x) label = std::max(label, res.Lum(x, y));
    EXPECT_GT(label, 0.6f);
}

TEST_F(ContentGL, ModelsLoadIntoMeshesWithTheirTextures) {
    const char* models[] = {
        "Data/Object/StageObject/Stage.gltf",   "Data/Object/Enemy/Enemy.gltf",
        "Data/Object/Enemy/DummyEnemy.gltf",    "Data/Object/PlayerParts/LeftArm.gltf",
        "Data/Object/PlayerParts/RightArm.gltf", "Data/Object/PlayerParts/Leg1.gltf",
        "Data/Object/PlayerParts/Katana.gltf",  "Data/Object/PlayerParts/Anchor.gltf",
        "Data/Object/PlayerParts/Wire.gltf",
    };
    auto cache = std::make_unique<TzModelCache>();
    for (const char* path : models) {
        SCOPED_TRACE(path);
        TzModel* m = cache->Get(path);
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->m_nodes.empty());
        ASSERT_FALSE(m->m_materials.empty());
        EXPECT_EQ(m->m_rootNodes.size(), m->m_nodes.size());
        for (const TzModel::Node& n : m->m_nodes) {
            ASSERT_TRUE(n.Mesh);
            EXPECT_NE(n.Mesh->m_vb.m_pBuffer, nullptr);
            EXPECT_NE(n.Mesh->m_ib.m_pBuffer, nullptr);
            EXPECT_FALSE(n.Mesh->m_subsets.empty());
            for (const TzMeshSubset& s : n.Mesh->m_subsets) {
                EXPECT_GE(s.MaterialNo, 0);
                EXPECT_LT(s.MaterialNo, int(m->m_materials.size()));
            }
        }
        for (const TzMaterial& mat : m->m_materials) {
            EXPECT_GT(mat.BaseColor.w, 0.0f) << mat.Name;
            ASSERT_TRUE(mat.BaseColorTex) << mat.Name;
            EXPECT_NE(mat.BaseColorTex->m_srv, nullptr) << mat.Name;
        }
    }
    // The stage's panel textures load from beside it, not the white fallback.
    TzModel* stage = cache->Get("Data/Object/StageObject/Stage.gltf");
    int textured = 0;
    for (const TzMaterial& mat : stage->m_materials)
        if (mat.BaseColorTex != TzDirect3D::GetInstance().m_texWhite) {
            ++textured;
            EXPECT_EQ(mat.BaseColorTex->m_desc.Width, 128u) << mat.Name;
        }
    EXPECT_GE(textured, 4);
    cache.reset();  // the models go before the device
}
