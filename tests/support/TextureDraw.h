// Draws one level (of one slice, for arrays) of a shader-resource view over a render target with
// point sampling and reads the target back (rows top first), so texture tests check what
// sampling really returns.
#pragma once

#include "d3d11/Direct3D11.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace texturedraw
{

// A device of its own, handed to TzDirect3D for the framework's loaders and taken back after.
struct Device
{
    // Both pointers are owned here once Create succeeds and stay valid until Release.
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;

    bool Create()
    {
        return SUCCEEDED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                           D3D11_SDK_VERSION, &device, nullptr, &context));
    }
    // Clearing the pointers makes a second call, or one after a failed Create, do nothing.
    void Release()
    {
        if (context)
            context->Release();
        if (device)
            device->Release();
        context = nullptr;
        device = nullptr;
    }
};

// Needs no vertex buffer: vertex ids 0, 1 and 2 give clip positions (-1,-1), (-1,3) and (3,-1), a
// triangle that overhangs the target and so covers every pixel. At the top edge p.y is 1, which
// makes v 0.
inline const char* const kVertexProgram = R"(#version 330 core
out vec2 v_uv;
void main()
{
    // One clockwise triangle over the whole target; v = 0 on the top row.
    vec2 p = vec2((gl_VertexID & 2) != 0 ? 2.0 : 0.0, (gl_VertexID & 1) != 0 ? 2.0 : 0.0);
    v_uv = vec2(p.x, 1.0 - p.y);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// textureLod takes the level from the constant buffer, so the choice does not depend on how large
// the target is compared with the texture.
inline const char* const kPixelProgram = R"(#version 330 core
layout(std140) uniform cbLevel { vec4 g_level; };
uniform sampler2D g_tex;
in vec2 v_uv;
out vec4 o_color;
void main()
{
    o_color = textureLod(g_tex, v_uv, g_level.x);
}
)";

// The same as the 2D program, with the slice passed as the third coordinate from g_level.y.
inline const char* const kArrayPixelProgram = R"(#version 330 core
layout(std140) uniform cbLevel { vec4 g_level; };
uniform sampler2DArray g_tex;
in vec2 v_uv;
out vec4 o_color;
void main()
{
    o_color = textureLod(g_tex, vec3(v_uv, g_level.y), g_level.x);
}
)";

// Returns width x height RGBA8 texels, or nothing when a step fails. A slice of -1 samples a 2D
// view; 0 or more samples that slice of an array view.
inline std::vector<uint8_t> DrawAndRead(ID3D11Device* device, ID3D11DeviceContext* context,
                                        ID3D11ShaderResourceView* view, UINT width, UINT height, float level = 0,
                                        int slice = -1)
{
    std::vector<uint8_t> pixels;
    const std::vector<BYTE> vsCode =
        D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, kVertexProgram, nullptr, 0, nullptr, 0, nullptr, 0);
    // These tables tie the names in the GLSL source to slot 0, where the buffer, view and sampler
    // are bound before the draw. Renaming a uniform means changing it here too.
    const D3D11_GLSL_BLOCK blocks[] = {{"cbLevel", 0}};
    const D3D11_GLSL_TEXTURE textures[] = {{"g_tex", 0, 0}};
    const std::vector<BYTE> psCode = D3D11MakeGLSLBytecode(
        D3D11_GLSL_PIXEL_SHADER, slice < 0 ? kPixelProgram : kArrayPixelProgram, nullptr, 0, blocks, 1, textures, 1);

    // All start null so that the release loop at the end can tell which were created when a step
    // fails.
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D11Texture2D* target = nullptr;
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    ID3D11Buffer* constants = nullptr;

    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_RENDER_TARGET;

    D3D11_SAMPLER_DESC sd = {};
    // Point filtering returns single texels unblended, so results can be compared exactly.
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    sd.ComparisonFunc = D3D11_COMPARISON_NEVER;
    // The zeroed description would leave MaxLOD at 0 and clamp every requested level to the first
    // one.
    sd.MaxLOD = 1000.0f;

    // Four floats fill the 16 bytes of the vec4, and constant buffer sizes must be multiples of
    // 16. Level 2 of slice 3 is sent as {2, 3, 0, 0}; a slice of -1 is sent as 0, which the 2D
    // program does not read.
    const float levelRecord[4] = {level, float(slice < 0 ? 0 : slice), 0, 0};
    D3D11_BUFFER_DESC bd = {};
    bd.ByteWidth = sizeof(levelRecord);
    bd.Usage = D3D11_USAGE_DEFAULT;
    bd.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    D3D11_SUBRESOURCE_DATA init = {levelRecord, 0, 0};

    // The chain stops at the first failure, leaving later pointers null and pixels empty.
    if (SUCCEEDED(device->CreateVertexShader(vsCode.data(), vsCode.size(), nullptr, &vs))
        && SUCCEEDED(device->CreatePixelShader(psCode.data(), psCode.size(), nullptr, &ps))
        && SUCCEEDED(device->CreateTexture2D(&desc, nullptr, &target))
        && SUCCEEDED(device->CreateRenderTargetView(target, nullptr, &rtv))
        && SUCCEEDED(device->CreateSamplerState(&sd, &sampler))
        && SUCCEEDED(device->CreateBuffer(&bd, &init, &constants)))
    {
        // Pixels the draw failed to cover would keep this colour, with green near 51 and alpha
        // near 102.
        const float clear[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        context->ClearRenderTargetView(rtv, clear);
        // The viewport spans the whole target; with width and height equal to the level's size,
        // each pixel centre falls on one texel centre.
        D3D11_VIEWPORT vp = {0, 0, float(width), float(height), 0, 1};
        context->OMSetRenderTargets(1, &rtv, nullptr);
        context->RSSetViewports(1, &vp);
        context->IASetInputLayout(nullptr);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(vs, nullptr, 0);
        context->PSSetShader(ps, nullptr, 0);
        context->PSSetConstantBuffers(0, 1, &constants);
        context->PSSetShaderResources(0, 1, &view);
        context->PSSetSamplers(0, 1, &sampler);
        context->Draw(3, 0);
        pixels.resize(size_t(width) * height * 4);
        // Clearing the vector keeps a failed read from passing as a black image.
        if (!D3D11ReadRenderTargetPixels(rtv, 0, 0, width, height, pixels.data()))
            pixels.clear();
        // The caller's view and the local target are unbound, but the shaders, sampler, constant
        // buffer, viewport and topology stay set on the context. Later draws must set their own.
        ID3D11ShaderResourceView* none = nullptr;
        context->PSSetShaderResources(0, 1, &none);
        context->OMSetRenderTargets(0, nullptr, nullptr);
    }
    // Only objects made here are released; the device, context and view remain the caller's.
    for (IUnknown* p : std::initializer_list<IUnknown*>{vs, ps, rtv, target, sampler, constants})
        if (p)
            p->Release();
    return pixels;
}

// The caller keeps x and y inside the image and passes a non-empty result, as nothing is checked
// here. For width 4, texel (1, 2) starts at byte 36. On a little-endian machine red is the lowest
// byte of the value and alpha the highest.
inline uint32_t PixelAt(const std::vector<uint8_t>& rgba, UINT width, UINT x, UINT y)
{
    uint32_t v;
    std::memcpy(&v, rgba.data() + (size_t(y) * width + x) * 4, 4);
    return v;
}

} // namespace texturedraw
