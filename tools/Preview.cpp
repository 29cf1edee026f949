// Preview <model.gltf> <out.png> [options]: renders a model through the framework's standard
// shader from a camera into a PNG, with the game's light and fog (ambient 0.4, a directional
// light of colour 2 following the view, black fog of density 0.001) and its grey clear colour.
//   --eye x y z      camera position (default 0 8 0, the start)
//   --look x y z     point looked at (default eye + (0, 0, 1))
//   --fov deg        vertical field of view (default 60)
//   --size w h       image size (default 1280 720)
//   --far f          far plane (default 1000, as the game's camera)
//   --nofog          no distance fog (for overviews)
//   --void           also draw the game's translucent planes below the stage
//   --add m x y z    also draw model m placed at (x, y, z), facing +z (repeatable)
//   --fp pose        also draw the first-person parts from Data/Object/PlayerParts/ over the
//                    scene as the game places them, looking along +z: rest, wire, slash, kick
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "Katana.h"
#include "LeftArm.h"
#include "Leg.h"
#include "RightArm.h"
#include "TzDirect3D.h"
#include "TzModel.h"
#include "TzShaderManager.h"
#include "TzWindow.h"
#include "math/MathKit.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

struct Options {
    std::string model, out;
    Vector3 eye{0, 8, 0};
    Vector3 look{0, 8, 1};
    bool lookSet = false;
    float fov = 60, farZ = 1000;
    int width = 1280, height = 720;
    bool fog = true, voidPlanes = false;
    struct Extra {
        std::string model;
        Vector3 pos;
    };
    std::vector<Extra> extras;
    std::string pose;
};

// The first-person parts as the game places them for a camera at `eye` looking along +z, held
// in one pose: all at rest, or the left arm raised, the slash half way or the leg's kick.
struct FirstPersonParts {
    FirstPersonParts(const std::string& pose, Vector3 eye) : rightArm(nullptr)
    {
        const Matrix cam = Matrix::CreateTranslation(eye);
        rightArm.PlaceAt(cam, pose == "slash" ? 0.5f : 0.0f);
        katana.SetMatrix(rightArm.m_world);
        leftArm.PlaceAt(cam, pose == "wire" ? 1.0f : 0.0f);
        leg.PlaceAt(cam, pose == "kick" ? 1.0f : 0.0f);
    }
    // In the game's order.
    void Draw()
    {
        katana.Draw();
        rightArm.Draw();
        leftArm.Draw();
        leg.Draw();
    }

    // Not given a game: a held pose never slashes.
    RightArm rightArm;
    Katana katana;
    LeftArm leftArm;
    Leg leg;
};

bool Parse(int argc, char** argv, Options& o) {
    if (argc < 3) return false;
    o.model = argv[1];
    o.out = argv[2];
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        auto need = [&](int n) { return i + n < argc; };
        auto f = [&](int k) { return float(std::atof(argv[i + k])); };
        if (a == "--eye" && need(3)) o.eye = {f(1), f(2), f(3)}, i += 3;
        else if (a == "--look" && need(3)) o.look = {f(1), f(2), f(3)}, o.lookSet = true, i += 3;
        else if (a == "--fov" && need(1)) o.fov = f(1), i += 1;
        else if (a == "--far" && need(1)) o.farZ = f(1), i += 1;
        else if (a == "--size" && need(2)) o.width = int(f(1)), o.height = int(f(2)), i += 2;
        else if (a == "--nofog") o.fog = false;
        else if (a == "--void") o.voidPlanes = true;
        else if (a == "--fp" && need(1)) o.pose = argv[i + 1], i += 1;
        else if (a == "--add" && need(4)) o.extras.push_back({argv[i + 1], {f(2), f(3), f(4)}}), i += 4;
        else return false;
    }
    if (!o.lookSet) o.look = o.eye + Vector3(0, 0, 1);
    return o.width > 0 && o.height > 0;
}

