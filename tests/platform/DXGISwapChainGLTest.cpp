// The swap chain's buffer 0 tested as if it were Windows: drawing into it, reading it back
// before and after Present, copying and sampling it. Where the window allows, the layer draws
// such frames in the window itself; what Direct3D shows must not change with that.
#include "GLTestContext.h"
#include "d3d11/Direct3D11.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Width and height differ so that a mix-up of the axes shows, and kH / 2 = 8 is a whole row, which
// lets half-height rectangles end exactly between pixels.
constexpr UINT kW = 32;
constexpr UINT kH = 16;

const Rgba kGrey = {51, 51, 51, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};

// Pixel coordinates of the buffer (y down) to clip space.
float Nx(float x) { return x / (kW / 2.0f) - 1.0f; }
// Row 0 maps to 1 and row 16 to -1, so y = 2.5 gives 0.6875. Fractions are allowed and place an
// edge inside a pixel.
float Ny(float y) { return 1.0f - y / (kH / 2.0f); }

// The corners run bottom left, top left, bottom right, top right. As a triangle strip this starts
// clockwise on screen, which is a front face under the default rasterizer state and is not culled.
std::vector<ColourVertex> Rect(float left, float top, float right, float bottom, float z, float r, float g, float b)
{
    return {{Nx(left), Ny(bottom), z, r, g, b, 1}, {Nx(left), Ny(top), z, r, g, b, 1}, {Nx(right), Ny(bottom), z, r, g, b, 1},
        {Nx(right), Ny(top), z, r, g, b, 1}};
}

// Each test gets its own device, window and swap chain, so bound state and the picture never carry
// over from one test to the next. The pointers start null because a failed ASSERT in SetUp skips
// the test body but still runs TearDown.
class SwapChainGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = CreateTestWindow(kW, kH);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr, &ctx), S_OK);
        // Only a driver with clip control can draw upside up into a window; others always blit.
        isWindowDrawn = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
        IDXGIFactory1* factory = nullptr;
        ASSERT_EQ(CreateDXGIFactory1(IID_PPV_ARGS(&factory)), S_OK);
        // Shader input is asked for besides render target output because one test creates a shader
        // resource view on the buffer.
        DXGI_SWAP_CHAIN_DESC d = WindowedSwapChain(kW, kH, window, DXGI_USAGE_RENDER_TARGET_OUTPUT | DXGI_USAGE_SHADER_INPUT);
        ASSERT_EQ(factory->CreateSwapChain(device, &d, &chain), S_OK);
        factory->Release();
        ASSERT_EQ(chain->GetBuffer(0, IID_PPV_ARGS(&buffer)), S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(buffer, nullptr, &rtv), S_OK);
        // The depth texture has the size and sample count of the back buffer, as Direct3D requires
        // of views bound together.
        D3D11_TEXTURE2D_DESC dd = {kW, kH, 1, 1, DXGI_FORMAT_D32_FLOAT, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, 0};
        ASSERT_EQ(device->CreateTexture2D(&dd, nullptr, &depth), S_OK);
        ASSERT_EQ(device->CreateDepthStencilView(depth, nullptr, &dsv), S_OK);
        // Depth is left unbound here, so draws have no depth test until a test binds dsv itself.
        ctx->OMSetRenderTargets(1, &rtv, nullptr);
        const D3D11_VIEWPORT vp = {0, 0, float(kW), float(kH), 0, 1};
        ctx->RSSetViewports(1, &vp);
        ASSERT_TRUE(MakeColourProgram(device, colour));
    }

    void TearDown() override
    {
        SafeRelease(rtv);
        SafeRelease(buffer);
        SafeRelease(dsv);
        SafeRelease(depth);
        SafeRelease(chain);
        SafeRelease(ctx);
        SafeRelease(device);
        // The window goes last, after the swap chain that was created for it.
        if (window)
            DestroyWindow(window);
    }

    void Clear(const float colour[4])
    {
        ctx->ClearRenderTargetView(rtv, colour);
        // Clears act on the view passed in, so this works while dsv is not bound. 1.0 is the
        // farthest depth, which lets the first draw at any nearer depth pass a LESS test.
        ctx->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    }

    void ClearGrey()
    {
        // 0.2 * 255 = 51, the value in kGrey.
        const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        Clear(grey);
    }

    void Draw(const std::vector<ColourVertex>& vertices, D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP)
    {
        colour.Bind(ctx);
        const UINT stride = sizeof(ColourVertex), offset = 0;
        ID3D11Buffer* vb = MakeVertexBuffer(device, vertices.data(), UINT(vertices.size() * stride));
        ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        // The context keeps its own reference to a bound vertex buffer, so it stays alive for the
        // draw below.
        vb->Release();
        ctx->IASetPrimitiveTopology(topology);
        ctx->Draw(UINT(vertices.size()), 0);
    }

    Rgba Pixel(int x, int y) { return ReadTargetPixel(rtv, x, y); }

    // Tests take this count before a frame and compare the difference, so copies from earlier
    // frames don't matter.
    UINT64 Copies()
    {
        D3D11_GL_STATS s = {};
        D3D11GetGLStats(ctx, &s);
        return s.PictureCopies;
    }

    // The buffer through a staging copy, rows top first.
    std::vector<BYTE> StagingCopy()
    {
        // CopyResource needs the same size and a compatible format on both sides, and a staging
        // texture may have no bind flags.
        D3D11_TEXTURE2D_DESC sd = {kW, kH, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0};
        ID3D11Texture2D* staging = nullptr;
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void.
        // On failure the caller gets an empty vector and sees it by its size.
        EXPECT_EQ(device->CreateTexture2D(&sd, nullptr, &staging), S_OK);
        if (!staging)
            return {};
        ctx->CopyResource(staging, buffer);
        D3D11_MAPPED_SUBRESOURCE m = {};
        // With no flags, Map waits until the copy has finished. If it fails, pData stays null, the
        // loop copies nothing and the result is all zeros.
        EXPECT_EQ(ctx->Map(staging, 0, D3D11_MAP_READ, 0, &m), S_OK);
        std::vector<BYTE> bytes(kW * kH * 4);
        // Rows are copied one at a time because RowPitch may be larger than the 128 bytes of
        // pixels in a row.
        for (UINT y = 0; y < kH && m.pData; ++y)
            std::memcpy(bytes.data() + y * kW * 4, static_cast<const BYTE*>(m.pData) + y * m.RowPitch, kW * 4);
        ctx->Unmap(staging, 0);
        staging->Release();
        return bytes;
    }

    // The caller owns the returned state. With depth disabled nothing is written to the depth
    // buffer either, whatever the write mask says.
    ID3D11DepthStencilState* DepthState(bool enable)
    {
        D3D11_DEPTH_STENCIL_DESC d = {};
        d.DepthEnable = enable;
        d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
        d.DepthFunc = D3D11_COMPARISON_LESS;
        ID3D11DepthStencilState* state = nullptr;
        EXPECT_EQ(device->CreateDepthStencilState(&d, &state), S_OK);
        return state;
    }

    HWND window = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* ctx = nullptr;
    IDXGISwapChain* chain = nullptr;
    ID3D11Texture2D* buffer = nullptr;
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11Texture2D* depth = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    TestProgram colour;
    // Chooses the number of copies a test expects; the expected pixels are the same either way,
    // except where the frame itself differs.
    bool isWindowDrawn = false;
};

