// The standard shader drawn through real OpenGL, checked against the lighting formulas computed
// on the CPU: lit and unlit colour, alpha test, fog, point lights, base-colour alpha, node and
// subset handling of DrawModel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ShaderGLSuite.h"
#include "TzDirect3D.h"
#include "TzModel.h"
#include "TzShaderManager.h"
#include "TzTexture.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kQuadZ = 0.5f;

std::shared_ptr<TzTexture> SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t texel[4] = {r, g, b, a};
    D3D11_SUBRESOURCE_DATA data = {texel, 4, 0};
    auto texture = std::make_shared<TzTexture>();
    EXPECT_TRUE(texture->Create(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    return texture;
}

// White one-texel base-colour, metal-roughness and emissive textures, so the records alone
// give the colour.
void SetWhiteTextures(TzMaterial& material)
{
    material.BaseColorTex = SolidTexture(255, 255, 255, 255);
    material.MetallicRoughnessTex = SolidTexture(255, 255, 255, 255);
    material.EmissiveTex = SolidTexture(255, 255, 255, 255);
}

Vector4 TexelOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return Vector4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// What one test draws: a full-viewport quad at depth 0.5 facing the camera, one material.
struct Scene {
    Vector4 baseTexel = TexelOf(255, 255, 255, 255);
    Vector4 emissiveTexel = TexelOf(255, 255, 255, 255);
    Vector4 mrTexel = TexelOf(255, 255, 255, 255);
    uint32_t vertexColour = 0xFFFFFFFF;   // RGBA bytes, red lowest
    Vector4 baseColour{1, 1, 1, 1};
    Vector3 emissive{0, 0, 0};
    float metallic = 0.0f;
    float roughness = 1.0f;
    Vector3 normal{0, 0, -1};   // every vertex's normal, in the object's space
    Matrix world;               // m_mTransform of the draw
};

uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Vector4 Unpack(uint32_t c)
{
    return Vector4((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, (c >> 24) / 255.0f);
}

float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The pixel program's computation for one fragment; false when the fragment is discarded.
bool ReferenceColour(const Scene& s, const cbObject& object, const cbCamera& camera, const cbLight& light,
                     const Vector3& P, const Vector3& normal, Vector4& out)
{
    const cbMaterial::Material M{s.baseColour, s.emissive, s.metallic, s.roughness};
    const Vector4 base = s.baseTexel * M.BaseColor;
    const Vector4 albedo = base * Unpack(s.vertexColour);
    if (object.g_AlphaTestThreshold >= albedo.w)
        return false;
    const Vector3 rgbAlbedo(albedo.x, albedo.y, albedo.z);
    const Vector3 toCam = camera.g_CamPos - P;
    const float dist = toCam.Length();
    Vector3 rgb;
    if (object.g_LightEnable != 0) {
        const Vector3 V = toCam / dist;
        Vector3 N = normal;
        N.Normalize();
        const float rough = s.mrTexel.y * M.Roughness;
        const float metal = s.mrTexel.z * M.Metallic;
        const Vector3 diffuseColour = rgbAlbedo * (1.0f - metal);
        const Vector3 F0 = Vector3(0.04f) + (rgbAlbedo - Vector3(0.04f)) * metal;
        const float p = std::exp2(13.0f * (1.0f - rough));
        const float norm = (p + 2.0f) * 0.159154937f;
        auto term = [&](const Vector3& L, const Vector3& colour, float att) {
            Vector3 H = V + L;
            H.Normalize();
            const Vector3 diffuse = diffuseColour * colour * Saturate(L.Dot(N)) * 0.318309873f * att;
            const Vector3 specular = F0 * colour * std::pow(Saturate(N.Dot(H)), p) * norm * att;
            return (diffuse + specular) * M.BaseColor.w;
        };
        Vector3 sum = term(-light.g_DL_Dir, light.g_DL_Color, 1.0f);
        for (int i = 0; i < light.g_PL_Num; ++i) {
            const Vector3 d = light.g_PL[i].pos - P;
            const float r = d.Length();
            if (r < light.g_PL[i].radius)
                sum += term(d / r, light.g_PL[i].color, Saturate(1.0f - r / light.g_PL[i].radius));
        }
        const Vector3 emissiveTex(s.emissiveTexel.x, s.emissiveTexel.y, s.emissiveTexel.z);
        rgb = sum + rgbAlbedo * light.g_AmbientLight * M.BaseColor.w + emissiveTex * M.Emissive * M.BaseColor.w;
    } else {
        rgb = rgbAlbedo * M.BaseColor.w;
    }
    const float f = std::min(std::exp(-(dist * camera.g_DistanceFogDensity)), 1.0f);
    if (camera.g_DistanceFogEnable != 0)
        rgb = camera.g_DistanceFogColor + (rgb - camera.g_DistanceFogColor) * f;
    out = Vector4(rgb.x, rgb.y, rgb.z, albedo.w);
    return true;
}

// World position of a pixel centre of the quad under the test's orthographic camera.
Vector3 WorldOfPixel(int px, int py)
{
    return Vector3((px + 0.5f) / (kWidth / 2.0f) - 1.0f, 1.0f - (py + 0.5f) / (kHeight / 2.0f), kQuadZ);
}

std::shared_ptr<TzMesh> QuadMesh(float x0, float y0, float x1, float y1, uint32_t colour, std::vector<TzMeshSubset> subsets,
                                 const Vector3& normal = Vector3(0, 0, -1))
{
    std::vector<TzMeshVertex> v(4);
    const XMFLOAT3 pos[4] = {{x0, y0, kQuadZ}, {x0, y1, kQuadZ}, {x1, y0, kQuadZ}, {x1, y1, kQuadZ}};
    const XMFLOAT2 uv[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        v[i].Pos = pos[i];
        v[i].UV = uv[i];
        v[i].Normal = normal;
        v[i].Color = colour;
    }
    std::vector<TzMeshFace> faces(2);
    faces[0].Idx[0] = 0, faces[0].Idx[1] = 1, faces[0].Idx[2] = 2;
    faces[1].Idx[0] = 2, faces[1].Idx[1] = 1, faces[1].Idx[2] = 3;
    auto mesh = std::make_shared<TzMesh>();
    mesh->Create(v, faces, subsets);
    return mesh;
}

class StandardShaderGL : public ShaderGLSuite {
protected:
    void SetUp() override
    {
        TzShaderManager& sm = TzShaderManager::GetInstance();
        ASSERT_NE(sm.m_standardShader.m_pVS, nullptr);
        ASSERT_NE(sm.m_standardShader.m_pPS, nullptr);
        ASSERT_NE(sm.m_standardShader.m_pInputLayout, nullptr);
        // Orthographic camera: world x and y in -1..1 fill the viewport, so every pixel's world
        // position is known exactly; the camera position only feeds the view vector and fog.
        m_camera = cbCamera{};
        m_camera.g_mV = Matrix::Identity;
        m_camera.g_mP = Matrix(XMMatrixOrthographicLH(2.0f, 2.0f, 0.0f, 1.0f));
        m_camera.g_CamPos = Vector3(0.2f, 0.3f, -2.0f);
        m_light = cbLight{};
        m_object = cbObject{};

        const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
        ClearTargets(clear);
    }
    // Hands this test's camera, light and object records to the shaders; the standard shader.
    TzStandardShader& WriteRecords()
    {
        TzShaderManager& sm = TzShaderManager::GetInstance();
        sm.m_cbCamera.m_work = m_camera;
        sm.m_cbCamera.m_isDirty = true;
        sm.m_cbCamera.Write();
        sm.m_cbLight.m_work = m_light;
        sm.m_cbLight.m_isDirty = true;
        sm.m_cbLight.Write();
        TzStandardShader& shader = sm.m_standardShader;
        shader.m_cbObject.m_work = m_object;
        shader.m_cbObject.m_isDirty = true;
        return shader;
    }

    // Draws the scene's quad (or the given model) with the records of this test.
    void Draw(const Scene& s, TzModel* model = nullptr)
    {
        TzStandardShader& shader = WriteRecords();

        TzModel quad;
        if (!model) {
            quad.m_materials.resize(1);
            TzMaterial& m = quad.m_materials[0];
            auto texture = [](const Vector4& t) { return SolidTexture(ToByte(t.x), ToByte(t.y), ToByte(t.z), ToByte(t.w)); };
            m.BaseColorTex = texture(s.baseTexel);
            m.EmissiveTex = texture(s.emissiveTexel);
            m.MetallicRoughnessTex = texture(s.mrTexel);
            m.BaseColor = s.baseColour;
            m.Emissive = s.emissive;
            m.Metallic = s.metallic;
            m.Roughness = s.roughness;
            quad.m_nodes.resize(1);
            quad.m_nodes[0].Mesh = QuadMesh(-1, -1, 1, 1, s.vertexColour, {{0, 0, 2}}, s.normal);
            model = &quad;
        }
        shader.SetToDevice();
        shader.m_mTransform = s.world;
        shader.DrawModel(model);
    }

    // Every sample pixel matches the reference within two steps of eight bits.
    void ExpectReference(const Scene& s)
    {
        // The normal goes through the world matrix itself (not its inverse transpose).
        const Vector3 worldNormal = Vector3::TransformNormal(s.normal, s.world);
        const int samples[][2] = {{640, 360}, {200, 100}, {1100, 650}, {900, 200}};
        for (const auto& at : samples) {
            Vector4 ref;
            ASSERT_TRUE(ReferenceColour(s, m_object, m_camera, m_light, WorldOfPixel(at[0], at[1]), worldNormal, ref));
            const Rgba8 got = Pixel(at[0], at[1]);
            SCOPED_TRACE(testing::Message() << "pixel " << at[0] << "," << at[1]);
            EXPECT_NEAR(got.r, ToByte(ref.x), 2);
            EXPECT_NEAR(got.g, ToByte(ref.y), 2);
            EXPECT_NEAR(got.b, ToByte(ref.z), 2);
            EXPECT_NEAR(got.a, ToByte(ref.w), 1);
        }
    }

    // The one point light of the lit cases: radius 3, near the quad.
    void SetNearPointLight()
    {
        m_light.g_PL_Num = 1;
        m_light.g_PL[0].pos = Vector3(0.1f, 0.2f, 0.0f);
        m_light.g_PL[0].radius = 3.0f;
        m_light.g_PL[0].color = Vector3(1.0f, 0.5f, 0.25f);
    }

    void ExpectBackground(int x, int y)
    {
        const Rgba8 got = Pixel(x, y);
        // The clear colour, within the rounding of the target.
        EXPECT_NEAR(got.r, 0.1f * 255.0f, 1.0f);
        EXPECT_NEAR(got.g, 0.2f * 255.0f, 1.0f);
        EXPECT_NEAR(got.b, 0.3f * 255.0f, 1.0f);
    }

    cbCamera m_camera;
    cbLight m_light;
    cbObject m_object;
};


struct LitCase {
    const char* name;
    Scene scene;
    Vector3 lightDir;
    Vector3 lightColour;
    Vector3 ambient;
    int pointLights;   // 0 or 1: one light of radius 3 near the quad
};

Scene MakeScene(Vector4 baseTexel, uint32_t vertexColour, Vector4 baseColour, Vector3 emissive, Vector4 mrTexel,
                float metallic, float roughness, Vector4 emissiveTexel)
{
    Scene s;
    s.baseTexel = baseTexel;
    s.vertexColour = vertexColour;
    s.baseColour = baseColour;
    s.emissive = emissive;
    s.mrTexel = mrTexel;
    s.metallic = metallic;
    s.roughness = roughness;
    s.emissiveTexel = emissiveTexel;
    return s;
}

Vector3 Unit(float x, float y, float z)
{
    Vector3 v(x, y, z);
    v.Normalize();
    return v;
}

const LitCase kLitCases[] = {
    // Roughness 1 with a white metal-roughness texture: p = 1, norm = 3 / 2 pi.
    {"rough dielectric, ambient and emissive",
     MakeScene(TexelOf(255, 255, 255, 255), 0xFFFFFFFF, {0.6f, 0.5f, 0.4f, 1}, {0.1f, 0.05f, 0}, TexelOf(255, 255, 255, 255), 0, 1,
               TexelOf(255, 128, 64, 255)),
     Unit(0.3f, -0.6f, 0.74f), {1.5f, 1.5f, 1.5f}, {0.2f, 0.2f, 0.2f}, 0},
    {"textured metal with vertex colour",
     MakeScene(TexelOf(200, 150, 100, 255), 0xFFC8E6FF, {0.9f, 0.8f, 0.7f, 1}, {0, 0, 0}, TexelOf(0, 128, 200, 255), 1, 0.5f,
               TexelOf(255, 255, 255, 255)),
     Unit(-0.2f, -0.3f, 0.93f), {1, 0.9f, 0.8f}, {0.1f, 0.1f, 0.1f}, 0},
    {"smooth surface, light towards the camera",
     MakeScene(TexelOf(128, 128, 255, 255), 0xFFFFFFFF, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0}, TexelOf(255, 230, 0, 255), 0.3f, 0.9f,
               TexelOf(255, 255, 255, 255)),
     Unit(0.0f, -0.2f, 0.98f), {2, 2, 2}, {0, 0, 0}, 0},
    // L points away from the surface (dot(L, N) = -0.1): no diffuse, but the specular term is
    // not scaled by dot(L, N), so a white metal still shines.
    {"light from behind: specular only",
     MakeScene(TexelOf(255, 255, 255, 255), 0xFFFFFFFF, {1, 1, 1, 1}, {0, 0, 0}, TexelOf(255, 255, 255, 255), 1, 1,
               TexelOf(255, 255, 255, 255)),
     Unit(0.0f, -0.995f, -0.1f), {1, 1, 1}, {0, 0, 0}, 0},
    {"point light in reach",
     MakeScene(TexelOf(255, 255, 255, 255), 0xFFFFFFFF, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0}, TexelOf(255, 255, 255, 255), 0, 1,
               TexelOf(255, 255, 255, 255)),
     Unit(0, -1, 0), {1, 1, 1}, {0.05f, 0.05f, 0.05f}, 1},
};

