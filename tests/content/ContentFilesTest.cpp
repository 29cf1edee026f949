// Every file the game loads from Data/, read back through the game's own readers: the glTF
// conversion, the audio kit's WAV reader and the sprite-font reader. Also: the generator
// writes the same bytes on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "RayModel.h"
#include "TzGLTFModel.h"
#include "TzRayToModel.h"
#include "WavFile.h"
#include "audio/WavReader.h"
#include "toolkit/SpriteFontKit.h"

namespace fs = std::filesystem;
using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

const char* const kModels[] = {
    "Data/Object/StageObject/Stage.gltf",  "Data/Object/Enemy/Enemy.gltf",
    "Data/Object/Enemy/DummyEnemy.gltf",   "Data/Object/PlayerParts/LeftArm.gltf",
    "Data/Object/PlayerParts/RightArm.gltf", "Data/Object/PlayerParts/Leg1.gltf",
    "Data/Object/PlayerParts/Katana.gltf", "Data/Object/PlayerParts/Anchor.gltf",
    "Data/Object/PlayerParts/Wire.gltf",
};
const char* const kTextures[] = {
    "Data/Texture/Title.png",        "Data/Texture/TitleChar.png",        "Data/Texture/Black.png",
    "Data/Texture/BluePointReticle.png", "Data/Texture/BlueReticle2.png", "Data/Texture/EnemyBullet.png",
    "Data/Texture/EnemyEnergy.png",  "Data/Texture/HitEffect.png",        "Data/Texture/SystemDownScreen.png",
    "Data/Texture/Result.png",       "Data/Texture/ResultChar.png",       "Data/Texture/Number.png",
    "Data/Texture/RankS.png",        "Data/Texture/RankA.png",            "Data/Texture/RankB.png",
    "Data/Texture/RankC.png",
};
struct SoundSpec {
    const char* path;
    float minSeconds, maxSeconds;
    int channels;  // 0: any
};
const SoundSpec kSounds[] = {
    {"Data/Sound/Jump.Wav", 0.1f, 0.6f, 0},      {"Data/Sound/Land.Wav", 0.1f, 0.6f, 0},
    {"Data/Sound/WindWire.wav", 0.2f, 1.0f, 0},  {"Data/Sound/ShotWire.wav", 1.0f, 3.0f, 0},  // held while pulled
    {"Data/Sound/Sliding.Wav", 1.0f, 3.0f, 0},   // held while sliding
    {"Data/Sound/Swing.Wav", 10 / 60.0f, 0.8f, 0},  // at least the 10-frame wind-up: one per slash
    {"Data/Sound/Slash.Wav", 0.2f, 1.0f, 0},     {"Data/Sound/AnchorHit.Wav", 0.1f, 0.8f, 0},
    {"Data/Sound/EnemyBullet.Wav", 0.2f, 1.5f, 1},  // 3D voices: mono
    {"Data/Sound/EnemyCharge.Wav", 1.0f, 1.5f, 1},  // about the glow's 67 frames
    {"Data/Sound/SystemDown.wav", 0.5f, 3.0f, 0}, {"Data/Sound/GameClear.Wav", 1.0f, 4.0f, 0},
    {"Data/Sound/Click.Wav", 0.03f, 0.3f, 0},
};
const char* const kMusic[] = {"Data/Sound/BGM/TitleBGM.Wav", "Data/Sound/BGM/GameBGM.Wav"};

std::vector<uint8_t> Read(const fs::path& p) { return qmtest::ReadBytes(p); }

// Samples of a 16-bit PCM file as floats, interleaved.
std::vector<float> Samples(const DirectX::Audio::WaveData& w) {
    std::vector<float> s(w.samples.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(int16_t(uint16_t(w.samples[2 * i] | (w.samples[2 * i + 1] << 8)))) / 32768.0f;
    return s;
}

struct Bounds {
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    float maxRadius = 0;
};
Bounds BoundsOf(const TzGLTFModel& g) {
    Bounds b;
    for (const auto& n : g.Nodes)
        for (const TzMeshVertex& v : n->Vertices) {
            Vector3 p = v.Pos;
            b.lo = Vector3::Min(b.lo, p);
            b.hi = Vector3::Max(b.hi, p);
            b.maxRadius = std::max(b.maxRadius, p.Length());
        }
    return b;
}

std::shared_ptr<TzGLTFModel> Load(const char* path) {
    auto g = TzLoadGLTFModel(path);
    EXPECT_TRUE(g) << path;
    return g;
}

}  // namespace