TEST_F(SwapChainGL, AFrameReadsTheSameBeforeAndAfterPresent)
{
    const UINT64 before = Copies();
    ClearGrey();
    // Covers rows 0 to 7 in red; row 8 is the first that stays grey.
    Draw(Rect(0, 0, kW, kH / 2, 0.5f, 1, 0, 0));
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(kW - 1, kH / 2 - 1), kRed);
    EXPECT_EQ(Pixel(0, kH / 2), kGrey);
    EXPECT_EQ(Copies(), before) << "reading the buffer moves nothing";
    ASSERT_EQ(chain->Present(0, 0), S_OK);
    // A frame without depth is drawn in the window and shown as it is; else one copy shows it.
    EXPECT_EQ(Copies() - before, isWindowDrawn ? 0u : 1u);

    // Present leaves the buffer as it was, for reads and staging copies alike.
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(kW - 1, kH - 1), kGrey);
    const std::vector<BYTE> rows = StagingCopy();
    ASSERT_EQ(rows.size(), size_t(kW * kH * 4));
    EXPECT_EQ((Rgba{rows[0], rows[1], rows[2], rows[3]}), kRed) << "row 0 is the top";
    // The last row starts at byte 15 * 32 * 4 = 1920.
    const BYTE* last = &rows[(kH - 1) * kW * 4];
    EXPECT_EQ((Rgba{last[0], last[1], last[2], last[3]}), kGrey);
    EXPECT_EQ(Copies() - before, isWindowDrawn ? 0u : 1u);
}

