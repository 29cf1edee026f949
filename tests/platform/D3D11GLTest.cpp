// The Direct3D 11 stand-in tested as if it were Windows: each test states what Direct3D does
// and checks that our layer over real OpenGL (Mesa) does the same.
#include "GLTestContext.h"
#include "d3d11/Direct3D11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <epoxy/gl.h>

namespace {

// Gives each test a fresh device and context with an 8 x 8 colour target and depth buffer already
// bound and cleared. A test sets state on ctx, draws through DrawColour or DrawVertices, and reads
// the result back with Pixel. The helpers drop their own references once an object is bound, so
// the context alone keeps it alive until something replaces it. Fatal assertions in a helper leave
// only that helper, not the test that called it.
class D3D11GL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only one level is offered, so the device must report exactly that one back.
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        D3D_FEATURE_LEVEL got = {};
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &device,
                      &got, &ctx),
            S_OK);
        EXPECT_EQ(got, D3D_FEATURE_LEVEL_11_0);
        MakeTarget(8, 8);
    }

    // Runs before the members are destroyed, so colour still holds shaders and a layout when the
    // device pointer is let go. That works because objects made on a device keep it alive, as the
    // lifetime tests below check.
    void TearDown() override
    {
        SafeRelease(rtv);
        SafeRelease(target);
        SafeRelease(dsv);
        SafeRelease(depth);
        SafeRelease(ctx);
        SafeRelease(device);
    }

    // Expects the target members to be null, since it stores new pointers over them without a
    // release. SetUp calls it once.
    void MakeTarget(UINT w, UINT h)
    {
        D3D11_TEXTURE2D_DESC d = {w, h, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
            D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, 0};
        ASSERT_EQ(device->CreateTexture2D(&d, nullptr, &target), S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(target, nullptr, &rtv), S_OK);
        d.Format = DXGI_FORMAT_R32_TYPELESS;
        d.BindFlags = D3D11_BIND_DEPTH_STENCIL;
        ASSERT_EQ(device->CreateTexture2D(&d, nullptr, &depth), S_OK);
        // The texture is typeless, so the view has to name the format; a null description would
        // have none to take over.
        D3D11_DEPTH_STENCIL_VIEW_DESC dd = {};
        dd.Format = DXGI_FORMAT_D32_FLOAT;
        dd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        ASSERT_EQ(device->CreateDepthStencilView(depth, &dd, &dsv), S_OK);
        ctx->OMSetRenderTargets(1, &rtv, dsv);
        // With 8 pixels across clip space each pixel is 0.25 wide, and the centre of pixel x lies
        // at (x + 0.5) / 4 - 1.
        const D3D11_VIEWPORT vp = {0, 0, float(w), float(h), 0, 1};
        ctx->RSSetViewports(1, &vp);
        // Alpha is zero too, so a pixel that no draw has touched reads back as kNone.
        const float black[4] = {0, 0, 0, 0};
        ctx->ClearRenderTargetView(rtv, black);
        ctx->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        width = w;
        height = h;
    }

    // Makes the colour program on first use and keeps it for the rest of the test, but binds it on
    // each call, because a test may have bound another program or layout in between.
    void DrawColour(const std::vector<ColourVertex>& vertices, D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP)
    {
        if (!colour.vs)
        {
            ASSERT_TRUE(MakeColourProgram(device, colour));
        }
        colour.Bind(ctx);
        DrawVertices(vertices.data(), UINT(vertices.size()), sizeof(ColourVertex), topology);
    }

    // Draws count vertices from a vertex buffer at slot 0 that only the binding holds.
    void DrawVertices(const void* vertices, UINT count, UINT stride,
        D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP)
    {
        ID3D11Buffer* vb = MakeVertexBuffer(device, vertices, count * stride);
        const UINT offset = 0;
        ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        // The context took its own reference when the buffer was bound, so the draw below still
        // has it. The next buffer bound at slot 0 ends its life.
        vb->Release();
        ctx->IASetPrimitiveTopology(topology);
        ctx->Draw(count, 0);
    }

    // Counts from the top-left corner: (0, 0) is the first pixel of the top row.
    Rgba Pixel(int x, int y) { return ReadTargetPixel(rtv, x, y); }

    // The "textured" program bound with its colour at white, so pixels show the texel.
    void BindTextured(TestProgram& textured)
    {
        ASSERT_TRUE(MakeTexturedProgram(device, textured));
        textured.Bind(ctx);
        ID3D11Buffer* cb = MakeWhiteColourBlock(device);
        ASSERT_NE(cb, nullptr);
        // Slot b0 is where the program reads its colour. A test that wants another colour binds
        // its own buffer there.
        ctx->PSSetConstantBuffers(0, 1, &cb);
        cb->Release();
    }

    // An RGBA8 texture of w x h texels with one level, bound at t0.
    void BindTexture(const BYTE* texels, UINT w, UINT h)
    {
        D3D11_TEXTURE2D_DESC td = {w, h, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
        // The row pitch is the tight one, 4 bytes a texel, so texels must hold 4 * w * h bytes
        // without gaps between rows.
        D3D11_SUBRESOURCE_DATA data = {texels, 4 * w, 0};
        ID3D11Texture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&td, &data, &texture), S_OK);
        ID3D11ShaderResourceView* srv = nullptr;
        ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &srv), S_OK);
        // The view holds the texture and, after the bind, the context holds the view, so both
        // local references can go.
        texture->Release();
        ctx->PSSetShaderResources(0, 1, &srv);
        srv->Release();
    }

    // Uses one address mode on all three axes, allows anisotropy up to 16 and sets no upper mip
    // limit. Taking border as a reference to an array makes the compiler refuse one that hasn't
    // four entries.
    void BindSampler(D3D11_FILTER filter, D3D11_TEXTURE_ADDRESS_MODE address, const float (&border)[4])
    {
        D3D11_SAMPLER_DESC sd = {filter, address, address, address, 0, 16, D3D11_COMPARISON_ALWAYS,
            {border[0], border[1], border[2], border[3]}, 0, D3D11_FLOAT32_MAX};
        ID3D11SamplerState* sampler = nullptr;
        ASSERT_EQ(device->CreateSamplerState(&sd, &sampler), S_OK);
        ctx->PSSetSamplers(0, 1, &sampler);
        sampler->Release();
    }

    // A running count kept by the layer; compare two readings around a call to learn whether a
    // draw was passed on.
    UINT64 DrawsIssued()
    {
        D3D11_GL_STATS s = {};
        D3D11GetGLStats(ctx, &s);
        return s.DrawsIssued;
    }

    // These six are owned references, null until SetUp fills them and released in TearDown.
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* ctx = nullptr;
    ID3D11Texture2D* target = nullptr;
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11Texture2D* depth = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    UINT width = 0, height = 0;
    // Stays empty until DrawColour or a test calls MakeColourProgram on it.
    TestProgram colour;
};

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kNone = {0, 0, 0, 0};
// Position, then u and v, in strip order: bottom left, top left, bottom right, top right. v is 0
// at the top, as Direct3D counts texture rows downwards. Depth 0.5 passes against a buffer cleared
// to 1.
const TexturedVertex kTexturedQuad[4] = {{-1, -1, 0.5f, 0, 1}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1}, {1, 1, 0.5f, 1, 0}};