TEST_F(StandardShaderGL, LitColourMatchesTheFormulas)
{
    for (const LitCase& c : kLitCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        m_light.g_DL_Dir = c.lightDir;
        m_light.g_DL_Color = c.lightColour;
        m_light.g_AmbientLight = c.ambient;
        if (c.pointLights) {
            SetNearPointLight();
        }
        Draw(c.scene);
        ExpectReference(c.scene);
    }
}

TEST_F(StandardShaderGL, PointLightInReachChangesTheColour)
{
    // Guards the table case above: the point light really adds something there.
    const Scene s = kLitCases[4].scene;
    m_light.g_DL_Dir = Vector3(0, -1, 0);   // perpendicular to the quad: no directional diffuse
    Draw(s);
    const Rgba8 without = Pixel(640, 360);
    SetNearPointLight();
    Draw(s);
    const Rgba8 with = Pixel(640, 360);
    EXPECT_GT(with.r, without.r + 20);
}

TEST_F(StandardShaderGL, SpecularDoesNotNeedTheLightInFront)
{
    const LitCase& c = kLitCases[3];
    m_light.g_DL_Dir = c.lightDir;
    m_light.g_DL_Color = c.lightColour;
    Draw(c.scene);
    // Without ambient or emissive only the specular term can light the pixel.
    EXPECT_GT(Pixel(640, 360).r, 60);
}

