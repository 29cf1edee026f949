// A window with an initialised TzDirect3D for GL tests, pixel read-back and test programs.
#include "GLTestContext.h"

#include "TzDirect3D.h"

#include <gtest/gtest.h>

namespace {

// Gives GL tests windows, a running TzDirect3D, small shader programs, buffers, vertex data and
// read-back. GLTestContext makes a window and initialises the TzDirect3D singleton on it; its
// device and pixel calls, BackBufferPixel and ReadBuffer go through that singleton, so they need
// Init to have succeeded and two contexts must not overlap. The two program makers describe their
// shaders' inputs and resources in tables and pass them to MakeProgram. Tests own the buffers they
// are given, while a TestProgram releases its own objects.
const wchar_t kClassName[] = L"QmGLTest";

// A name can be registered only once, hence the flag. If registering failed, CreateTestWindow
// returns null.
void RegisterTestClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    registered = true;
}

// The locations must equal the last number of each entry in MakeColourProgram's inputs: 0 and 3.
// The buffer supplies three floats for POSITION0 and GL fills in w as 1, so vertices are given
// directly in clip space.
const char kColourVS[] = R"(#version 330 core
layout(location = 0) in vec4 POSITION0;
layout(location = 3) in vec4 COLOR0;
out vec4 vColor;
void main()
{
    gl_Position = POSITION0;
    vColor = COLOR0;
}
)";

const char kColourPS[] = R"(#version 330 core
in vec4 vColor;
layout(location = 0) out vec4 SV_Target0;
void main() { SV_Target0 = vColor; }
)";

const char kTexturedVS[] = R"(#version 330 core
layout(location = 0) in vec4 POSITION0;
layout(location = 1) in vec2 TEXCOORD0;
out vec2 vUV;
void main()
{
    gl_Position = POSITION0;
    vUV = TEXCOORD0;
}
)";

// The names cbColor and g_tex must match the tables in MakeTexturedProgram. The block is one vec4,
// the 16 bytes that MakeWhiteColourBlock fills.
const char kTexturedPS[] = R"(#version 330 core
layout(std140, row_major) uniform cbColor { vec4 g_color; };
uniform sampler2D g_tex;
in vec2 vUV;
layout(location = 0) out vec4 SV_Target0;
void main() { SV_Target0 = texture(g_tex, vUV) * g_color; }
)";

// Stops at the first object that can't be made and returns false; what was made until then stays
// in p for its destructor. p should come in empty, since its pointers are overwritten without a
// release.
bool MakeProgram(ID3D11Device* device, TestProgram& p, const char* vsText, const char* psText,
    const D3D11_GLSL_INPUT* inputs, UINT numInputs, const D3D11_INPUT_ELEMENT_DESC* elements, UINT numElements,
    const D3D11_GLSL_BLOCK* blocks, UINT numBlocks, const D3D11_GLSL_TEXTURE* textures, UINT numTextures)
{
    p.vsCode = D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, vsText, inputs, numInputs, nullptr, 0, nullptr, 0);
    const std::vector<BYTE> ps =
        D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER, psText, nullptr, 0, blocks, numBlocks, textures, numTextures);
    // The input layout is checked against the vertex shader's bytecode, so that code is kept in p
    // while the pixel shader's is dropped.
    return SUCCEEDED(device->CreateVertexShader(p.vsCode.data(), p.vsCode.size(), nullptr, &p.vs)) &&
           SUCCEEDED(device->CreatePixelShader(ps.data(), ps.size(), nullptr, &p.ps)) &&
           SUCCEEDED(device->CreateInputLayout(elements, numElements, p.vsCode.data(), p.vsCode.size(), &p.layout));
}

} // namespace