TEST_F(D3D11GL, ASlotWithoutAViewSamplesTransparentBlack)
{
    TestProgram textured;
    BindTextured(textured);
    // Grey first, so that transparent black can only come from the draw. On the fixture's own
    // clear colour a draw that did nothing would pass as well.
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ctx->ClearRenderTargetView(rtv, grey);
    DrawVertices(kTexturedQuad, 4, sizeof(TexturedVertex));
    EXPECT_EQ(Pixel(3, 3), kNone);
}

// Both sampled pixels lie outside 0..1 in u, so the address mode decides what they read. With a
// single texel, wrap, clamp and mirror must all give that texel under any filter, while border
// must not.
TEST_F(D3D11GL, FiltersReadWhatDirect3DReadsFromOneTexelAndFromTwo)
{
    // u runs -1..2 across the 8 pixels (u = -0.81 at pixel 0, 1.81 at pixel 7), a slope steep in
    // v for the anisotropic footprint.
    const TexturedVertex quad[4] = {{-1, -1, 0.5f, -1, 8}, {-1, 1, 0.5f, -1, 0}, {1, -1, 0.5f, 2, 8}, {1, 1, 0.5f, 2, 0}};
    const BYTE one[4] = {200, 100, 50, 255};
    const BYTE two[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    const float green[4] = {0, 1, 0, 1};
    const Rgba texel = {200, 100, 50, 255};
    // left and right are the colours expected at pixels 0 and 7 of row 4, where u is about -0.81
    // and 1.81.
    struct Case
    {
        const char* name;
        const BYTE* texels;
        UINT w;
        D3D11_FILTER filter;
        D3D11_TEXTURE_ADDRESS_MODE address;
        Rgba left, right;
    };
    const Case cases[] = {
        {"one texel, anisotropic, wrap", one, 1, D3D11_FILTER_ANISOTROPIC, D3D11_TEXTURE_ADDRESS_WRAP, texel, texel},
        {"one texel, linear, clamp", one, 1, D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP, texel, texel},
        {"one texel, linear, mirror", one, 1, D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_MIRROR, texel, texel},
        // Outside the texture a border sampler reads its border colour, even from one texel.
        {"one texel, point, border", one, 1, D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_BORDER, kGreen, kGreen},
        {"one texel, anisotropic, border", one, 1, D3D11_FILTER_ANISOTROPIC, D3D11_TEXTURE_ADDRESS_BORDER, kGreen, kGreen},
        {"two texels, point, clamp", two, 2, D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, kRed, kGreen},
    };
    TestProgram textured;
    BindTextured(textured);
    // The quads all lie at depth 0.5. With a depth buffer the default LESS test would refuse the
    // second one, as equal is not less.
    ctx->OMSetRenderTargets(1, &rtv, nullptr);   // each draw covers the last
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BindTexture(c.texels, c.w, 1);
        BindSampler(c.filter, c.address, green);
        DrawVertices(quad, 4, sizeof(TexturedVertex));
        EXPECT_EQ(Pixel(0, 4), c.left);
        EXPECT_EQ(Pixel(7, 4), c.right);
    }

    // Two texels under a linear filter blend between them: pixel 3 (u = 0.31) lies between
    // the texel centres, a little nearer the red one.
    BindTexture(two, 2, 1);
    // The texel centres are at u = 0.25 and 0.75, so u = 0.3125 is an eighth of the way to green:
    // about 223 red and 32 green. The wide bounds leave room for filter precision but shut out
    // either pure texel.
    BindSampler(D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP, green);
    DrawVertices(quad, 4, sizeof(TexturedVertex));
    const Rgba mid = Pixel(3, 4);
    EXPECT_GT(mid[0], 150);
    EXPECT_LT(mid[0], 255);
    EXPECT_GT(mid[1], 0);
    EXPECT_LT(mid[1], 105);
}

// OpenGL's own clear obeys the colour mask, the depth mask and the scissor box, so the layer has
// to lift them for a clear and put them back for later draws.
TEST_F(D3D11GL, ClearsIgnoreWriteMasksAndScissor)
{
    D3D11_BLEND_DESC bd = {};
    bd.RenderTarget[0].RenderTargetWriteMask = 0;
    ID3D11BlendState* noWrites = nullptr;
    ASSERT_EQ(device->CreateBlendState(&bd, &noWrites), S_OK);
    ctx->OMSetBlendState(noWrites, nullptr, 0xffffffff);
    noWrites->Release();
    const D3D11_RASTERIZER_DESC scissor = {D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, TRUE, FALSE, FALSE};
    ASSERT_EQ(SetRasterizerState(device, ctx, scissor), S_OK);
    // Only pixel (0, 0) is inside the rectangle. There the colour clear has to get past the write
    // mask; at (7, 7) it has to get past the scissor as well.
    const D3D11_RECT rect = {0, 0, 1, 1};
    ctx->RSSetScissorRects(1, &rect);
    D3D11_DEPTH_STENCIL_DESC dd = {};
    dd.DepthEnable = TRUE;
    dd.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    dd.DepthFunc = D3D11_COMPARISON_LESS;
    ID3D11DepthStencilState* noDepthWrites = nullptr;
    ASSERT_EQ(device->CreateDepthStencilState(&dd, &noDepthWrites), S_OK);
    ctx->OMSetDepthStencilState(noDepthWrites, 0);
    noDepthWrites->Release();

    // Drawing before the clear makes sure these states have been in use, not merely recorded, when
    // the clear comes.
    DrawColour(FullScreenQuad(0.5f, 1, 1, 1, 1));   // writes nothing: mask 0
    const float green[4] = {0, 1, 0, 1};
    ctx->ClearRenderTargetView(rtv, green);
    EXPECT_EQ(Pixel(0, 0), kGreen);
    EXPECT_EQ(Pixel(7, 7), kGreen);

    // The depth clear reaches every pixel although depth writes are off and a scissor is set.
    ctx->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 0.25f, 0);
    // Back to the default states, with depth test LESS, depth writes on and no scissor, so the two
    // draws below show what the clear left in the depth buffer. 0.5 fails against 0.25 and keeps
    // green; 0.2 passes and turns the pixel red.
    ctx->RSSetState(nullptr);
    ctx->OMSetBlendState(nullptr, nullptr, 0xffffffff);
    ctx->OMSetDepthStencilState(nullptr, 0);
    DrawColour(FullScreenQuad(0.5f, 1, 0, 0, 1));
    EXPECT_EQ(Pixel(7, 7), kGreen) << "behind the cleared depth";
    DrawColour(FullScreenQuad(0.2f, 1, 0, 0, 1));
    EXPECT_EQ(Pixel(7, 7), kRed);
}