TEST(ContentFiles, EveryPathTheGameLoadsExists) {
    for (const char* p : kModels) EXPECT_TRUE(fs::is_regular_file(p)) << p;
    for (const char* p : kTextures) EXPECT_TRUE(fs::is_regular_file(p)) << p;
    for (const SoundSpec& s : kSounds) EXPECT_TRUE(fs::is_regular_file(s.path)) << s.path;
    for (const char* p : kMusic) EXPECT_TRUE(fs::is_regular_file(p)) << p;
    EXPECT_TRUE(fs::is_regular_file("Data/Font/SpriteFont.dat"));
}

// What the game relies on in every model: indexed triangles with positions and normals, one
// flat list of nodes placed by identity transforms (nothing composes parents), visible
// materials and textures beside the file.
TEST(ContentFiles, ModelsConvertWithFlatNodesNormalsAndVisibleMaterials) {
    for (const char* path : kModels) {
        SCOPED_TRACE(path);
        auto g = Load(path);
        if (!g) continue;
        ASSERT_FALSE(g->Nodes.empty());
        EXPECT_EQ(g->RootNodes.size(), g->Nodes.size());
        size_t faces = 0;
        for (const auto& n : g->Nodes) {
            EXPECT_TRUE(n->Children.empty());
            EXPECT_EQ(n->LocalTransform, Matrix::Identity);
            ASSERT_TRUE(n->IsMesh);
            faces += n->Faces.size();
            for (const TzMeshFace& f : n->Faces)
                for (uint32_t i : f.Idx) ASSERT_LT(i, n->Vertices.size());
            for (const TzMeshVertex& v : n->Vertices) {
                float len = Vector3(v.Normal).Length();
                ASSERT_NEAR(len, 1.0f, 1e-3f) << "every vertex carries a unit normal";
            }
            int covered = 0;
            for (const TzMeshSubset& s : n->Subsets) covered += s.FaceCount;
            EXPECT_EQ(size_t(covered), n->Faces.size());
        }
        EXPECT_GT(faces, 10u);
        for (const TzGLTFMaterial& m : g->Materials) {
            EXPECT_GT(m.BaseColor.w, 0.0f) << m.Name;
            if (!m.BaseColorTexture.empty()) {
                EXPECT_TRUE(fs::is_regular_file(fs::path(path).parent_path() / m.BaseColorTexture)) << m.BaseColorTexture;
            }
        }
    }
}

TEST(ContentFiles, EnemyFacesPlusZWithinItsBodyRadius) {
    auto g = Load("Data/Object/Enemy/Enemy.gltf");
    ASSERT_TRUE(g);
    Bounds b = BoundsOf(*g);
    EXPECT_GT(b.maxRadius, 7.0f);
    EXPECT_LE(b.maxRadius, 8.5f);
    // The glowing eye is on the +z side.
    int eye = -1;
    for (size_t i = 0; i < g->Materials.size(); ++i)
        if (g->Materials[i].Name == "Eye") eye = int(i);
    ASSERT_GE(eye, 0);
    const TzGLTFNode& n = *g->Nodes[0];
    float zSum = 0;
    int count = 0;
    for (const TzMeshSubset& s : n.Subsets)
        if (s.MaterialNo == eye)
            for (int f = s.FaceStart; f < s.FaceStart + s.FaceCount; ++f, ++count) zSum += n.Vertices[n.Faces[f].Idx[0]].Pos.z;
    ASSERT_GT(count, 0);
    EXPECT_GT(zSum / float(count), 3.0f);
}