HWND CreateTestWindow(int width, int height)
{
    RegisterTestClass();
    // A popup has no frame, so the client area is the full width x height. Without WS_VISIBLE it
    // stays hidden.
    return CreateWindowExW(0, kClassName, L"GL test", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
}

DXGI_SWAP_CHAIN_DESC WindowedSwapChain(UINT width, UINT height, HWND window, DXGI_USAGE usage)
{
    DXGI_SWAP_CHAIN_DESC d = {};
    d.BufferDesc = {width, height, {0, 1}, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED};
    // One sample per pixel, so no multisampling.
    d.SampleDesc = {1, 0};
    d.BufferUsage = usage;
    d.BufferCount = 2;
    d.OutputWindow = window;
    d.Windowed = TRUE;
    return d;
}

HRESULT SetRasterizerState(ID3D11Device* device, ID3D11DeviceContext* context, const D3D11_RASTERIZER_DESC& desc)
{
    ID3D11RasterizerState* state = nullptr;
    const HRESULT hr = device->CreateRasterizerState(&desc, &state);
    if (SUCCEEDED(hr))
    {
        context->RSSetState(state);
        // RSSetState has taken its own reference, so this gives up only the local one.
        state->Release();
    }
    return hr;
}

// Does not throw: on failure IsReady() stays false and Error() holds "window" or the text Init
// wrote.
GLTestContext::GLTestContext(int width, int height)
{
    m_hWnd = CreateTestWindow(width, height);
    if (!m_hWnd)
    {
        m_error = "window";
        return;
    }
    m_isReady = TzDirect3D::GetInstance().Init(m_hWnd, width, height, false, m_error);
}

GLTestContext::~GLTestContext()
{
    // The singleton draws to this window, so it has to let go before the window is destroyed.
    TzDirect3D::GetInstance().Release();
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

ID3D11Device* GLTestContext::Device() const { return TzDirect3D::GetInstance().m_pDevice; }
ID3D11DeviceContext* GLTestContext::Context() const { return TzDirect3D::GetInstance().m_pDeviceContext; }

Rgba GLTestContext::ReadPixel(int x, int y) const
{
    return ReadTargetPixel(TzDirect3D::GetInstance().m_backBuffer->m_rtv, x, y);
}

std::vector<BYTE> GLTestContext::ReadPixels(int x, int y, int w, int h) const
{
    // Rows are packed without padding, four bytes a pixel: in a block 10 wide, column 3 of row 2
    // starts at (2 * 10 + 3) * 4 = 92. Widening w first keeps the product out of int.
    std::vector<BYTE> pixels(size_t(w) * h * 4, 0);
    D3D11ReadRenderTargetPixels(TzDirect3D::GetInstance().m_backBuffer->m_rtv, x, y, w, h, pixels.data());
    return pixels;
}

Rgba ReadTargetPixel(ID3D11RenderTargetView* rtv, int x, int y)
{
    BYTE p[4] = {};
    if (!D3D11ReadRenderTargetPixels(rtv, x, y, 1, 1, p))
        return {-1, -1, -1, -1};
    return {p[0], p[1], p[2], p[3]};
}

Rgba8 BackBufferPixel(int x, int y)
{
    BYTE p[4] = {};
    // Unlike ReadTargetPixel, a failed read is reported as a test failure here, and the test goes
    // on.
    EXPECT_TRUE(D3D11ReadRenderTargetPixels(TzDirect3D::GetInstance().m_backBuffer->m_rtv, x, y, 1, 1, p));
    return {p[0], p[1], p[2], p[3]};
}

TestProgram::~TestProgram()
{
    SafeRelease(vs);
    SafeRelease(ps);
    SafeRelease(layout);
}

// Sets shaders and layout only; vertex buffer, topology, constant blocks and textures are left to
// the test.
void TestProgram::Bind(ID3D11DeviceContext* context) const
{
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->IASetInputLayout(layout);
}

bool MakeColourProgram(ID3D11Device* device, TestProgram& program)
{
    const D3D11_GLSL_INPUT inputs[] = {{"POSITION", 0, 0}, {"COLOR", 0, 3}};
    // COLOR starts at byte 12, after three 4-byte floats, as in ColourVertex.
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    return MakeProgram(device, program, kColourVS, kColourPS, inputs, 2, elements, 2, nullptr, 0, nullptr, 0);
}

bool MakeTexturedProgram(ID3D11Device* device, TestProgram& program)
{
    const D3D11_GLSL_INPUT inputs[] = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 1}};
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    const D3D11_GLSL_BLOCK blocks[] = {{"cbColor", 0}};
    const D3D11_GLSL_TEXTURE textures[] = {{"g_tex", 0, 0}};
    return MakeProgram(device, program, kTexturedVS, kTexturedPS, inputs, 2, elements, 2, blocks, 1, textures, 1);
}

ID3D11Buffer* MakeVertexBuffer(ID3D11Device* device, const void* vertices, UINT bytes)
{
    D3D11_BUFFER_DESC d = {bytes, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    D3D11_SUBRESOURCE_DATA data = {vertices, 0, 0};
    ID3D11Buffer* buffer = nullptr;
    device->CreateBuffer(&d, &data, &buffer);
    return buffer;
}

ID3D11Buffer* MakeWhiteColourBlock(ID3D11Device* device)
{
    const float white[4] = {1, 1, 1, 1};
    // Constant buffers come in multiples of 16 bytes, which four floats fill exactly.
    D3D11_BUFFER_DESC d = {16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA data = {white, 0, 0};
    ID3D11Buffer* buffer = nullptr;
    device->CreateBuffer(&d, &data, &buffer);
    return buffer;
}

std::vector<BYTE> ReadBuffer(ID3D11Buffer* buffer)
{
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    D3D11_BUFFER_DESC d = {};
    buffer->GetDesc(&d);
    // Only a staging buffer can be mapped for reading whatever the source's usage is. CopyResource
    // needs both to be the same size.
    D3D11_BUFFER_DESC sd = {d.ByteWidth, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    ID3D11Buffer* staging = nullptr;
    EXPECT_EQ(d3d.m_pDevice->CreateBuffer(&sd, nullptr, &staging), S_OK);
    d3d.m_pDeviceContext->CopyResource(staging, buffer);
    D3D11_MAPPED_SUBRESOURCE m = {};
    EXPECT_EQ(d3d.m_pDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m), S_OK);
    // Copied out before Unmap, after which pData is no longer valid.
    std::vector<BYTE> bytes(static_cast<BYTE*>(m.pData), static_cast<BYTE*>(m.pData) + d.ByteWidth);
    d3d.m_pDeviceContext->Unmap(staging, 0);
    staging->Release();
    return bytes;
}

std::vector<ColourVertex> FullScreenQuad(float z, float r, float g, float b, float a)
{
    // Bottom-left, top-left, bottom-right, top-right: as a strip, both triangles come out
    // clockwise on screen.
    return {{-1, -1, z, r, g, b, a}, {-1, 1, z, r, g, b, a}, {1, -1, z, r, g, b, a}, {1, 1, z, r, g, b, a}};
}

std::vector<ColourVertex> TopLeftTriangle(bool isClockwise, float r, float g, float b)
{
    // Clockwise on screen: top-left, top-right, bottom-left (y up in clip space).
    if (isClockwise)
        return {{-1, 1, 0.5f, r, g, b, 1}, {1, 1, 0.5f, r, g, b, 1}, {-1, -1, 0.5f, r, g, b, 1}};
    // The same corners with the last two swapped, which reverses the winding.
    return {{-1, 1, 0.5f, r, g, b, 1}, {-1, -1, 0.5f, r, g, b, 1}, {1, 1, 0.5f, r, g, b, 1}};
}