// The two windings have different colours, so the pixel tells which triangle got through the
// culling. OpenGL takes counter-clockwise as front by default, the opposite of Direct3D.
TEST_F(D3D11GL, FrontFacesAreClockwiseOnScreen)
{
    const std::vector<ColourVertex> clockwise = TopLeftTriangle(true, 1, 0, 0);
    const std::vector<ColourVertex> counter = TopLeftTriangle(false, 0, 1, 0);
    D3D11_RASTERIZER_DESC rd = {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ASSERT_EQ(SetRasterizerState(device, ctx, rd), S_OK);
    DrawColour(counter, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(Pixel(1, 1), kNone) << "counter-clockwise is the back: culled";
    DrawColour(clockwise, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(Pixel(1, 1), kRed);

    // The roles swap: clockwise is now the back. It is drawn first, so if it were not culled it
    // would leave red and a depth that the green triangle has to beat.
    rd.FrontCounterClockwise = TRUE;
    ASSERT_EQ(SetRasterizerState(device, ctx, rd), S_OK);
    // The red triangle left its depth behind; without this clear the next one could fail the depth
    // test and look culled.
    ctx->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    DrawColour(clockwise, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    DrawColour(counter, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(Pixel(1, 1), kGreen);
}

// OpenGL by default clips z to -1..1 and maps that to 0..1. Each depth here is picked to show
// whether that mapping crept in.
TEST_F(D3D11GL, ClipDepthRunsFromZeroToOne)
{
    ctx->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 0.3f, 0);
    DrawColour(FullScreenQuad(0.35f, 0, 1, 0, 1));
    EXPECT_EQ(Pixel(4, 4), kNone) << "depth 0.35 is behind 0.3";
    // Under OpenGL's default mapping 0.25 would be stored as 0.625, behind the 0.3, and nothing
    // would be drawn.
    DrawColour(FullScreenQuad(0.25f, 1, 0, 0, 1));
    EXPECT_EQ(Pixel(4, 4), kRed) << "depth 0.25 is in front of 0.3";
    // With the buffer at 1 the depth test can't reject the quad, so only clipping can. A -1..1
    // range would keep z = -0.1 and turn the pixel green.
    ctx->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    DrawColour(FullScreenQuad(-0.1f, 0, 1, 0, 1));
    EXPECT_EQ(Pixel(4, 4), kRed) << "z below 0 is clipped";
}

TEST_F(D3D11GL, EdgesThroughPixelCentresFollowTheTopLeftRule)
{
    // A one-pixel square whose edges all pass through pixel centres (2.5 .. 3.5 in pixels):
    // Direct3D gives it the pixel on its top and left edges, (2, 2).
    auto nx = [](float x) { return x / 4.0f - 1.0f; };
    // Both helpers turn pixel coordinates into clip space for the 8-pixel target, with y turned
    // over because clip space points up: pixel 2.5 becomes -0.375 in x and 0.375 in y.
    auto ny = [](float y) { return 1.0f - y / 4.0f; };
    DrawColour({{nx(2.5f), ny(3.5f), 0.5f, 1, 0, 0, 1}, {nx(2.5f), ny(2.5f), 0.5f, 1, 0, 0, 1}, {nx(3.5f), ny(3.5f), 0.5f, 1, 0, 0, 1},
        {nx(3.5f), ny(2.5f), 0.5f, 1, 0, 0, 1}});
    // Checks all 64 pixels, so coverage that slipped to the bottom or right edge shows up as well
    // as the missing pixel.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Pixel(x, y), (x == 2 && y == 2) ? kRed : kNone) << x << ", " << y;
}

// OpenGL counts window rows from the bottom, so an image drawn without correction would land
// upside down in memory. The test looks at the target directly, then through a staging copy, then
// through a viewport.
TEST_F(D3D11GL, RenderedTexturesKeepDirect3DMemoryLayout)
{
    // The upper half of clip space is rows 0..3 of the target, as in Direct3D.
    const std::vector<ColourVertex> upper = {{-1, 0, 0.5f, 1, 0, 0, 1}, {-1, 1, 0.5f, 1, 0, 0, 1}, {1, 0, 0.5f, 1, 0, 0, 1},
        {1, 1, 0.5f, 1, 0, 0, 1}};
    DrawColour(upper);
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(0, 3), kRed);
    EXPECT_EQ(Pixel(0, 4), kNone);

    // The default-usage target can't be mapped, so the rows are read from a staging texture of the
    // same size and format, which CopyResource requires.
    D3D11_TEXTURE2D_DESC sd = {8, 8, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0};
    ID3D11Texture2D* staging = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&sd, nullptr, &staging), S_OK);
    ctx->CopyResource(staging, target);
    D3D11_MAPPED_SUBRESOURCE m = {};
    ASSERT_EQ(ctx->Map(staging, 0, D3D11_MAP_READ, 0, &m), S_OK);
    // Eight texels of 4 bytes, with no padding between rows.
    EXPECT_EQ(m.RowPitch, 32u);
    const BYTE* rows = static_cast<const BYTE*>(m.pData);
    EXPECT_EQ(rows[0], 255) << "row 0 is the top";
    EXPECT_EQ(rows[7 * m.RowPitch], 0) << "row 7 is the bottom";
    ctx->Unmap(staging, 0);
    staging->Release();

    // A viewport and a scissor rectangle count from the top-left corner.
    const float black[4] = {0, 0, 0, 0};
    ctx->ClearRenderTargetView(rtv, black);
    // The first quad left depth 0.5 in rows 0 to 3. The next is at 0.5 too and would fail the LESS
    // test there.
    ctx->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    // Two pixels high from the top, so rows 0 and 1 are drawn and row 2 stays clear.
    const D3D11_VIEWPORT top = {0, 0, 8, 2, 0, 1};
    ctx->RSSetViewports(1, &top);
    DrawColour(FullScreenQuad(0.5f, 0, 1, 0, 1));
    EXPECT_EQ(Pixel(5, 1), kGreen);
    EXPECT_EQ(Pixel(5, 2), kNone);
}

// Release returns the count that is left, which the test uses to see who holds a reference. Each
// getter must add one that the caller then gives back.
TEST_F(D3D11GL, GettersReturnWhatWasBoundWithAReference)
{
    D3D11_SAMPLER_DESC sd = {D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
        D3D11_TEXTURE_ADDRESS_WRAP, 0, 0, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    ID3D11SamplerState* sampler = nullptr;
    ASSERT_EQ(device->CreateSamplerState(&sd, &sampler), S_OK);
    // Slot 3 rather than 0, so a getter that ignored the start slot would be caught. The count is
    // now 2: ours and the context's.
    ctx->PSSetSamplers(3, 1, &sampler);
    ID3D11SamplerState* got = nullptr;
    ctx->PSGetSamplers(3, 1, &got);
    EXPECT_EQ(got, sampler);
    EXPECT_EQ(got->Release(), 2u) << "ours and the context's";
    // Starts out non-null, so the null check shows that the getter wrote to it.
    ID3D11SamplerState* none = sampler;
    ctx->VSGetSamplers(3, 1, &none);
    EXPECT_EQ(none, nullptr) << "stages have their own slots";
    EXPECT_EQ(sampler->Release(), 1u);
    // The array is value-initialised, so it holds one null pointer. That unbinds the slot and
    // gives up the last reference; sampler must not be used after this.
    ctx->PSSetSamplers(3, 1, std::array<ID3D11SamplerState*, 1>{}.data());

    D3D11_DEPTH_STENCIL_DESC dd = {};
    dd.DepthEnable = TRUE;
    dd.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    dd.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    ID3D11DepthStencilState* ds = nullptr;
    ASSERT_EQ(device->CreateDepthStencilState(&dd, &ds), S_OK);
    ctx->OMSetDepthStencilState(ds, 5);
    // Our reference goes before the getter runs. The pointer is still good for the comparison
    // below, because the binding keeps the object alive.
    ds->Release();
    ID3D11DepthStencilState* gotDs = nullptr;
    UINT ref = 0;
    ctx->OMGetDepthStencilState(&gotDs, &ref);
    EXPECT_EQ(gotDs, ds);
    EXPECT_EQ(ref, 5u);
    ASSERT_NE(gotDs, nullptr);
    EXPECT_EQ(gotDs->Release(), 1u) << "the context's is left";

    ID3D11RenderTargetView* gotRtv = nullptr;
    ID3D11DepthStencilView* gotDsv = nullptr;
    ctx->OMGetRenderTargets(1, &gotRtv, &gotDsv);
    EXPECT_EQ(gotRtv, rtv);
    EXPECT_EQ(gotDsv, dsv);
    ASSERT_TRUE(gotRtv && gotDsv);
    EXPECT_EQ(gotRtv->Release(), 2u) << "the fixture's and the context's";
    EXPECT_EQ(gotDsv->Release(), 2u);

    // The address 1 is a marker and is never followed. If the getter left it alone, the check for
    // null would fail.
    ID3D11RasterizerState* rs = reinterpret_cast<ID3D11RasterizerState*>(1);
    ctx->RSGetState(&rs);
    EXPECT_EQ(rs, nullptr) << "nothing bound: the default state";
}

// In Direct3D textures and samplers have separate slots, while an OpenGL texture unit pairs one of
// each. The program's table says which pair belongs to a sampler uniform, and the layer has to
// follow it.
TEST_F(D3D11GL, ATextureIsSampledWithTheSamplerTheProgramNamesForIt)
{
    // t3 is sampled through s1: a clamping sampler in s1 decides, not the wrapping one in s3.
    const char vsText[] = "#version 330 core\nlayout(location = 0) in vec4 POSITION0;\nlayout(location = 1) in vec2 TEXCOORD0;\n"
                          "out vec2 vUV;\nvoid main() { gl_Position = POSITION0; vUV = TEXCOORD0; }\n";
    const char psText[] = "#version 330 core\nuniform sampler2D g_tex;\nin vec2 vUV;\nlayout(location = 0) out vec4 SV_Target0;\n"
                          "void main() { SV_Target0 = texture(g_tex, vUV); }\n";
    // Ties each semantic name and index to the attribute location declared in the shader text:
    // POSITION0 at 0 and TEXCOORD0 at 1.
    const D3D11_GLSL_INPUT in[] = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 1}};
    // The uniform's name, then its texture slot, 3, then its sampler slot, 1.
    const D3D11_GLSL_TEXTURE tex[] = {{"g_tex", 3, 1}};
    const std::vector<BYTE> vsCode = D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, vsText, in, 2, nullptr, 0, nullptr, 0);
    const std::vector<BYTE> psCode = D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER, psText, nullptr, 0, nullptr, 0, tex, 1);
    TestProgram program;
    ASSERT_EQ(device->CreateVertexShader(vsCode.data(), vsCode.size(), nullptr, &program.vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(psCode.data(), psCode.size(), nullptr, &program.ps), S_OK);
    // Matches TexturedVertex: three floats of position, then u and v from byte 12.
    const D3D11_INPUT_ELEMENT_DESC e[] = {{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ASSERT_EQ(device->CreateInputLayout(e, 2, vsCode.data(), vsCode.size(), &program.layout), S_OK);
    program.Bind(ctx);

    // Two texels, red then green.
    const BYTE texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    D3D11_TEXTURE2D_DESC td = {2, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    D3D11_SUBRESOURCE_DATA data = {texels, 8, 0};
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, &data, &texture), S_OK);
    ID3D11ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &srv), S_OK);
    texture->Release();
    ctx->PSSetShaderResources(3, 1, &srv);
    srv->Release();
    D3D11_SAMPLER_DESC sd = {D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
        D3D11_TEXTURE_ADDRESS_CLAMP, 0, 0, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    ID3D11SamplerState* clamp = nullptr;
    ASSERT_EQ(device->CreateSamplerState(&sd, &clamp), S_OK);
    // The same description with only the address modes changed, so nothing else can cause a
    // difference between the samplers.
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    ID3D11SamplerState* wrap = nullptr;
    ASSERT_EQ(device->CreateSamplerState(&sd, &wrap), S_OK);
    ctx->PSSetSamplers(1, 1, &clamp);
    ctx->PSSetSamplers(3, 1, &wrap);
    clamp->Release();
    wrap->Release();

    // u runs 0..2 across the target: pixel 5 has u = 1.375, texel 2 wrapped (red) or clamped (green).
    const TexturedVertex quad[4] = {{-1, -1, 0.5f, 0, 1}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 2, 1}, {1, 1, 0.5f, 2, 0}};
    DrawVertices(quad, 4, sizeof(TexturedVertex));
    // A control: u = 0.375 is inside the texture, so both samplers would give red here. Pixel 5 is
    // the one that tells them apart.
    EXPECT_EQ(Pixel(1, 4), kRed);
    EXPECT_EQ(Pixel(5, 4), kGreen);
}