// The aiming hull is a closed sphere of radius 8: every edge has two faces and a ray from any
// side towards the centre meets it at 8.
TEST(ContentFiles, DummyEnemyIsAClosedHullOfTheBodyRadius) {
    auto g = Load("Data/Object/Enemy/DummyEnemy.gltf");
    ASSERT_TRUE(g);
    const TzGLTFNode& n = *g->Nodes[0];
    auto key = [&](uint32_t i) {
        const auto& p = n.Vertices[i].Pos;
        return std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
    };
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (const TzMeshFace& f : n.Faces)
        for (int k = 0; k < 3; ++k) {
            auto a = key(f.Idx[k]), b = key(f.Idx[(k + 1) % 3]);
            ++edges[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    for (const auto& [e, count] : edges) ASSERT_EQ(count, 2);
    TzModel m = qmtest::RayModel(*g);
    for (Vector3 from : {Vector3(0, 0, 50), Vector3(0, 0, -50), Vector3(50, 0, 0), Vector3(0, 50, 0),
                         Vector3(30, -30, 30)}) {
        float d = 0;
        Vector3 dir = -from;
        dir.Normalize();
        ASSERT_TRUE(TzRayToModel(&m, Matrix::Identity, from, dir, d));
        EXPECT_NEAR(from.Length() - d, 8.0f, 0.6f);
    }
}

TEST(ContentFiles, PlayerPartsSitWhereTheirPlacementsExpect) {
    // The wire starts at the launcher's muzzle at the origin; the arm runs behind it and the hand
    // reaches on ahead, which is what comes into view when the arm is raised.
    auto left = Load("Data/Object/PlayerParts/LeftArm.gltf");
    ASSERT_TRUE(left);
    Bounds lb = BoundsOf(*left);
    EXPECT_LT(lb.lo.z, -4.0f);
    EXPECT_GT(lb.hi.z, 1.2f);
    EXPECT_LT(lb.hi.z, 2.5f);
    TzModel lm = qmtest::RayModel(*left);
    float ld = 0;
    EXPECT_TRUE(TzRayToModel(&lm, Matrix::Identity, Vector3(0, 0, 3), Vector3(0, 0, -1), ld));
    EXPECT_LT(3 - ld, 0.6f);

    // The katana: blade along -x from 1 to 15, the trail's two points on it at every station.
    auto katana = Load("Data/Object/PlayerParts/Katana.gltf");
    ASSERT_TRUE(katana);
    Bounds kb = BoundsOf(*katana);
    EXPECT_NEAR(kb.lo.x, -15.0f, 0.05f);
    EXPECT_LT(kb.hi.x, 4.0f);
    TzModel km = qmtest::RayModel(*katana);
    for (float x = -1.5f; x >= -14.5f; x -= 1.0f) {
        float d = 0;
        EXPECT_TRUE(TzRayToModel(&km, Matrix::Identity, Vector3(x, 0, 5), Vector3(0, 0, -1), d)) << x;
    }

    // The right hand holds the grip where the katana is placed, (-0.5, -0.25, 2) in arm space.
    auto right = Load("Data/Object/PlayerParts/RightArm.gltf");
    ASSERT_TRUE(right);
    TzModel rm = qmtest::RayModel(*right);
    float d = 0;
    EXPECT_TRUE(TzRayToModel(&rm, Matrix::Identity, Vector3(-0.2f, 3, 2), Vector3(0, -1, 0), d));

    // The leg kicks forward: hip at the origin, the boot ahead along +z.
    auto leg = Load("Data/Object/PlayerParts/Leg1.gltf");
    ASSERT_TRUE(leg);
    Bounds gb = BoundsOf(*leg);
    EXPECT_GT(gb.hi.z, 6.0f);
    EXPECT_LT(gb.lo.z, 0.5f);

    // The anchor's tip is at the origin and points along +z.
    auto anchor = Load("Data/Object/PlayerParts/Anchor.gltf");
    ASSERT_TRUE(anchor);
    Bounds ab = BoundsOf(*anchor);
    EXPECT_NEAR(ab.hi.z, 0.0f, 1e-5f);
    EXPECT_LT(ab.lo.z, -1.5f);
    bool tip = false;
    for (const TzMeshVertex& v : anchor->Nodes[0]->Vertices) tip |= Vector3(v.Pos).Length() < 1e-5f;
    EXPECT_TRUE(tip);

    // The wire: exactly one unit along +z (its length scales it), thin, and not the same after
    // a turn about its axis, so the spin shows.
    auto wire = Load("Data/Object/PlayerParts/Wire.gltf");
    ASSERT_TRUE(wire);
    Bounds wb = BoundsOf(*wire);
    EXPECT_FLOAT_EQ(wb.lo.z, 0.0f);
    EXPECT_FLOAT_EQ(wb.hi.z, 1.0f);
    EXPECT_LT(std::max({-wb.lo.x, wb.hi.x, -wb.lo.y, wb.hi.y}), 0.3f);
    EXPECT_GT(std::fabs((wb.hi.x - wb.lo.x) - (wb.hi.y - wb.lo.y)) + std::fabs(wb.hi.x + wb.lo.x), 0.01f);
}

// Seen from the eye (looking along +z, 16:9) with the placements the parts get in play: the
// raised left arm shows even with the view narrowed to 40 degrees while the wire holds, the leg
// shows at the top of a kick and neither is in view when lowered; the katana lies along the
// lower edge with the right hand on the right.
TEST(ContentFiles, FirstPersonPartsComeIntoViewOnlyWhenRaised) {
    struct Seen {
        int inView = 0, total = 0, lowerRight = 0;
    };
    auto seen = [](const TzGLTFModel& g, const Matrix& place, float fovDegrees) {
        const float t = std::tan(fovDegrees * 0.5f * 0.017453292f);
        Seen s;
        for (const auto& n : g.Nodes)
            for (const TzMeshVertex& v : n->Vertices) {
                const Vector3 p = Vector3::Transform(Vector3(v.Pos), place);
                ++s.total;
                if (p.z > 0.01f && std::fabs(p.x) < p.z * t * 1.7777778f && std::fabs(p.y) < p.z * t) {
                    ++s.inView;
                    s.lowerRight += p.x > 0 && p.y < 0;
                }
            }
        return s;
    };
    auto left = Load("Data/Object/PlayerParts/LeftArm.gltf");
    auto leg = Load("Data/Object/PlayerParts/Leg1.gltf");
    auto right = Load("Data/Object/PlayerParts/RightArm.gltf");
    auto katana = Load("Data/Object/PlayerParts/Katana.gltf");
    ASSERT_TRUE(left && leg && right && katana);

    const Matrix leftDown = Matrix::CreateTranslation(-2, -1, -1.2f);
    const Matrix leftUp = Matrix::CreateTranslation(0, 0, 3.5f) * leftDown;
    EXPECT_EQ(seen(*left, leftDown, 60).inView, 0);
    for (float fov : {40.0f, 50.0f, 60.0f}) {
        const Seen s = seen(*left, leftUp, fov);
        EXPECT_GT(s.inView, s.total / 5) << fov;
    }

    const Matrix legRest = Matrix::CreateTranslation(1.5f, -3.5f, -5.5f);
    const Matrix legKick = Matrix::CreateTranslation(0, -1, 6.5f) * legRest;
    for (float fov : {40.0f, 60.0f}) EXPECT_EQ(seen(*leg, legRest, fov).inView, 0) << fov;
    for (float fov : {45.0f, 60.0f}) EXPECT_GT(seen(*leg, legKick, fov).inView, seen(*leg, legKick, fov).total / 10) << fov;

    const Matrix armRest = Matrix::CreateTranslation(2.5f, -1.5f, 1) * Matrix::CreateTranslation(-0.5f, 0.1f, 0);
    const Seen hand = seen(*right, armRest, 60);
    EXPECT_GT(hand.inView, 0);
    EXPECT_EQ(hand.lowerRight, hand.inView);
    const Seen sword = seen(*katana, Matrix::CreateTranslation(-0.5f, -0.25f, 2) * armRest, 60);
    EXPECT_GT(sword.inView, sword.total / 5);
}

TEST(ContentFiles, SoundsReadWithTheLengthsThePlayReliesOn) {
    for (const SoundSpec& s : kSounds) {
        SCOPED_TRACE(s.path);
        std::vector<uint8_t> bytes = Read(s.path);
        DirectX::Audio::WaveData w;
        ASSERT_NO_THROW(w = DirectX::Audio::ReadWave(bytes.data(), bytes.size()));
        EXPECT_EQ(w.format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(w.format.wBitsPerSample, 16);
        if (s.channels) {
            EXPECT_EQ(w.format.nChannels, s.channels);
        }
        float seconds = float(w.frames) / float(w.format.nSamplesPerSec);
        EXPECT_GE(seconds, s.minSeconds);
        EXPECT_LE(seconds, s.maxSeconds);
        // Starts and ends at rest: no click when a voice starts or runs out.
        std::vector<float> v = Samples(w);
        ASSERT_FALSE(v.empty());
        EXPECT_LT(std::fabs(v.front()), 0.01f);
        EXPECT_LT(std::fabs(v.back()), 0.01f);
        float peak = 0;
        for (float x : v) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.5f) << "normalised, since the game plays effects at low volume";
    }
}

// The music loops: the step from the last frame back to the first is no larger than the
// steps inside the file, so the loop has no seam.
TEST(ContentFiles, MusicLoopsWithoutASeam) {
    for (const char* path : kMusic) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes = Read(path);
        DirectX::Audio::WaveData w;
        ASSERT_NO_THROW(w = DirectX::Audio::ReadWave(bytes.data(), bytes.size()));
        int ch = w.format.nChannels;
        EXPECT_EQ(ch, 2);
        float seconds = float(w.frames) / float(w.format.nSamplesPerSec);
        EXPECT_GE(seconds, 8.0f);
        std::vector<float> v = Samples(w);
        for (int c = 0; c < ch; ++c) {
            float maxStep = 0;
            std::vector<float> steps;
            for (size_t i = size_t(c) + ch; i < v.size(); i += ch) steps.push_back(std::fabs(v[i] - v[i - ch]));
            std::sort(steps.begin(), steps.end());
            maxStep = steps[steps.size() * 999 / 1000];
            float seam = std::fabs(v[size_t(c)] - v[v.size() - ch + c]);
            EXPECT_LE(seam, maxStep) << "channel " << c;
        }
    }
}

TEST(ContentFiles, SpriteFontHasThePrintableAsciiGlyphs) {
    std::vector<uint8_t> bytes = Read("Data/Font/SpriteFont.dat");
    DirectX::SpriteFontFile f;
    ASSERT_NO_THROW(f = DirectX::ReadSpriteFontFile(bytes.data(), bytes.size()));
    ASSERT_EQ(f.glyphs.size(), 95u);
    for (size_t i = 0; i < f.glyphs.size(); ++i) {
        const auto& g = f.glyphs[i];
        EXPECT_EQ(g.Character, 32u + i);
        EXPECT_GE(g.Subrect.left, 0);
        EXPECT_LE(g.Subrect.left, g.Subrect.right);
        EXPECT_LE(g.Subrect.top, g.Subrect.bottom);
        EXPECT_LE(uint32_t(g.Subrect.right), f.textureWidth);
        EXPECT_LE(uint32_t(g.Subrect.bottom), f.textureHeight);
        EXPECT_GT(g.XOffset + float(g.Subrect.right - g.Subrect.left) + g.XAdvance, 0.0f) << char(g.Character);
    }
    ASSERT_NE(f.defaultGlyph, size_t(-1));
    EXPECT_EQ(f.glyphs[f.defaultGlyph].Character, uint32_t('?'));
    EXPECT_GT(f.lineSpacing, 10.0f);
    EXPECT_EQ(f.textureFormat, DXGI_FORMAT_R8G8B8A8_UNORM);
}

// The build's Data/ is what the generator writes, byte for byte, on every run.
TEST(ContentFiles, GeneratorWritesTheSameBytesOnEveryRun) {
    qmtest::TempDir tmp("content");
    const std::string gen = std::string(QM_BINARY_DIR) + "/content/qm_content";
    for (const char* run : {"a", "b"}) {
        std::string cmd = "\"" + gen + "\" \"" + (tmp / run).string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(tmp / "a")) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), tmp / "a");
        ++files;
        std::vector<uint8_t> a = Read(e.path());
        EXPECT_EQ(a, Read(tmp / "b" / rel)) << rel;
        EXPECT_EQ(a, Read(fs::path("Data") / rel)) << rel;
    }
    EXPECT_GE(files, 9u + 16u + 15u + 1u);
}