TEST_F(StandardShaderGL, NormalsTurnWithTheWorldMatrix)
{
    // A quad in the view plane with leaning normals, stretched along y and turned 90 degrees about
    // z: the world normal is normalize(n x the upper 3 x 3 of the world), which leans to +y and
    // differs from what the inverse transpose would give.
    Scene s = MakeScene(TexelOf(255, 255, 255, 255), 0xFFFFFFFF, {0.8f, 0.7f, 0.6f, 1}, {0, 0, 0}, TexelOf(255, 255, 255, 255), 0, 1,
                        TexelOf(255, 255, 255, 255));
    s.normal = Unit(0.6f, 0.3f, -0.74f);
    s.world = Matrix::CreateScale(1.0f, 3.0f, 1.0f) * Matrix::CreateRotationZ(XM_PIDIV2);
    m_light.g_DL_Dir = Unit(0.0f, -0.9f, 0.44f);   // from above and in front: favours +y normals
    m_light.g_DL_Color = Vector3(2, 2, 2);
    Draw(s);
    ExpectReference(s);

    // A transposed 3 x 3 would lean the normal to -y, away from the light.
    Vector4 wrong;
    const Vector3 transposed = Vector3::TransformNormal(s.normal, s.world.Transpose());
    ASSERT_TRUE(ReferenceColour(s, m_object, m_camera, m_light, WorldOfPixel(640, 360), transposed, wrong));
    EXPECT_GT(Pixel(640, 360).r, ToByte(wrong.x) + 30);
}