// Draws the same quad with the anisotropic and the trilinear filter and wants identical pixels. On
// any other renderer the test is skipped, since this rule holds for the software one alone.
TEST_F(D3D11GL, AnisotropicSamplersFilterTrilinearlyOnTheSoftwareRasteriser)
{
    // Mesa's software anisotropic filter (an elliptical average over the whole footprint) costs
    // several times a frame's budget over a textured floor, so there it is left out.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || !std::strstr(renderer, "llvmpipe"))
        GTEST_SKIP() << "not the software rasteriser: " << (renderer ? renderer : "?");
    // A 2 x 2 checker squeezed four texels a pixel in v: an anisotropic average greys it out.
    const TexturedVertex quad[4] = {{-1, -1, 0.5f, 0, 16}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 16}, {1, 1, 0.5f, 1, 0}};
    const BYTE checker[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    const float none[4] = {0, 0, 0, 0};
    TestProgram textured;
    BindTextured(textured);
    // Both quads are at depth 0.5; with the depth buffer bound the second would be refused and the
    // rows would match for the wrong reason.
    ctx->OMSetRenderTargets(1, &rtv, nullptr);
    BindTexture(checker, 2, 2);
    // Row 3 of the target, eight pixels for each filter in turn.
    std::vector<Rgba> rows[2];
    const D3D11_FILTER filters[2] = {D3D11_FILTER_ANISOTROPIC, D3D11_FILTER_MIN_MAG_MIP_LINEAR};
    for (int i = 0; i < 2; ++i)
    {
        BindSampler(filters[i], D3D11_TEXTURE_ADDRESS_WRAP, none);
        DrawVertices(quad, 4, sizeof(TexturedVertex));
        for (int x = 0; x < 8; ++x)
            rows[i].push_back(Pixel(x, 3));
    }
    EXPECT_EQ(rows[0], rows[1]);
}