TEST_F(SwapChainGL, EdgesThroughPixelCentresFollowTheTopLeftRule)
{
    // A one-pixel square with its edges through pixel centres: Direct3D gives it (2, 2).
    const float black[4] = {0, 0, 0, 1};
    Clear(black);
    // The edges pass through the centres of (2, 2), (3, 2), (2, 3) and (3, 3). Only top and left
    // edges count as inside, which leaves (2, 2). If the picture were rasterized upside down, the
    // bottom edge would win and (2, 3) would be lit.
    Draw(Rect(2.5f, 2.5f, 3.5f, 3.5f, 0.5f, 1, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(x, y), (x == 2 && y == 2) ? kRed : (Rgba{0, 0, 0, 255})) << x << ", " << y;
}

TEST_F(SwapChainGL, FrontFacesAreClockwiseOnScreen)
{
    // FrontCounterClockwise is FALSE, so clockwise triangles are the front. Turning the picture
    // over reverses the winding, so a flipped draw has to make up for it.
    const D3D11_RASTERIZER_DESC cullBack = {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ASSERT_EQ(SetRasterizerState(device, ctx, cullBack), S_OK);
    ClearGrey();
    Draw(TopLeftTriangle(false, 0, 1, 0), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(Pixel(1, 1), kGrey) << "counter-clockwise is the back: culled";
    Draw(TopLeftTriangle(true, 1, 0, 0), D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(Pixel(1, 1), kRed);
    EXPECT_EQ(Pixel(kW - 2, kH - 2), kGrey) << "the other half of the screen";
}

TEST_F(SwapChainGL, ViewportAndScissorCountFromTheTopLeft)
{
    ClearGrey();
    // Two rows high at the top: rows 0 and 1 are filled. Counted from the bottom it would fill
    // rows 14 and 15.
    const D3D11_VIEWPORT top = {0, 0, float(kW), 2, 0, 1};
    ctx->RSSetViewports(1, &top);
    Draw(FullScreenQuad(0.5f, 0, 1, 0, 1));
    EXPECT_EQ(Pixel(5, 1), kGreen);
    EXPECT_EQ(Pixel(5, 2), kGrey);

    // The full viewport comes back so that only the scissor limits the next quad.
    const D3D11_VIEWPORT full = {0, 0, float(kW), float(kH), 0, 1};
    ctx->RSSetViewports(1, &full);
    const D3D11_RASTERIZER_DESC scissor = {D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    ASSERT_EQ(SetRasterizerState(device, ctx, scissor), S_OK);
    // Right and bottom are exclusive, so x 4 to 5 and y 3 to 4 are drawn. The grey checks below
    // look at one pixel beyond each side.
    const D3D11_RECT rect = {4, 3, 6, 5};
    ctx->RSSetScissorRects(1, &rect);
    Draw(FullScreenQuad(0.5f, 1, 0, 0, 1));
    EXPECT_EQ(Pixel(4, 3), kRed);
    EXPECT_EQ(Pixel(5, 4), kRed);
    EXPECT_EQ(Pixel(3, 3), kGrey);
    EXPECT_EQ(Pixel(4, 5), kGrey);
    EXPECT_EQ(Pixel(6, 4), kGrey);
    EXPECT_EQ(Pixel(4, 2), kGrey);
}

TEST_F(SwapChainGL, ADepthDrawKeepsWhatWasDrawnAndLaterFramesStartWhereTheyCan)
{
    ID3D11DepthStencilState* off = DepthState(false);
    ID3D11DepthStencilState* on = DepthState(true);
    ASSERT_TRUE(off && on);
    // Frames with a depth draw after a draw without, then frames without depth at all: the
    // picture is the same whatever the layer did with it. A 32-bit float depth image of the
    // window's size moves into the window's own depth buffer at its clear, and nothing is copied.
    // Any other (here one with stencil) stays a texture: the first depth draw moves the picture
    // back once, the next frame starts in the texture, and the frame after a frame without depth
    // starts in the window again.
    struct Case {
        DXGI_FORMAT format;
        UINT64 copiesInWindow[4];
    } cases[] = {{DXGI_FORMAT_D32_FLOAT, {0, 0, 0, 0}}, {DXGI_FORMAT_D24_UNORM_S8_UINT, {2, 1, 1, 0}}};
    const bool frameUsesDepth[4] = {true, true, false, false};
    for (const Case& c : cases) {
        ID3D11Texture2D* texture = nullptr;
        ID3D11DepthStencilView* view = nullptr;
        D3D11_TEXTURE2D_DESC dd = {kW, kH, 1, 1, c.format, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, 0};
        ASSERT_EQ(device->CreateTexture2D(&dd, nullptr, &texture), S_OK);
        ASSERT_EQ(device->CreateDepthStencilView(texture, nullptr, &view), S_OK);
        ctx->OMSetRenderTargets(1, &rtv, view);
        for (int i = 0; i < 4; ++i) {
            const bool usesDepth = frameUsesDepth[i];
            SCOPED_TRACE(testing::Message() << "format " << c.format << ", frame " << i);
            const UINT64 before = Copies();
            const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
            ctx->ClearRenderTargetView(rtv, grey);
            ctx->ClearDepthStencilView(view, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
            ctx->OMSetDepthStencilState(off, 0);
            Draw(Rect(0, 0, kW, kH / 2, 0.5f, 1, 0, 0));
            ctx->OMSetDepthStencilState(usesDepth ? on : off, 0);
            Draw(Rect(0, kH / 2, kW, kH, 0.25f, 0, 1, 0));
            if (usesDepth) {
                Draw(Rect(0, 0, kW, kH, 0.75f, 0, 0, 1));   // behind the green: only the upper half
            }
            ASSERT_EQ(chain->Present(0, 0), S_OK);
            EXPECT_EQ(Copies() - before, isWindowDrawn ? c.copiesInWindow[i] : 1u);
            EXPECT_EQ(Pixel(0, 0), usesDepth ? (Rgba{0, 0, 255, 255}) : kRed);
            EXPECT_EQ(Pixel(kW - 1, kH - 1), kGreen);
        }
        ctx->OMSetRenderTargets(1, &rtv, nullptr);
        view->Release();
        texture->Release();
    }
    off->Release();
    on->Release();
}

// A depth image kept in the window is still the depth texture's, for whoever reads it next: a
// depth test against another target, a staging copy, the texture outliving the swap chain.
TEST_F(SwapChainGL, DepthKeptInTheWindowIsWhatTheTextureHolds)
{
    ID3D11DepthStencilState* on = DepthState(true);
    ASSERT_NE(on, nullptr);
    ctx->OMSetDepthStencilState(on, 0);
    // Upper half at 0.75, lower half at 0.25, drawn in the window where it can hold them.
    auto frame = [&] {
        ctx->OMSetRenderTargets(1, &rtv, dsv);
        ClearGrey();
        Draw(Rect(0, 0, kW, kH / 2, 0.75f, 1, 0, 0));
        Draw(Rect(0, kH / 2, kW, kH, 0.25f, 0, 1, 0));
        EXPECT_EQ(chain->Present(0, 0), S_OK);
    };
    auto depthAt = [&](const std::vector<float>& d, UINT x, UINT y) { return d.empty() ? -1.0f : d[y * kW + x]; };
    auto stagingDepth = [&] {
        D3D11_TEXTURE2D_DESC sd = {kW, kH, 1, 1, DXGI_FORMAT_D32_FLOAT, {1, 0}, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0};
        ID3D11Texture2D* staging = nullptr;
        EXPECT_EQ(device->CreateTexture2D(&sd, nullptr, &staging), S_OK);
        std::vector<float> values;
        if (!staging)
            return values;
        ctx->CopyResource(staging, depth);
        D3D11_MAPPED_SUBRESOURCE m = {};
        EXPECT_EQ(ctx->Map(staging, 0, D3D11_MAP_READ, 0, &m), S_OK);
        values.resize(kW * kH);
        for (UINT y = 0; y < kH && m.pData; ++y)
            std::memcpy(&values[y * kW], static_cast<const BYTE*>(m.pData) + y * m.RowPitch, kW * sizeof(float));
        ctx->Unmap(staging, 0);
        staging->Release();
        return values;
    };
    // 24 bits of depth in the window: within 2^-24 of what a 32-bit float image holds.
    const float close = 1.0f / (1 << 23);

    frame();
    EXPECT_EQ(Pixel(0, 0), kRed);
    UINT64 before = Copies();
    D3D11_TEXTURE2D_DESC td = {kW, kH, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
    ID3D11Texture2D* other = nullptr;
    ID3D11RenderTargetView* otherView = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &other), S_OK);
    ASSERT_EQ(device->CreateRenderTargetView(other, nullptr, &otherView), S_OK);
    const float black[4] = {0, 0, 0, 1};
    ctx->ClearRenderTargetView(otherView, black);
    ctx->OMSetRenderTargets(1, &otherView, dsv);
    Draw(Rect(0, 0, kW, kH, 0.5f, 0, 0, 1));   // in front of the upper half only
    EXPECT_EQ(ReadTargetPixel(otherView, 3, 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(ReadTargetPixel(otherView, 3, kH - 2), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(Copies() - before, isWindowDrawn ? 1u : 0u) << "the depth moved back once";
    ctx->OMSetRenderTargets(1, &rtv, nullptr);
    otherView->Release();
    other->Release();

    // That need counts against the frame being made since the last Present: the next frame is
    // drawn in the texture, and shown by one copy; the one after that in the window again,
    // whose depth a staging copy reads.
    const UINT64 expected[3] = {isWindowDrawn ? 0u : 1u, 1u, isWindowDrawn ? 0u : 1u};
    for (UINT64 copies : expected) {
        before = Copies();
        frame();
        EXPECT_EQ(Copies() - before, copies);
    }
    std::vector<float> values = stagingDepth();
    EXPECT_NEAR(depthAt(values, 3, 2), 0.75f, close);
    EXPECT_NEAR(depthAt(values, 3, kH - 2), 0.25f, close);

    frame();
    ctx->OMSetRenderTargets(0, nullptr, nullptr);
    SafeRelease(chain);
    values = stagingDepth();
    EXPECT_NEAR(depthAt(values, 0, 0), 0.75f, close) << "the swap chain gone, the depth stays";
    EXPECT_NEAR(depthAt(values, kW - 1, kH - 1), 0.25f, close);
    on->Release();
}

TEST_F(SwapChainGL, SamplingTheBufferSeesItsPicture)
{
    const float red[4] = {1, 0, 0, 1};
    Clear(red);
    D3D11_TEXTURE2D_DESC td = {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
    ID3D11Texture2D* other = nullptr;
    ID3D11RenderTargetView* otherView = nullptr;
    ID3D11ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &other), S_OK);
    ASSERT_EQ(device->CreateRenderTargetView(other, nullptr, &otherView), S_OK);
    ASSERT_EQ(device->CreateShaderResourceView(buffer, nullptr, &srv), S_OK);
    TestProgram textured;
    ASSERT_TRUE(MakeTexturedProgram(device, textured));
    ID3D11Buffer* cb = MakeWhiteColourBlock(device);
    ASSERT_NE(cb, nullptr);

    // The buffer must stop being the render target before it is bound as a shader resource;
    // Direct3D does not allow both at once and would bind null instead.
    ctx->OMSetRenderTargets(1, &otherView, nullptr);
    const D3D11_VIEWPORT vp = {0, 0, 4, 4, 0, 1};
    ctx->RSSetViewports(1, &vp);
    textured.Bind(ctx);
    ctx->PSSetConstantBuffers(0, 1, &cb);
    ctx->PSSetShaderResources(0, 1, &srv);
    // v is 1 at the bottom and 0 at the top, since texture rows count downwards from the top.
    const TexturedVertex quad[4] = {{-1, -1, 0.5f, 0, 1}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1}, {1, 1, 0.5f, 1, 0}};
    const UINT stride = sizeof(TexturedVertex), offset = 0;
    ID3D11Buffer* vb = MakeVertexBuffer(device, quad, sizeof(quad));
    ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    ctx->Draw(4, 0);
    EXPECT_EQ(ReadTargetPixel(otherView, 2, 2), kRed);
    EXPECT_EQ(Pixel(5, 5), kRed) << "the buffer itself is unchanged";

    // Unbinding drops the context's hold on the view before the test releases its own reference.
    ID3D11ShaderResourceView* none = nullptr;
    ctx->PSSetShaderResources(0, 1, &none);
    vb->Release();
    cb->Release();
    srv->Release();
    otherView->Release();
    other->Release();
}

TEST_F(SwapChainGL, ABufferHeldPastItsSwapChainKeepsItsPicture)
{
    const float green[4] = {0, 1, 0, 1};
    Clear(green);
    // Takes the view off the context first, so that the buffer lives on only through the fixture's
    // own references in buffer and rtv.
    ctx->OMSetRenderTargets(0, nullptr, nullptr);
    SafeRelease(chain);
    EXPECT_EQ(Pixel(3, 3), kGreen);
    // And it is drawn on as any texture.
    ctx->OMSetRenderTargets(1, &rtv, nullptr);
    // Only the top left 4 by 4 pixels turn red, so (5, 5) still shows the green from before the
    // swap chain was released.
    Draw(Rect(0, 0, 4, 4, 0.5f, 1, 0, 0));
    EXPECT_EQ(Pixel(1, 1), kRed);
    EXPECT_EQ(Pixel(5, 5), kGreen);
}

} // namespace