// The game's planes below the stage: ten grey translucent sheets from y -200 to -110.
void DrawVoidPlanes(TzShaderManager& sm) {
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    sm.m_effectShader.SetToDevice();
    ID3D11ShaderResourceView* white = d3d.m_texWhite ? d3d.m_texWhite->m_srv : nullptr;
    d3d.m_pDeviceContext->PSSetShaderResources(0, 1, &white);
    for (int i = 0; i < 10; ++i) {
        float g = 0.01f * float(i);
        TzEffectShader::Vertex v[4] = {{{-500, 0, 2000}, {0, 0}, {g, g, g, 0.5f}},
                                       {{500, 0, 2000}, {0, 0}, {g, g, g, 0.5f}},
                                       {{-500, 0, -2000}, {0, 0}, {g, g, g, 0.5f}},
                                       {{500, 0, -2000}, {0, 0}, {g, g, g, 0.5f}}};
        sm.m_effectShader.m_cbPerObject.m_work.g_mW = Matrix::CreateTranslation(0, 10.0f * float(i) - 200, 1000);
        sm.m_effectShader.m_cbPerObject.m_isDirty = true;
        sm.m_effectShader.m_cbPerObject.Write();
        d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, v, sizeof(TzEffectShader::Vertex));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: Preview <model.gltf> <out.png> [--eye x y z] [--look x y z] [--fov deg]\n"
                     "               [--size w h] [--far f] [--nofog] [--void]\n");
        return 2;
    }
    TzWindow window;
    if (!window.Create(o.width, o.height, "Preview", "Window")) {
        std::fprintf(stderr, "Preview: no window\n");
        return 1;
    }
    std::string err;
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    if (!d3d.Init(window.m_hWnd, o.width, o.height, false, err)) {
        std::fprintf(stderr, "Preview: no device: %s\n", err.c_str());
        return 1;
    }
    TzShaderManager& sm = TzShaderManager::GetInstance();
    sm.Init();
    int status = 0;
    {
        TzModel model;
        if (!model.Load(o.model)) {
            std::fprintf(stderr, "Preview: cannot load %s\n", o.model.c_str());
            status = 1;
        } else {
            Vector3 fwd = o.look - o.eye;
            fwd.Normalize();
            cbCamera& cam = sm.m_cbCamera.m_work;
            cam.g_mV = DirectX::XMMatrixLookAtLH(o.eye, o.look, Vector3(0, 1, 0));
            cam.g_mP = DirectX::XMMatrixPerspectiveFovLH(o.fov * 0.017453292f, float(o.width) / float(o.height), 0.01f,
                                                          o.farZ);
            cam.g_CamPos = o.eye;
            cam.g_DistanceFogEnable = o.fog ? 1 : 0;
            cam.g_DistanceFogColor = {0, 0, 0};
            cam.g_DistanceFogDensity = 0.001f;
            sm.m_cbCamera.m_isDirty = true;
            sm.m_cbCamera.Write();
            cbLight& light = sm.m_cbLight.m_work;
            light.g_AmbientLight = {0.4f, 0.4f, 0.4f};
            Vector3 dir(fwd.x, -1, fwd.z);
            dir.Normalize();
            light.g_DL_Dir = dir;
            light.g_DL_Color = {2, 2, 2};
            sm.m_cbLight.m_isDirty = true;
            sm.m_cbLight.Write();

            const float grey[4] = {0.4f, 0.4f, 0.4f, 1};
            d3d.m_pDeviceContext->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, grey);
            d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
            sm.m_standardShader.SetToDevice();
            sm.m_standardShader.m_mTransform = Matrix::Identity;
            sm.m_standardShader.DrawModel(&model, nullptr);
            std::vector<std::unique_ptr<TzModel>> extras;
            for (const Options::Extra& e : o.extras) {
                extras.push_back(std::make_unique<TzModel>());
                if (!extras.back()->Load(e.model)) std::fprintf(stderr, "Preview: cannot load %s\n", e.model.c_str());
                sm.m_standardShader.m_mTransform = Matrix::CreateTranslation(e.pos);
                sm.m_standardShader.DrawModel(extras.back().get(), nullptr);
            }
            if (o.voidPlanes) DrawVoidPlanes(sm);
            if (!o.pose.empty()) {
                // Over everything, as the game draws them after clearing the depth buffer.
                d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL,
                                                            1.0f, 0);
                sm.m_standardShader.SetToDevice();
                FirstPersonParts(o.pose, o.eye).Draw();
            }

            std::vector<unsigned char> rgba(size_t(o.width) * o.height * 4);
            if (!D3D11ReadRenderTargetPixels(d3d.m_backBuffer->m_rtv, 0, 0, UINT(o.width), UINT(o.height), rgba.data())) {
                std::fprintf(stderr, "Preview: cannot read the image back\n");
                status = 1;
            } else {
                for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
                if (!stbi_write_png(o.out.c_str(), o.width, o.height, 4, rgba.data(), o.width * 4)) {
                    std::fprintf(stderr, "Preview: cannot write %s\n", o.out.c_str());
                    status = 1;
                }
            }
        }
    }
    sm.Release();
    d3d.Release();
    window.Release();
    return status;
}