TEST_F(D3D11GL, InputLayoutMustHoldEverySemanticTheProgramReads)
{
    ASSERT_TRUE(MakeColourProgram(device, colour));
    const D3D11_INPUT_ELEMENT_DESC positionOnly[] = {{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    // A marker address, so the null check below proves that a refused call clears the out-pointer.
    ID3D11InputLayout* layout = reinterpret_cast<ID3D11InputLayout*>(1);
    EXPECT_EQ(device->CreateInputLayout(positionOnly, 1, colour.vsCode.data(), colour.vsCode.size(), &layout), E_INVALIDARG);
    EXPECT_EQ(layout, nullptr);
    // Accepted although it has more than the program reads and spells POSITION in lower case,
    // since semantic names are compared without regard to case. The appended elements fall at
    // bytes 12, 20 and 32. COLOR is four normalised bytes here, though the shader takes floats.
    const D3D11_INPUT_ELEMENT_DESC extra[] = {
        {"position", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ASSERT_EQ(device->CreateInputLayout(extra, 4, colour.vsCode.data(), colour.vsCode.size(), &layout), S_OK);

    // The mesh vertex: colour as four bytes at byte 32, red in the lowest byte.
    struct MeshVertex
    {
        float pos[3], uv[2], normal[3];
        uint32_t color;
    };
    // Guards the match between the struct and the appended offsets: 12 + 8 + 12 + 4 bytes without
    // padding.
    static_assert(sizeof(MeshVertex) == 36);
    // On a little-endian machine 0xFF0000FF is stored as FF 00 00 FF, which is red 255 and alpha
    // 255.
    const MeshVertex quad[4] = {{{-1, -1, 0.5f}, {}, {}, 0xFF0000FFu}, {{-1, 1, 0.5f}, {}, {}, 0xFF0000FFu},
        {{1, -1, 0.5f}, {}, {}, 0xFF0000FFu}, {{1, 1, 0.5f}, {}, {}, 0xFF0000FFu}};
    colour.Bind(ctx);
    // Must follow Bind, which sets the program's own layout for ColourVertex.
    ctx->IASetInputLayout(layout);
    layout->Release();
    DrawVertices(quad, 4, sizeof(MeshVertex));
    EXPECT_EQ(Pixel(2, 2), kRed);
}

TEST_F(D3D11GL, IndexedDrawsUseTheIndexBuffer)
{
    ASSERT_TRUE(MakeColourProgram(device, colour));
    colour.Bind(ctx);
    const std::vector<ColourVertex> v = FullScreenQuad(0.5f, 0, 1, 0, 1);
    ID3D11Buffer* vb = MakeVertexBuffer(device, v.data(), UINT(v.size() * sizeof(ColourVertex)));
    // The three leading nines point beyond the four vertices; a draw that ignored its start index
    // would fetch them. From index 3 on come the two triangles of the quad, 0 1 2 and 2 1 3.
    const uint32_t indices[] = {9, 9, 9, 0, 1, 2, 2, 1, 3};
    D3D11_BUFFER_DESC id = {sizeof(indices), D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA data = {indices, 0, 0};
    ID3D11Buffer* ib = nullptr;
    ASSERT_EQ(device->CreateBuffer(&id, &data, &ib), S_OK);
    const UINT stride = sizeof(ColourVertex), offset = 0;
    ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    ctx->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
    ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ctx->DrawIndexed(3, 3, 0);   // the first triangle only: lower-left half
    EXPECT_EQ(Pixel(0, 7), kGreen);
    EXPECT_EQ(Pixel(7, 0), kNone);
    // Six indices take in both triangles. The first fails the depth test against its own earlier
    // depth, which does no harm, and the second fills the upper right.
    ctx->DrawIndexed(6, 3, 0);
    EXPECT_EQ(Pixel(7, 0), kGreen);
    vb->Release();
    ib->Release();
}

// Guards against upload memory being used again while a buffer still relies on it. The buffer
// written once must keep its colour, however much passes through the other.
TEST_F(D3D11GL, ConstantBuffersKeepTheirContentsAcrossManyUploads)
{
    // Green written once; then megabytes of writes to another dynamic constant buffer.
    TestProgram textured;
    ASSERT_TRUE(MakeTexturedProgram(device, textured));
    textured.Bind(ctx);
    const float green[4] = {0, 1, 0, 1};
    D3D11_BUFFER_DESC cd = {16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    D3D11_SUBRESOURCE_DATA data = {green, 0, 0};
    ID3D11Buffer* kept = nullptr;
    ASSERT_EQ(device->CreateBuffer(&cd, &data, &kept), S_OK);
    cd.ByteWidth = 1024;
    ID3D11Buffer* busy = nullptr;
    ASSERT_EQ(device->CreateBuffer(&cd, nullptr, &busy), S_OK);
    // 12000 discards of 1024 bytes come to about 12 MB. Each one may hand out new storage, so this
    // is where a shared upload area would wrap round.
    for (int i = 0; i < 12000; ++i)
    {
        D3D11_MAPPED_SUBRESOURCE m = {};
        ASSERT_EQ(ctx->Map(busy, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
        std::memset(m.pData, i & 0xff, 1024);
        ctx->Unmap(busy, 0);
    }
    // Bound only now, so its contents had to last without a binding to protect them.
    ctx->PSSetConstantBuffers(0, 1, &kept);
    // The program multiplies the texel by the constant, so a white texel lets the buffer's colour
    // through unchanged.
    const BYTE white[4] = {255, 255, 255, 255};
    D3D11_TEXTURE2D_DESC td = {1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    D3D11_SUBRESOURCE_DATA texel = {white, 4, 0};
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, &texel, &texture), S_OK);
    ID3D11ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &srv), S_OK);
    ctx->PSSetShaderResources(0, 1, &srv);
    DrawVertices(kTexturedQuad, 4, sizeof(TexturedVertex));
    EXPECT_EQ(Pixel(4, 4), kGreen);
    srv->Release();
    texture->Release();
    busy->Release();
    kept->Release();
}

TEST_F(D3D11GL, ADrawWithoutBothProgramsDrawsNothing)
{
    ASSERT_TRUE(MakeColourProgram(device, colour));
    colour.Bind(ctx);
    // Must come after Bind, which sets both stages.
    ctx->PSSetShader(nullptr, nullptr, 0);
    // The count is compared as well as the pixel, so the test tells a draw that was never issued
    // from one that merely left no mark.
    const UINT64 before = DrawsIssued();
    const std::vector<ColourVertex> v = FullScreenQuad(0.5f, 1, 0, 0, 1);
    DrawVertices(v.data(), 4, sizeof(ColourVertex));
    EXPECT_EQ(DrawsIssued(), before);
    EXPECT_EQ(Pixel(4, 4), kNone);
}

// Each description breaks one rule, and where a step builds on the last, the earlier mistake is
// put right first. Out-pointers start at a marker address, so the null checks prove they were
// written.
TEST_F(D3D11GL, RefusedDescriptionsGiveAFailureAndNoObject)
{
    // The size of a constant buffer must be a multiple of 16 bytes, and 100 is not.
    D3D11_BUFFER_DESC cb = {100, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* buffer = reinterpret_cast<ID3D11Buffer*>(1);
    EXPECT_EQ(device->CreateBuffer(&cb, nullptr, &buffer), E_INVALIDARG);
    EXPECT_EQ(buffer, nullptr);
    cb.ByteWidth = 0;
    EXPECT_EQ(device->CreateBuffer(&cb, nullptr, &buffer), E_INVALIDARG);
    D3D11_BUFFER_DESC dyn = {64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    EXPECT_EQ(device->CreateBuffer(&dyn, nullptr, &buffer), E_INVALIDARG) << "dynamic without CPU write";

    // Address modes are numbered from 1, so the 0 in U is not a mode; V and W are valid.
    D3D11_SAMPLER_DESC sd = {D3D11_FILTER_MIN_MAG_MIP_LINEAR, static_cast<D3D11_TEXTURE_ADDRESS_MODE>(0),
        D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, 0, 0, D3D11_COMPARISON_ALWAYS, {}, 0, D3D11_FLOAT32_MAX};
    ID3D11SamplerState* sampler = reinterpret_cast<ID3D11SamplerState*>(1);
    EXPECT_EQ(device->CreateSamplerState(&sd, &sampler), E_INVALIDARG);
    EXPECT_EQ(sampler, nullptr);

    // Blend factors and operations are numbered from 1 too, so the fields left at zero are invalid
    // once blending is on. With BlendEnable off the same description is accepted.
    D3D11_BLEND_DESC bd = {};
    bd.RenderTarget[0].BlendEnable = TRUE;
    bd.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    bd.RenderTarget[0].RenderTargetWriteMask = 0xF;
    ID3D11BlendState* blend = reinterpret_cast<ID3D11BlendState*>(1);
    EXPECT_EQ(device->CreateBlendState(&bd, &blend), E_INVALIDARG) << "zero factors and operations";
    EXPECT_EQ(blend, nullptr);
    bd.RenderTarget[0].BlendEnable = FALSE;
    EXPECT_EQ(device->CreateBlendState(&bd, &blend), S_OK) << "unused when blending is off";
    SafeRelease(blend);

    // The full chain of an 8 x 8 texture is 8, 4, 2 and 1, so a fifth level can't exist.
    D3D11_TEXTURE2D_DESC td = {8, 8, 5, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ID3D11Texture2D* texture = reinterpret_cast<ID3D11Texture2D*>(1);
    EXPECT_EQ(device->CreateTexture2D(&td, nullptr, &texture), E_INVALIDARG) << "8 x 8 has 4 levels";
    EXPECT_EQ(texture, nullptr);
    // One level is valid, which leaves the format as the only thing wrong.
    td.MipLevels = 1;
    td.Format = DXGI_FORMAT_D32_FLOAT;
    EXPECT_EQ(device->CreateTexture2D(&td, nullptr, &texture), E_INVALIDARG) << "typed depth as shader resource";
    td.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    td.Usage = D3D11_USAGE_IMMUTABLE;
    EXPECT_EQ(device->CreateTexture2D(&td, nullptr, &texture), E_INVALIDARG) << "immutable without data";

    // Valid code for the other stage: the byte code carries its kind, and the vertex call must
    // check it.
    const std::vector<BYTE> ps = D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER,
        "#version 330 core\nout vec4 c; void main() { c = vec4(1); }\n", nullptr, 0, nullptr, 0, nullptr, 0);
    ID3D11VertexShader* vs = reinterpret_cast<ID3D11VertexShader*>(1);
    EXPECT_EQ(device->CreateVertexShader(ps.data(), ps.size(), nullptr, &vs), E_INVALIDARG) << "pixel byte code";
    EXPECT_EQ(vs, nullptr);
    // Making the byte code doesn't compile the text; the error comes out when the shader is
    // created.
    const std::vector<BYTE> broken = D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, "void main() { nonsense; }\n",
        nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(device->CreateVertexShader(broken.data(), broken.size(), nullptr, &vs), E_INVALIDARG) << "does not compile";
    const char junk[] = "not byte code";
    EXPECT_EQ(device->CreateVertexShader(junk, sizeof(junk), nullptr, &vs), E_INVALIDARG);
}

// What Map allows follows from the usage and CPU access given at creation. A refused Map must
// leave the buffer as it was, which is why the calls run in this order on one buffer.
TEST_F(D3D11GL, MapFollowsUsage)
{
    D3D11_BUFFER_DESC bd = {64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* dynamic = nullptr;
    ASSERT_EQ(device->CreateBuffer(&bd, nullptr, &dynamic), S_OK);
    D3D11_MAPPED_SUBRESOURCE m = {};
    EXPECT_EQ(ctx->Map(dynamic, 0, D3D11_MAP_READ, 0, &m), E_INVALIDARG);
    EXPECT_EQ(ctx->Map(dynamic, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
    EXPECT_NE(m.pData, nullptr);
    // The earlier mapping stays in force after this refusal, and the single Unmap below ends it.
    EXPECT_EQ(ctx->Map(dynamic, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), E_INVALIDARG) << "already mapped";
    ctx->Unmap(dynamic, 0);
    dynamic->Release();

    // Default usage without CPU access, so even a discarding write is refused.
    bd.Usage = D3D11_USAGE_DEFAULT;
    bd.CPUAccessFlags = 0;
    ID3D11Buffer* plain = nullptr;
    ASSERT_EQ(device->CreateBuffer(&bd, nullptr, &plain), S_OK);
    EXPECT_EQ(ctx->Map(plain, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), E_INVALIDARG);
    plain->Release();
}

TEST_F(D3D11GL, UpdateSubresourceWritesABoxOfATexture)
{
    D3D11_TEXTURE2D_DESC td = {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    std::vector<BYTE> zeros(64, 0);
    D3D11_SUBRESOURCE_DATA data = {zeros.data(), 16, 0};
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, &data, &texture), S_OK);
    // A 2 x 2 box at (1, 1), from rows 12 bytes apart.
    BYTE src[24];
    for (int i = 0; i < 24; ++i)
        src[i] = BYTE(i + 1);
    // Left, top and front, then right, bottom and back, with the last three exclusive: columns 1
    // and 2 of rows 1 and 2.
    const D3D11_BOX box = {1, 1, 0, 3, 3, 1};
    // src counts up from 1. The first row takes bytes 1 to 8, the pitch of 12 skips 9 to 12, and
    // the second row starts at 13. So texel (1, 1) begins with 1, (2, 1) with 5 and (1, 2) with
    // 13.
    ctx->UpdateSubresource(texture, 0, &box, src, 12, 0);
    // The same description turned into a staging one, which may have no bind flags and needs CPU
    // read access to be mapped.
    td.Usage = D3D11_USAGE_STAGING;
    td.BindFlags = 0;
    td.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Texture2D* staging = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &staging), S_OK);
    ctx->CopyResource(staging, texture);
    D3D11_MAPPED_SUBRESOURCE m = {};
    ASSERT_EQ(ctx->Map(staging, 0, D3D11_MAP_READ, 0, &m), S_OK);
    const BYTE* p = static_cast<const BYTE*>(m.pData);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1 * m.RowPitch + 4], 1);
    EXPECT_EQ(p[1 * m.RowPitch + 8], 5);
    EXPECT_EQ(p[2 * m.RowPitch + 4], 13);
    // Column 3 is just right of the box and must still be zero.
    EXPECT_EQ(p[2 * m.RowPitch + 12], 0);
    ctx->Unmap(staging, 0);
    staging->Release();
    texture->Release();
}

// A pixel program sampling one texel of a cube or array texture chosen by constants.
TEST_F(D3D11GL, CubeAndArrayTexturesSampleTheirFacesAndSlices)
{
    const char vsText[] = "#version 330 core\nlayout(location = 0) in vec4 POSITION0;\nvoid main() { gl_Position = POSITION0; }\n";
    // One vector drives both lookups: a negative w samples the cube along xyz, and otherwise w is
    // the array slice.
    const char psText[] = R"(#version 330 core
layout(std140) uniform cbLookup { vec4 g_dir; };
uniform samplerCube g_cube;
uniform sampler2DArray g_array;
layout(location = 0) out vec4 SV_Target0;
void main() { SV_Target0 = g_dir.w < 0.0 ? texture(g_cube, g_dir.xyz) : texture(g_array, vec3(0.5, 0.5, g_dir.w)); }
)";
    const D3D11_GLSL_INPUT in[] = {{"POSITION", 0, 0}};
    // The block reads constant slot 4 and the textures below read t2 and t5. Uneven numbers show
    // that the table's slots are used, not the order of declaration.
    const D3D11_GLSL_BLOCK blocks[] = {{"cbLookup", 4}};
    const D3D11_GLSL_TEXTURE tex[] = {{"g_cube", 2, 0}, {"g_array", 5, 0}};
    const std::vector<BYTE> vsCode = D3D11MakeGLSLBytecode(D3D11_GLSL_VERTEX_SHADER, vsText, in, 1, nullptr, 0, nullptr, 0);
    const std::vector<BYTE> psCode = D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER, psText, nullptr, 0, blocks, 1, tex, 2);
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D11InputLayout* layout = nullptr;
    ASSERT_EQ(device->CreateVertexShader(vsCode.data(), vsCode.size(), nullptr, &vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(psCode.data(), psCode.size(), nullptr, &ps), S_OK);
    const D3D11_INPUT_ELEMENT_DESC e[] = {{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ASSERT_EQ(device->CreateInputLayout(e, 1, vsCode.data(), vsCode.size(), &layout), S_OK);

    // Six 1 x 1 slices: slice i has red = 40 * i.
    BYTE texels[6][4];
    D3D11_SUBRESOURCE_DATA slices[6];
    // The largest value is 40 * 5 = 200, which fits a byte, and the steps are wide enough to tell
    // the slices apart.
    for (int i = 0; i < 6; ++i)
    {
        texels[i][0] = BYTE(40 * i);
        texels[i][1] = 0;
        texels[i][2] = 0;
        texels[i][3] = 255;
        slices[i] = {texels[i], 4, 0};
    }
    D3D11_TEXTURE2D_DESC td = {1, 1, 1, 6, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0,
        D3D11_RESOURCE_MISC_TEXTURECUBE};
    ID3D11Texture2D* cube = nullptr;
    ID3D11Texture2D* array = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, slices, &cube), S_OK);
    // Without the cube flag the same six slices make a plain 2D array. The views below are given
    // no description and take their kind from the texture.
    td.MiscFlags = 0;
    ASSERT_EQ(device->CreateTexture2D(&td, slices, &array), S_OK);
    ID3D11ShaderResourceView* views[2] = {};
    ASSERT_EQ(device->CreateShaderResourceView(cube, nullptr, &views[0]), S_OK);
    ASSERT_EQ(device->CreateShaderResourceView(array, nullptr, &views[1]), S_OK);
    ctx->PSSetShaderResources(2, 1, &views[0]);
    ctx->PSSetShaderResources(5, 1, &views[1]);

    D3D11_BUFFER_DESC cd = {16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* cb = nullptr;
    ASSERT_EQ(device->CreateBuffer(&cd, nullptr, &cb), S_OK);
    ctx->PSSetConstantBuffers(4, 1, &cb);
    ctx->VSSetShader(vs, nullptr, 0);
    ctx->PSSetShader(ps, nullptr, 0);
    ctx->IASetInputLayout(layout);
    // Only the positions matter. The layout has no colour element, and the stride steps over the
    // colours in the buffer.
    const std::vector<ColourVertex> quad = FullScreenQuad(0.5f, 0, 0, 0, 0);
    ID3D11Buffer* vb = MakeVertexBuffer(device, quad.data(), UINT(quad.size() * sizeof(ColourVertex)));
    const UINT stride = sizeof(ColourVertex), offset = 0;
    ctx->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    ctx->OMSetDepthStencilState(nullptr, 0);

    struct Lookup
    {
        float dir[4];
        int red;
    };
    // Cube faces are stored in the order +X, -X, +Y, -Y, +Z, -Z, so -Z is slice 5 and gives 200.
    // The last two rows ask the array for slices 2 and 5.
    const Lookup lookups[] = {{{1, 0, 0, -1}, 0}, {{-1, 0, 0, -1}, 40}, {{0, 1, 0, -1}, 80}, {{0, 0, -1, -1}, 200},
        {{0, 0, 0, 2}, 80}, {{0, 0, 0, 5}, 200}};
    for (const Lookup& l : lookups)
    {
        D3D11_MAPPED_SUBRESOURCE m = {};
        ASSERT_EQ(ctx->Map(cb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
        std::memcpy(m.pData, l.dir, 16);
        ctx->Unmap(cb, 0);
        // Each draw leaves depth 0.5 behind, and the next, at the same depth, would fail the LESS
        // test and show the previous colour.
        ctx->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        ctx->Draw(4, 0);
        EXPECT_EQ(Pixel(4, 4), (Rgba{l.red, 0, 0, 255})) << l.dir[0] << " " << l.dir[1] << " " << l.dir[2] << " " << l.dir[3];
    }
    vb->Release();
    cb->Release();
    views[0]->Release();
    views[1]->Release();
    cube->Release();
    array->Release();
    layout->Release();
    ps->Release();
    vs->Release();
}

TEST_F(D3D11GL, BlockCompressedTexturesUploadAndSample)
{
    // S3TC is an optional OpenGL extension, so the test asks the device first and skips where the
    // format isn't offered.
    UINT support = 0;
    if (FAILED(device->CheckFormatSupport(DXGI_FORMAT_BC1_UNORM, &support)) || !(support & D3D11_FORMAT_SUPPORT_TEXTURE2D))
        GTEST_SKIP() << "no S3TC in this driver";
    // One BC1 block: both end points pure red (RGB565 0xF800), every index 0.
    const BYTE block[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    // For block formats the pitch counts a row of blocks, not of texels: one 4 x 4 block of 8
    // bytes. That is also where the 4 bits per pixel below come from.
    D3D11_SUBRESOURCE_DATA data = {block, 8, 0};
    D3D11_TEXTURE2D_DESC td = {4, 4, 1, 1, DXGI_FORMAT_BC1_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, &data, &texture), S_OK);
    ID3D11ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &srv), S_OK);
    EXPECT_EQ(DXGIFormatBitsPerPixel(DXGI_FORMAT_BC1_UNORM), 4u);
    EXPECT_TRUE(DXGIFormatIsCompressed(DXGI_FORMAT_BC7_UNORM));

    TestProgram textured;
    ASSERT_TRUE(MakeTexturedProgram(device, textured));
    textured.Bind(ctx);
    const float white[4] = {1, 1, 1, 1};
    D3D11_BUFFER_DESC cd = {16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA cdata = {white, 0, 0};
    ID3D11Buffer* cb = nullptr;
    ASSERT_EQ(device->CreateBuffer(&cd, &cdata, &cb), S_OK);
    ctx->PSSetConstantBuffers(0, 1, &cb);
    ctx->PSSetShaderResources(0, 1, &srv);
    DrawVertices(kTexturedQuad, 4, sizeof(TexturedVertex));
    EXPECT_EQ(Pixel(4, 4), kRed);
    cb->Release();
    srv->Release();
    texture->Release();
}

// Direct3D lets a program release the device first and its objects later. The count the caller
// sees drops to 0 while the device itself must live on inside them.
TEST(D3D11LifetimeGL, ObjectsReleasedAfterTheDeviceAreSafe)
{
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* ctx = nullptr;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr, &ctx), S_OK);
    D3D11_TEXTURE2D_DESC td = {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &texture), S_OK);
    ID3D11ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device->CreateShaderResourceView(texture, nullptr, &srv), S_OK);
    texture->Release();   // the view holds it
    ctx->PSSetShaderResources(0, 1, &srv);
    D3D11_BUFFER_DESC bd = {64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* buffer = nullptr;
    ASSERT_EQ(device->CreateBuffer(&bd, nullptr, &buffer), S_OK);
    // The context goes first and takes its binding of the view with it. That is why the view's own
    // Release further down can return 0.
    ctx->Release();
    EXPECT_EQ(device->Release(), 0u);

    // The children keep the GL context alive and can still be used and released.
    ID3D11Device* owner = nullptr;
    // Hands out a new reference although the device's count had reached 0, so the caller has to
    // release it again.
    srv->GetDevice(&owner);
    EXPECT_EQ(owner, device);
    SafeRelease(owner);
    D3D11_SHADER_RESOURCE_VIEW_DESC sd = {};
    // The view was made without a description, yet reports the full one worked out from its
    // texture.
    srv->GetDesc(&sd);
    EXPECT_EQ(sd.ViewDimension, D3D11_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(srv->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u);

    // A new device afterwards works as the first did.
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr, &ctx), S_OK);
    ctx->Release();
    device->Release();
}

TEST(D3D11LifetimeGL, TheDeviceIsDestroyedWithTheLastReferenceToItOrItsChildren)
{
    // Direct3D destroys a device when nothing refers to it or to an object made on it; input
    // layouts made, refused or only checked (no out-pointer) leave nothing of their own behind.
    const UINT before = D3D11GetLiveDeviceCount();
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* ctx = nullptr;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr, &ctx), S_OK);
    EXPECT_EQ(D3D11GetLiveDeviceCount(), before + 1);
    {
        // This scope ends the program's life: its shaders and layout are released at the closing
        // brace, before the last count is taken.
        TestProgram colour;
        ASSERT_TRUE(MakeColourProgram(device, colour));
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ID3D11InputLayout* refused = nullptr;
        // Offers only the first element, so COLOR is missing.
        EXPECT_EQ(device->CreateInputLayout(elements, 1, colour.vsCode.data(), colour.vsCode.size(), &refused), E_INVALIDARG);
        // With no out-pointer the call only validates, and S_FALSE is its way of saying that the
        // layout would be accepted.
        EXPECT_EQ(device->CreateInputLayout(elements, 2, colour.vsCode.data(), colour.vsCode.size(), nullptr), S_FALSE);
        // Binding adds references held by the context. They must go with the context, or the
        // device would never be destroyed.
        colour.Bind(ctx);
        ctx->Release();
        EXPECT_EQ(device->Release(), 0u);
        // The program's shaders and layout still hold it.
        EXPECT_EQ(D3D11GetLiveDeviceCount(), before + 1);
    }
    EXPECT_EQ(D3D11GetLiveDeviceCount(), before);
}