TEST_F(StandardShaderGL, PointLightOfRadiusZeroAddsNothing)
{
    Scene s;
    s.baseColour = Vector4(0.7f, 0.6f, 0.5f, 1.0f);
    m_light.g_DL_Dir = Unit(0.3f, -0.6f, 0.74f);
    Draw(s);
    const Rgba8 without = Pixel(640, 360);

    m_light.g_PL_Num = 1;
    m_light.g_PL[0].pos = WorldOfPixel(640, 360);   // the fragment sits on the light
    m_light.g_PL[0].radius = 0.0f;
    m_light.g_PL[0].color = Vector3(3, 3, 3);
    Draw(s);
    const Rgba8 with = Pixel(640, 360);
    EXPECT_EQ(with.r, without.r);
    EXPECT_EQ(with.g, without.g);
    EXPECT_EQ(with.b, without.b);
}

TEST_F(StandardShaderGL, CountZeroEvaluatesNoPointLight)
{
    Scene s;
    s.baseColour = Vector4(0.3f, 0.3f, 0.3f, 1.0f);
    Draw(s);
    const Rgba8 without = Pixel(640, 360);
    for (auto& pl : m_light.g_PL) {
        pl.pos = Vector3(0, 0, 0);
        pl.radius = 100.0f;
    }
    m_light.g_PL_Num = 0;
    Draw(s);
    const Rgba8 with = Pixel(640, 360);
    EXPECT_EQ(with.r, without.r);
    EXPECT_EQ(with.g, without.g);
}

