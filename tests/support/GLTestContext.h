// A window with an initialised TzDirect3D for GL tests, read-back of the back buffer's pixels
// and of buffers, and small programs to draw with.
#pragma once

#include "TzSafeRelease.h"
#include "d3d11/Direct3D11.h"

#include <array>
#include <string>
#include <vector>

using Rgba = std::array<int, 4>;

class GLTestContext
{
public:
    // A hidden width x height window and TzDirect3D::Init on it.
    explicit GLTestContext(int width = 1280, int height = 720);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    bool IsReady() const { return m_isReady; }
    const std::string& Error() const { return m_error; }
    HWND Window() const { return m_hWnd; }
    ID3D11Device* Device() const;
    ID3D11DeviceContext* Context() const;

    // Pixels of the back buffer (top-left origin), read before Present.
    Rgba ReadPixel(int x, int y) const;
    std::vector<BYTE> ReadPixels(int x, int y, int w, int h) const;

private:
    HWND m_hWnd = nullptr;
    bool m_isReady = false;
    std::string m_error;
};

// A hidden popup window of width x height for a test's own device or swap chain; null when it
// could not be made.
HWND CreateTestWindow(int width, int height);

// Two RGBA8 buffers of width x height drawn to window, used as usage says.
DXGI_SWAP_CHAIN_DESC WindowedSwapChain(UINT width, UINT height, HWND window,
                                       DXGI_USAGE usage = DXGI_USAGE_RENDER_TARGET_OUTPUT);

// Makes the rasterizer state and sets it (the context keeps it alive); what creating it returned.
HRESULT SetRasterizerState(ID3D11Device* device, ID3D11DeviceContext* context, const D3D11_RASTERIZER_DESC& desc);

// Reads one pixel of any render target.
Rgba ReadTargetPixel(ID3D11RenderTargetView* rtv, int x, int y);

// A pixel by channel name.
struct Rgba8
{
    int r, g, b, a;
};
// A pixel of TzDirect3D's back buffer (top-left origin), read before Present.
Rgba8 BackBufferPixel(int x, int y);

// Programs for tests. Vertex layout "colour": POSITION float3 at 0, COLOR float4 at 12 (28 bytes).
// "textured": POSITION float3 at 0, TEXCOORD float2 at 12 (20 bytes); the pixel program samples
// t0 with s0 and multiplies by g_color of block cbColor at b0 (float4).
struct TestProgram
{
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D11InputLayout* layout = nullptr;
    std::vector<BYTE> vsCode;
    ~TestProgram();
    void Bind(ID3D11DeviceContext* context) const;
};
bool MakeColourProgram(ID3D11Device* device, TestProgram& program);
bool MakeTexturedProgram(ID3D11Device* device, TestProgram& program);

struct ColourVertex
{
    float x, y, z;
    float r, g, b, a;
};

struct TexturedVertex
{
    float x, y, z;
    float u, v;
};

// A dynamic vertex buffer holding the vertices, bound at slot 0; the caller releases it.
ID3D11Buffer* MakeVertexBuffer(ID3D11Device* device, const void* vertices, UINT bytes);
// The "textured" program's cbColor at white, so pixels show the texel; the caller releases it
// (null when it could not be made).
ID3D11Buffer* MakeWhiteColourBlock(ID3D11Device* device);
// A quad over the whole clip space at depth z as a 4-vertex strip of colour vertices.
std::vector<ColourVertex> FullScreenQuad(float z, float r, float g, float b, float a);
// The top-left half of clip space at depth 0.5 as one opaque triangle, wound clockwise on screen
// (Direct3D's front face) or counter-clockwise.
std::vector<ColourVertex> TopLeftTriangle(bool isClockwise, float r, float g, float b);

// The bytes a GPU buffer of TzDirect3D's device holds, through a staging copy.
std::vector<BYTE> ReadBuffer(ID3D11Buffer* buffer);