// Each device has its own OpenGL context, and object names in separate contexts can be the same
// numbers. A release or clear made in the wrong context could hit the other device's objects.
TEST(D3D11LifetimeGL, TwoDevicesSideBySide)
{
    // Releasing one device's objects, or the device itself, leaves the other one working.
    auto makeTarget = [](ID3D11Device* device, ID3D11Texture2D** texture, ID3D11RenderTargetView** rtv) {
        // Fatal assertions need a function that returns void, so the lambda hands its results back
        // through pointers.
        D3D11_TEXTURE2D_DESC d = {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
        ASSERT_EQ(device->CreateTexture2D(&d, nullptr, texture), S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(*texture, nullptr, rtv), S_OK);
    };
    ID3D11Device* a = nullptr;
    ID3D11DeviceContext* actx = nullptr;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &a, nullptr, &actx), S_OK);
    ID3D11Texture2D* at = nullptr;
    ID3D11RenderTargetView* artv = nullptr;
    makeTarget(a, &at, &artv);
    ID3D11Device* b = nullptr;
    ID3D11DeviceContext* bctx = nullptr;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &b, nullptr, &bctx), S_OK);
    ID3D11Texture2D* bt = nullptr;
    ID3D11RenderTargetView* brtv = nullptr;
    makeTarget(b, &bt, &brtv);

    const float green[4] = {0, 1, 0, 1};
    // Device b was the last one used, so these releases have to find their way back to a's
    // context, and the clear below to b's.
    artv->Release();
    at->Release();
    bctx->ClearRenderTargetView(brtv, green);
    EXPECT_EQ(ReadTargetPixel(brtv, 1, 1), (Rgba{0, 255, 0, 255}));
    actx->Release();
    a->Release();
    // A different colour from the first clear, so a clear that did nothing after a was destroyed
    // can't pass on the old green.
    const float red[4] = {1, 0, 0, 1};
    bctx->ClearRenderTargetView(brtv, red);
    EXPECT_EQ(ReadTargetPixel(brtv, 2, 2), (Rgba{255, 0, 0, 255}));
    brtv->Release();
    bt->Release();
    bctx->Release();
    b->Release();
}