TEST_F(StandardShaderGL, CountAboveAHundredEvaluatesTheHundredSlotsOnly)
{
    Scene s;
    s.baseColour = Vector4(0.3f, 0.3f, 0.3f, 1.0f);
    // A dim light in every slot; the words after the slots, read as one more light, would be a
    // bright one of radius 50 (a writer that stored too large a count and left rubbish there).
    auto fill = [this](int count) {
        for (int i = 0; i < cbLight::kMaxPointLights; ++i) {
            m_light.g_PL[i].pos = Vector3(0.1f * (i % 10) - 0.5f, 0.1f * (i / 10) - 0.5f, 0.0f);
            m_light.g_PL[i].radius = 1.0f;
            m_light.g_PL[i].color = Vector3(0.01f, 0.004f, 0.002f);
        }
        m_light.g_PL_Num = count;
        m_light.m_unused3[0] = 0.8f;
        m_light.m_unused3[1] = 0.8f;
        m_light.m_unused3[2] = 50.0f;
    };
    fill(100);
    Draw(s);
    const Rgba8 hundred = Pixel(640, 360);
    for (int count : {101, 102, 1000}) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        SetUp();
        fill(count);
        Draw(s);
        const Rgba8 got = Pixel(640, 360);
        EXPECT_EQ(got.r, hundred.r);
        EXPECT_EQ(got.g, hundred.g);
        EXPECT_EQ(got.b, hundred.b);
    }
}

TEST_F(StandardShaderGL, UnlitIsAlbedoTimesBaseAlpha)
{
    Scene s = MakeScene(TexelOf(200, 100, 50, 255), 0xFF80FFFF, {0.9f, 0.8f, 0.6f, 0.75f}, {1, 1, 1}, TexelOf(255, 255, 255, 255), 0, 1,
                        TexelOf(255, 255, 255, 255));
    m_object.g_LightEnable = 0;
    m_light.g_AmbientLight = Vector3(0.5f, 0.5f, 0.5f);   // ignored when unlit
    m_light.g_DL_Color = Vector3(2, 2, 2);
    Draw(s);
    ExpectReference(s);
    const Rgba8 got = Pixel(640, 360);
    EXPECT_NEAR(got.r, 200 * 0.9f * 0.75f, 2);
    EXPECT_NEAR(got.g, 100 * 0.8f * 0.75f, 2);
    EXPECT_NEAR(got.b, 50 * 0.6f * 0.75f * (128 / 255.0f), 2);
    EXPECT_NEAR(got.a, 255 * 0.75f, 1);
}