// Each call has one argument the layer must refuse: the null driver type, an SDK version that
// isn't D3D11_SDK_VERSION, and a list with no level it can offer. The marker address shows that
// the device pointer is cleared.
TEST(D3D11LifetimeGL, DeviceCreationRefusals)
{
    ID3D11Device* device = reinterpret_cast<ID3D11Device*>(1);
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_NULL, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, 6, &device, nullptr, nullptr), E_INVALIDARG);
    const D3D_FEATURE_LEVEL only111 = D3D_FEATURE_LEVEL_11_1;
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &only111, 1, D3D11_SDK_VERSION, &device, nullptr, nullptr),
        DXGI_ERROR_UNSUPPORTED) << "GL here offers level 11_0 at most";
}

TEST(D3D11LifetimeGL, SwapChainOfZeroSizeTakesTheClientSize)
{
    // As in DXGI: a zero buffer width or height is the window's client width or height.
    HWND window = CreateTestWindow(96, 64);
    ASSERT_NE(window, nullptr);
    IDXGIFactory1* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory1(IID_PPV_ARGS(&factory)), S_OK);
    ID3D11Device* device = nullptr;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr, nullptr), S_OK);
    DXGI_SWAP_CHAIN_DESC d = WindowedSwapChain(0, 0, window);
    IDXGISwapChain* chain = nullptr;
    ASSERT_EQ(factory->CreateSwapChain(device, &d, &chain), S_OK);
    DXGI_SWAP_CHAIN_DESC got = {};
    EXPECT_EQ(chain->GetDesc(&got), S_OK);
    EXPECT_EQ(got.BufferDesc.Width, 96u);
    EXPECT_EQ(got.BufferDesc.Height, 64u);
    // Looks at the back buffer as well as the description, since a size filled in only on paper
    // would leave a buffer that doesn't fit the window.
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, IID_PPV_ARGS(&buffer)), S_OK);
    D3D11_TEXTURE2D_DESC td = {};
    buffer->GetDesc(&td);
    EXPECT_EQ(td.Width, 96u);
    EXPECT_EQ(td.Height, 64u);
    buffer->Release();
    chain->Release();
    device->Release();
    factory->Release();
    // Comes last, as the swap chain refers to the window until it is released.
    DestroyWindow(window);
}

TEST(D3D11LifetimeGL, SwapChainNeedsAWindow)
{
    IDXGIFactory1* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory1(IID_PPV_ARGS(&factory)), S_OK);
    ID3D11Device* device = nullptr;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr, nullptr), S_OK);
    // The size is valid, so the missing window is the only reason left to refuse.
    DXGI_SWAP_CHAIN_DESC d = WindowedSwapChain(64, 64, nullptr);
    IDXGISwapChain* chain = reinterpret_cast<IDXGISwapChain*>(1);
    EXPECT_EQ(factory->CreateSwapChain(device, &d, &chain), DXGI_ERROR_INVALID_CALL);
    EXPECT_EQ(chain, nullptr);
    device->Release();
    factory->Release();
}

} // namespace