TEST_F(StandardShaderGL, UnlitFragmentsAreFogged)
{
    Scene s;
    s.baseColour = Vector4(1, 1, 1, 1);
    m_object.g_LightEnable = 0;
    m_camera.g_DistanceFogEnable = 1;
    m_camera.g_DistanceFogColor = Vector3(0.2f, 0.4f, 0.6f);
    m_camera.g_DistanceFogDensity = 0.002f;
    m_camera.g_CamPos = Vector3(0, 0, kQuadZ - 300.0f);
    Draw(s);
    ExpectReference(s);
}

TEST_F(StandardShaderGL, FogAtAThousandUnitsScalesByOneOverE)
{
    Scene s;
    s.baseColour = Vector4(1, 1, 1, 1);
    m_object.g_LightEnable = 0;
    m_camera.g_DistanceFogEnable = 1;
    m_camera.g_DistanceFogColor = Vector3(0, 0, 0);
    m_camera.g_DistanceFogDensity = 0.001f;
    const Vector3 P = WorldOfPixel(640, 360);
    m_camera.g_CamPos = P - Vector3(0, 0, 1000.0f);
    Draw(s);
    const Rgba8 got = Pixel(640, 360);
    const float expected = 255.0f * std::exp(-1.0f);   // about 0.368 of white
    EXPECT_NEAR(got.r, expected, 1.0f);
    EXPECT_NEAR(got.g, expected, 1.0f);
    EXPECT_NEAR(got.b, expected, 1.0f);
    EXPECT_EQ(got.a, 255);

    m_camera.g_DistanceFogEnable = 0;
    Draw(s);
    EXPECT_EQ(Pixel(640, 360).r, 255);
}

TEST_F(StandardShaderGL, AlphaTestDiscardsAtOrBelowTheThreshold)
{
    struct Case {
        float threshold;
        float baseAlpha;
        uint32_t vertexColour;
        bool drawn;
    } cases[] = {
        {0.0f, 1.0f, 0x00FFFFFF, false},   // vertex alpha 0 at threshold 0
        {0.5f, 0.5f, 0xFFFFFFFF, false},   // equal: discarded
        {0.5f, 0.6f, 0xFFFFFFFF, true},
        {0.5f, 1.0f, 0x80FFFFFF, true},    // 128/255 is above 0.5
        {0.5f, 1.0f, 0x7FFFFFFF, false},   // 127/255 is below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " base alpha " << c.baseAlpha << " vertex " << std::hex << c.vertexColour);
        SetUp();
        Scene s;
        s.baseColour = Vector4(0.9f, 0.9f, 0.9f, c.baseAlpha);
        s.vertexColour = c.vertexColour;
        m_object.g_AlphaTestThreshold = c.threshold;
        m_object.g_LightEnable = 0;
        Draw(s);
        if (c.drawn)
            ExpectReference(s);
        else
            ExpectBackground(640, 360);
    }
}

// The program without the alpha test is chosen only for a subset whose albedo alpha is above 0
// everywhere, under a threshold of 0 or less; elsewhere the test still keeps a discarded
// fragment out of the depth buffer, so an opaque quad drawn behind it afterwards shows.
TEST_F(StandardShaderGL, TheAlphaTestIsLeftOutOnlyForSubsetsOfPositiveAlpha)
{
    struct Case {
        const char* name;
        uint8_t texelAlpha;
        uint32_t vertexColour;
        float baseAlpha;
        float threshold;
        bool isTestLeftOut;
    } cases[] = {
        {"opaque texture, vertices and material", 255, 0xFFFFFFFF, 1.0f, 0.0f, true},
        {"a texel of alpha 1/255 is still above 0", 1, 0xFFFFFFFF, 1.0f, 0.0f, true},
        {"a texel of alpha 0", 0, 0xFFFFFFFF, 1.0f, 0.0f, false},
        {"a vertex of alpha 0", 255, 0x00FFFFFF, 1.0f, 0.0f, false},
        {"a base colour of alpha 0", 255, 0xFFFFFFFF, 0.0f, 0.0f, false},
        {"a threshold above 0", 255, 0xFFFFFFFF, 0.4f, 0.5f, false},
    };
    TzStandardShader& shader = TzShaderManager::GetInstance().m_standardShader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Scene s;
        s.baseTexel = TexelOf(0, 0, 255, c.texelAlpha);
        s.vertexColour = c.vertexColour;
        s.baseColour = Vector4(1, 1, 1, c.baseAlpha);
        m_object.g_AlphaTestThreshold = c.threshold;
        m_object.g_LightEnable = 0;
        Draw(s);
        ID3D11PixelShader* bound = nullptr;
        m_context->PSGetShader(&bound, nullptr, nullptr);
        EXPECT_EQ(bound, c.isTestLeftOut ? shader.m_pPSNoAlphaTest : shader.m_pPS);
        SafeRelease(bound);
        if (c.isTestLeftOut)
            continue;
        Scene behind;
        behind.baseColour = Vector4(1, 0, 0, 1);
        behind.world = Matrix::CreateTranslation(0, 0, 0.25f);
        m_object.g_AlphaTestThreshold = 0.0f;
        Draw(behind);
        const Rgba8 p = Pixel(640, 360);
        EXPECT_EQ(p.r, 255) << "hidden by a quad that was discarded";
        EXPECT_EQ(p.b, 0);
    }
}

TEST_F(StandardShaderGL, HalfBaseAlphaHalvesTheLitColourButNotTheCoverage)
{
    Scene s = MakeScene(TexelOf(255, 255, 255, 255), 0xFFFFFFFF, {0.8f, 0.6f, 0.4f, 1.0f}, {0.1f, 0.1f, 0.1f}, TexelOf(255, 255, 255, 255),
                        0.2f, 0.8f, TexelOf(255, 255, 255, 255));
    m_light.g_DL_Dir = Unit(0.3f, -0.6f, 0.74f);
    m_light.g_AmbientLight = Vector3(0.2f, 0.2f, 0.2f);
    Draw(s);
    const Rgba8 full = Pixel(640, 360);

    s.baseColour.w = 0.5f;
    Draw(s);
    ExpectReference(s);
    const Rgba8 half = Pixel(640, 360);
    EXPECT_NEAR(half.r, full.r / 2.0f, 1.5f);
    EXPECT_NEAR(half.g, full.g / 2.0f, 1.5f);
    EXPECT_NEAR(half.b, full.b / 2.0f, 1.5f);
    EXPECT_NEAR(half.a, 128, 1);   // 0.5 x texture 1 x vertex 1
}

// Three small quads side by side; each node's LocalTransform lifts it by 0.5.
struct ThreeNodeModel {
    TzModel model;
    ThreeNodeModel()
    {
        model.m_materials.resize(1);
        SetWhiteTextures(model.m_materials[0]);
        model.m_materials[0].BaseColor = Vector4(1, 0, 0, 1);
        model.m_nodes.resize(4);   // node 1 has no mesh
        const float xs[3] = {-0.9f, -0.3f, 0.3f};
        const int meshNodes[3] = {0, 2, 3};
        for (int i = 0; i < 3; ++i) {
            TzModel::Node& node = model.m_nodes[meshNodes[i]];
            node.Index = meshNodes[i];
            node.Mesh = QuadMesh(xs[i], -0.2f, xs[i] + 0.4f, 0.2f, 0xFFFFFFFF, {{0, 0, 2}});
            node.LocalTransform = Matrix::CreateTranslation(0, 0.5f, 0);
        }
    }
};

// Materials green (0) and red (1), and two nodes: node 0 the left half of the screen in green,
// node 1 left for the test to fill.
struct GreenThenRedModel {
    TzModel model;
    GreenThenRedModel()
    {
        model.m_materials.resize(2);
        for (TzMaterial& mat : model.m_materials) {
            SetWhiteTextures(mat);
        }
        model.m_materials[0].BaseColor = Vector4(0, 1, 0, 1);
        model.m_materials[1].BaseColor = Vector4(1, 0, 0, 1);
        model.m_nodes.resize(2);
        model.m_nodes[0].Mesh = QuadMesh(-1, -1, 0, 1, 0xFFFFFFFF, {{0, 0, 2}});
    }
};

int PixelXOf(float worldX) { return static_cast<int>((worldX + 1.0f) * kWidth / 2.0f); }
int PixelYOf(float worldY) { return static_cast<int>((1.0f - worldY) * kHeight / 2.0f); }

TEST_F(StandardShaderGL, NodesUseTheirOwnMatrixUnlessOneIsGiven)
{
    m_object.g_LightEnable = 0;
    ThreeNodeModel m;
    Draw(Scene{}, &m.model);
    for (float x : {-0.7f, -0.1f, 0.5f}) {
        EXPECT_EQ(Pixel(PixelXOf(x), PixelYOf(0.5f)).r, 255) << x;
        ExpectBackground(PixelXOf(x), PixelYOf(0.0f));
    }

    // One matrix given: node 0 takes it, nodes 2 and 3 keep their own.
    SetUp();
    m_object.g_LightEnable = 0;
    const std::vector<Matrix> transforms = {Matrix::CreateTranslation(0, -0.5f, 0)};
    TzStandardShader& shader = WriteRecords();
    shader.SetToDevice();
    shader.m_mTransform = Matrix::CreateTranslation(0.1f, 0, 0);   // applied after the node matrix
    shader.DrawModel(&m.model, &transforms);
    EXPECT_EQ(Pixel(PixelXOf(-0.6f), PixelYOf(-0.5f)).r, 255);
    ExpectBackground(PixelXOf(-0.6f), PixelYOf(0.5f));
    EXPECT_EQ(Pixel(PixelXOf(0.0f), PixelYOf(0.5f)).r, 255);
    EXPECT_EQ(Pixel(PixelXOf(0.6f), PixelYOf(0.5f)).r, 255);
    ExpectBackground(PixelXOf(-0.25f), PixelYOf(0.5f));   // left of node 2 after the shift
}

TEST_F(StandardShaderGL, EmptySubsetBindsNoMaterialAndNullModelDrawsNothing)
{
    m_object.g_LightEnable = 0;
    GreenThenRedModel m;
    TzModel& model = m.model;
    // Node 0 binds green; node 1 names red in an empty subset, then draws with what is bound.
    model.m_nodes[1].Mesh = QuadMesh(0, -1, 1, 1, 0xFFFFFFFF, {{1, 0, 0}, {-1, 0, 2}});
    Draw(Scene{}, &model);
    const Rgba8 left = Pixel(300, 360);
    const Rgba8 right = Pixel(1000, 360);
    EXPECT_EQ(left.g, 255);
    EXPECT_EQ(right.r, 0);
    EXPECT_EQ(right.g, 255);

    SetUp();
    TzShaderManager::GetInstance().m_standardShader.DrawModel(nullptr);
    ExpectBackground(640, 360);
}

TEST_F(StandardShaderGL, MaterialNumberOutsideTheListDrawsWithWhatIsBound)
{
    GreenThenRedModel m;
    TzModel& model = m.model;
    // Node 0 binds green; node 1 names a material the list does not have, as -1 would.
    for (int number : {2, 3, 1000, std::numeric_limits<int32_t>::max(), -2, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(testing::Message() << "material " << number);
        SetUp();
        m_object.g_LightEnable = 0;
        model.m_nodes[1].Mesh = QuadMesh(0, -1, 1, 1, 0xFFFFFFFF, {{number, 0, 2}});
        Draw(Scene{}, &model);
        const Rgba8 right = Pixel(1000, 360);
        EXPECT_EQ(right.r, 0);
        EXPECT_EQ(right.g, 255);
    }
}

TEST_F(StandardShaderGL, OneUploadPerMeshNodeAndPerSubsetWithAMaterial)
{
    m_object.g_LightEnable = 0;
    TzModel model;
    model.m_materials.resize(1);
    SetWhiteTextures(model.m_materials[0]);
    model.m_nodes.resize(2);   // node 0 without a mesh
    model.m_nodes[1].Mesh = QuadMesh(-1, -1, 1, 1, 0xFFFFFFFF, {{0, 0, 1}, {0, 1, 1}, {0, 2, 0}});
    Draw(Scene{}, &model);   // warm: programs linked, records uploaded once

    TzStandardShader& shader = TzShaderManager::GetInstance().m_standardShader;
    D3D11_GL_STATS before = {}, after = {};
    D3D11GetGLStats(m_context, &before);
    shader.DrawModel(&model);
    D3D11GetGLStats(m_context, &after);
    // One cbObject for the mesh node, one cbMaterial for each of the two subsets with faces.
    EXPECT_EQ(after.BufferUploads - before.BufferUploads, 3u);
    EXPECT_EQ(after.DrawCalls - before.DrawCalls, 2u);
}

}  // namespace
