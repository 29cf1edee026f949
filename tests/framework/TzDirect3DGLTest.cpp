// TzDirect3D through real OpenGL: initialisation, its failures, default states read back as
// pixels, the state factories and the pooled vertex draws.
#include "GLTestContext.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// 0.4 * 255 is exactly 102, so the cleared target reads back as 102 with no rounding. The expected
// values of the blend cases build on the same 0.4.
const float kClearColour[4] = {0.4f, 0.4f, 0.4f, 1.0f};

// Compares the four channels, with the tolerance inclusive. The default of 1 absorbs values that
// fall between two 8-bit steps: 0.5 * 255 is 127.5 and may be stored as 127 or 128.
bool Near(const Rgba& a, const Rgba& b, int tolerance = 1)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// Googletest builds a new fixture object for each test, so m_gl is made and destroyed once per
// test while d3d refers to the one shared instance. The tests rely on that fresh start: several
// expect m_largeVertexBuffer to be null until they draw more than the pool can hold.
class TzDirect3DGL : public ::testing::Test
{
protected:
    // Gives each test a known colour and the farthest depth, 1.0, so a first quad at any z in 0..1
    // passes a less-or-equal test. A failed ASSERT here makes googletest skip the test body, which
    // would otherwise use a null ctx. Only the depth flag is passed, so the stencil part is not
    // cleared.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsReady()) << m_gl.Error();
        ctx = m_gl.Context();
        ctx->ClearRenderTargetView(d3d.m_backBuffer->m_rtv, kClearColour);
        ctx->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    }

    // Draws a full-screen strip of colour vertices at depth z with the colour program.
    void DrawQuad(float z, float r, float g, float b, float a)
    {
        // The program is built on the first draw and reused by later draws of the same test, so
        // tests that draw no colour quad never build it.
        if (!m_colour.vs)
        {
            // A failed ASSERT returns from DrawQuad only. The calling test carries on and then
            // fails on its pixels.
            ASSERT_TRUE(MakeColourProgram(m_gl.Device(), m_colour));
        }
        m_colour.Bind(ctx);
        const std::vector<ColourVertex> quad = FullScreenQuad(z, r, g, b, a);
        // The quad takes the same pooled path as the program's own draws. Blend state is not
        // touched here, so the caller sets it before calling.
        d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, quad.data(), sizeof(ColourVertex));
    }

    // Returns the buffer in vertex slot 0 for comparing pointers only. IAGetVertexBuffers adds a
    // reference and it is dropped at once, so the caller must not release the result. Null means
    // that nothing is bound.
    ID3D11Buffer* BoundVertexBuffer()
    {
        ID3D11Buffer* buffer = nullptr;
        UINT stride = 0, offset = 0;
        ctx->IAGetVertexBuffers(0, 1, &buffer, &stride, &offset);
        if (buffer)
            buffer->Release();   // the pool still holds it
        return buffer;
    }

    GLTestContext m_gl;
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    ID3D11DeviceContext* ctx = nullptr;
    // Declared after m_gl, so it is destroyed first, before the context it was built with.
    TestProgram m_colour;
};

// Two opposite corners and the middle are read, so a clear or a read-back that covers only part of
// the 1280 x 720 target shows up.
TEST_F(TzDirect3DGL, ClearReadsTheClearColour)
{
    EXPECT_EQ(m_gl.ReadPixel(0, 0), (Rgba{102, 102, 102, 255}));
    EXPECT_EQ(m_gl.ReadPixel(640, 360), (Rgba{102, 102, 102, 255}));
    EXPECT_EQ(m_gl.ReadPixel(1279, 719), (Rgba{102, 102, 102, 255}));
    EXPECT_EQ(d3d.m_pGISwapChain->Present(0, 0), S_OK);
    // Present shows the buffer and leaves it as it was.
    EXPECT_EQ(m_gl.ReadPixel(10, 10), (Rgba{102, 102, 102, 255}));
}

TEST_F(TzDirect3DGL, InitMakesEverything)
{
    EXPECT_NE(d3d.m_pDevice, nullptr);
    EXPECT_NE(d3d.m_pDeviceContext, nullptr);
    EXPECT_NE(d3d.m_pGIFactory, nullptr);
    EXPECT_NE(d3d.m_pGISwapChain, nullptr);
    EXPECT_EQ(d3d.GetDevice(), d3d.m_pDevice);
    // ASSERT rather than EXPECT, because the lines below dereference all three.
    ASSERT_TRUE(d3d.m_backBuffer && d3d.m_zBuffer && d3d.m_texWhite);
    EXPECT_NE(d3d.m_backBuffer->m_rtv, nullptr);
    EXPECT_NE(d3d.m_backBuffer->m_srv, nullptr);
    EXPECT_EQ(d3d.m_backBuffer->m_desc.Width, 1280u);
    EXPECT_EQ(d3d.m_backBuffer->m_desc.Height, 720u);
    EXPECT_NE(d3d.m_zBuffer->m_dsv, nullptr);
    EXPECT_NE(d3d.m_zBuffer->m_srv, nullptr);
    EXPECT_EQ(d3d.m_zBuffer->m_rtv, nullptr);
    EXPECT_NE(d3d.m_texWhite->m_srv, nullptr);
    EXPECT_EQ(d3d.m_texWhite->m_desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    // Each pool buffer is twice the size of the one before: 80 << 0 is 80 bytes and 80 << 9 is
    // 40960, the largest. The draw tests below choose their byte counts around these limits.
    for (UINT i = 0; i < 10; ++i)
    {
        EXPECT_EQ(d3d.m_vertexBufferPool[i].m_bufSize, 80u << i);
        EXPECT_EQ(d3d.m_vertexBufferPool[i].m_bufUsage, D3D11_USAGE_DYNAMIC);
    }
    EXPECT_EQ(d3d.m_largeVertexBuffer.m_pBuffer, nullptr);

    D3D11_VIEWPORT vp = {};
    // The count goes in as the room in the array and comes back as the number of viewports
    // written.
    UINT count = 1;
    ctx->RSGetViewports(&count, &vp);
    EXPECT_EQ(vp.Width, 1280.0f);
    EXPECT_EQ(vp.Height, 720.0f);
    EXPECT_EQ(vp.MaxDepth, 1.0f);

    // The back buffer is held by the swap chain and the two views only: Init kept no reference.
    ID3D11Resource* buffer = nullptr;
    // GetResource adds a reference of its own. Release drops it and returns what is left: one for
    // the swap chain and one for each of the two views. A reference left over from Init would make
    // this 4.
    d3d.m_backBuffer->m_rtv->GetResource(&buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Release(), 3u);

    // The getter adds a reference to each sampler it returns, hence the two Release calls once the
    // descriptions are read.
    ID3D11SamplerState* samplers[2] = {};
    ctx->PSGetSamplers(0, 2, samplers);
    ASSERT_TRUE(samplers[0] && samplers[1]);
    D3D11_SAMPLER_DESC s0 = {}, s1 = {};
    samplers[0]->GetDesc(&s0);
    samplers[1]->GetDesc(&s1);
    EXPECT_EQ(s0.Filter, D3D11_FILTER_ANISOTROPIC);
    EXPECT_EQ(s0.MaxAnisotropy, 4u);
    EXPECT_EQ(s0.AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(s1.AddressV, D3D11_TEXTURE_ADDRESS_CLAMP);
    samplers[0]->Release();
    samplers[1]->Release();
    // The getters of the three stages have the same signature, so one loop can call them through
    // member pointers. The arguments (1, 1) ask for a single sampler starting at slot 1.
    for (auto get : {&ID3D11DeviceContext::VSGetSamplers, &ID3D11DeviceContext::GSGetSamplers, &ID3D11DeviceContext::CSGetSamplers})
    {
        ID3D11SamplerState* s = nullptr;
        (ctx->*get)(1, 1, &s);
        EXPECT_NE(s, nullptr);
        SafeRelease(s);
    }
}

// Blend modes on a half-transparent red quad over the clear colour.
struct BlendCase
{
    // Passed as it is to CreateBlendState.
    int mode;
    Rgba expected;
};

// Adds the parameter to the common fixture, so each blend case gets its own cleared target and can
// use DrawQuad.
class TzDirect3DBlendGL : public TzDirect3DGL, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(TzDirect3DBlendGL, HalfTransparentQuad)
{
    const BlendCase c = GetParam();
    ID3D11BlendState* blend = d3d.CreateBlendState(c.mode);
    ASSERT_NE(blend, nullptr);
    const float factor[4] = {0, 0, 0, 0};
    ctx->OMSetBlendState(blend, factor, 0xFFFFFFFF);
    // The context holds its own reference while the state is bound, so the local one can go before
    // the draw.
    blend->Release();
    DrawQuad(0.5f, 1.0f, 0.0f, 0.0f, 0.5f);
    const Rgba got = m_gl.ReadPixel(640, 360);
    EXPECT_TRUE(Near(got, c.expected)) << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
}

// In 8-bit steps, mode 1 gives red 127.5 + 51 = 178.5 and green 0 + 51. Mode 2 keeps the whole
// background: red 127.5 + 102 = 229.5 and green 102. The halves may round either way, which is why
// the test compares with Near.
INSTANTIATE_TEST_SUITE_P(Modes, TzDirect3DBlendGL,
    ::testing::Values(BlendCase{0, {255, 0, 0, 128}},     // opaque: the source as it is
        BlendCase{1, {178, 51, 51, 255}},                 // 0.5 * red + 0.5 * 0.4; alpha 0.5 + 0.5 * 1
        BlendCase{2, {229, 102, 102, 255}}));             // 0.5 * red + 0.4; alpha as mode 1

TEST_F(TzDirect3DGL, BlendFactoriesRefuseUnknownModes)
{
    // The valid modes are 0 to 2, so 3 and -1 are the nearest values outside the range on either
    // side.
    ID3D11BlendState* none = d3d.CreateBlendState(3);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(d3d.CreateBlendState(-1), nullptr);
    ID3D11BlendState* additive = d3d.CreateBlendState(2);
    ASSERT_NE(additive, nullptr);
    D3D11_BLEND_DESC d = {};
    additive->GetDesc(&d);
    EXPECT_EQ(d.RenderTarget[0].SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(d.RenderTarget[0].DestBlend, D3D11_BLEND_ONE);
    // Alpha is blended differently from colour: source + destination * (1 - source). Over an
    // opaque target 0.5 + 0.5 * 1 stays 1, while the colours simply add up.
    EXPECT_EQ(d.RenderTarget[0].SrcBlendAlpha, D3D11_BLEND_ONE);
    EXPECT_EQ(d.RenderTarget[0].DestBlendAlpha, D3D11_BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(d.RenderTarget[0].RenderTargetWriteMask, 0xF);
    additive->Release();
}

// The arguments are filter, anisotropy, address mode and comparison. Filter 1 is linear, 2 is
// anisotropic, and a value such as 7 falls back to point. Address mode 0 wraps and 1 clamps. All
// three samplers ask for an anisotropy of 8, but only the anisotropic one keeps it; the others
// store 0.
TEST_F(TzDirect3DGL, SamplerFactory)
{
    ID3D11SamplerState* comparison = d3d.CreateSamplerState(1, 8, 0, true);
    ASSERT_NE(comparison, nullptr);
    D3D11_SAMPLER_DESC d = {};
    comparison->GetDesc(&d);
    EXPECT_EQ(d.Filter, D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT);
    EXPECT_EQ(d.MaxAnisotropy, 0u);
    EXPECT_EQ(d.AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(d.AddressW, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(d.ComparisonFunc, D3D11_COMPARISON_LESS_EQUAL);
    comparison->Release();

    ID3D11SamplerState* aniso = d3d.CreateSamplerState(2, 8, 1, false);
    ASSERT_NE(aniso, nullptr);
    aniso->GetDesc(&d);
    EXPECT_EQ(d.Filter, D3D11_FILTER_ANISOTROPIC);
    EXPECT_EQ(d.MaxAnisotropy, 8u);
    EXPECT_EQ(d.AddressV, D3D11_TEXTURE_ADDRESS_CLAMP);
    EXPECT_EQ(d.ComparisonFunc, D3D11_COMPARISON_ALWAYS);
    aniso->Release();

    ID3D11SamplerState* point = d3d.CreateSamplerState(7, 8, 0, false);
    ASSERT_NE(point, nullptr);
    point->GetDesc(&d);
    EXPECT_EQ(d.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
    EXPECT_EQ(d.MaxAnisotropy, 0u);
    point->Release();

    // Address modes other than 0 and 1 leave zero modes, which the device refuses.
    EXPECT_EQ(d3d.CreateSamplerState(0, 0, 2, false), nullptr);
}

TEST_F(TzDirect3DGL, DepthAndRasterizerFactories)
{
    ID3D11DepthStencilState* ds = d3d.CreateDepthStencilState(false, false);
    ASSERT_NE(ds, nullptr);
    D3D11_DEPTH_STENCIL_DESC d = {};
    ds->GetDesc(&d);
    EXPECT_FALSE(d.DepthEnable);
    EXPECT_EQ(d.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
    // The comparison is filled in even when the depth test is off.
    EXPECT_EQ(d.DepthFunc, D3D11_COMPARISON_LESS_EQUAL);
    ds->Release();
    ID3D11RasterizerState* rs = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
    ASSERT_NE(rs, nullptr);
    D3D11_RASTERIZER_DESC r = {};
    rs->GetDesc(&r);
    EXPECT_EQ(r.CullMode, D3D11_CULL_NONE);
    EXPECT_FALSE(r.FrontCounterClockwise);
    EXPECT_TRUE(r.DepthClipEnable);
    rs->Release();
    // The D3D11_CULL_MODE values start at 1, so 0 is not a valid mode and no state comes back.
    EXPECT_EQ(d3d.CreateRasterizerState(static_cast<D3D11_CULL_MODE>(0), D3D11_FILL_SOLID, true, false), nullptr);
}

// Draws the same quad twice, with the default sampler and then with the one from slot 1, and reads
// a pixel where wrapping and clamping give different colours.
TEST_F(TzDirect3DGL, DefaultSamplerWrapsAndSlotOneClamps)
{
    TestProgram textured;
    ASSERT_TRUE(MakeTexturedProgram(m_gl.Device(), textured));
    textured.Bind(ctx);
    // Left half red, right half green, wide enough that filtering stays inside a half.
    BYTE texels[8 * 4] = {};
    for (int i = 0; i < 8; ++i)
    {
        // Texels 0 to 3 get byte 0, red, and texels 4 to 7 get byte 1, green.
        texels[i * 4 + (i < 4 ? 0 : 1)] = 255;
        texels[i * 4 + 3] = 255;
    }
    // The row pitch is 32 bytes: 8 texels of 4 bytes.
    D3D11_SUBRESOURCE_DATA data = {texels, 32, 0};
    TzTexture texture;
    ASSERT_TRUE(texture.Create(8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    ctx->PSSetShaderResources(0, 1, &texture.m_srv);
    const float white[4] = {1, 1, 1, 1};
    D3D11_SUBRESOURCE_DATA cbData = {white, 0, 0};
    TzBuffer colour;
    // Four floats fill 16 bytes, and constant buffer sizes must be multiples of 16.
    ASSERT_TRUE(colour.Create(D3D11_BIND_CONSTANT_BUFFER, 16, D3D11_USAGE_DYNAMIC, &cbData));
    ctx->PSSetConstantBuffers(0, 1, &colour.m_pBuffer);
    ID3D11BlendState* opaque = d3d.CreateBlendState(0);
    ctx->OMSetBlendState(opaque, nullptr, 0xFFFFFFFF);
    opaque->Release();

    // u runs 0..2 across the screen: at x = 800 it is 1.25.
    const TexturedVertex quad[4] = {{-1, -1, 0.5f, 0, 1}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 2, 1}, {1, 1, 0.5f, 2, 0}};
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, quad, sizeof(TexturedVertex));
    // Wrapping turns 1.25 into 0.25, which is texel position 2, between two red texels. Pixel 480
    // has u = 0.75, position 6, between two green ones. Filtering therefore mixes equal colours
    // only.
    const Rgba p = m_gl.ReadPixel(800, 360);
    EXPECT_TRUE(Near(p, {255, 0, 0, 255}, 3)) << "wrap " << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
    EXPECT_TRUE(Near(m_gl.ReadPixel(480, 360), {0, 255, 0, 255}, 3));

    ID3D11SamplerState* clamp = nullptr;
    // Takes the sampler that Init put in slot 1 and binds it to slot 0, where the textured program
    // reads. The context keeps its own reference, so the one added by the getter is released.
    ctx->PSGetSamplers(1, 1, &clamp);
    ctx->PSSetSamplers(0, 1, &clamp);
    SafeRelease(clamp);
    // This quad has the same depth as the first, 0.5, and is drawn only because equal depths pass.
    // Clamping now turns u = 1.25 into 1, the last texel, which is green.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, quad, sizeof(TexturedVertex));
    EXPECT_TRUE(Near(m_gl.ReadPixel(800, 360), {0, 255, 0, 255}, 3)) << "clamp";
    // Unbinds the view, so the context holds no reference to it once the local texture is
    // destroyed.
    ctx->PSSetShaderResources(0, 1, std::array<ID3D11ShaderResourceView*, 1>{}.data());
}

// Each quad has its own colour, so the pixel tells which draw was the last to pass. The opaque
// state makes that colour exact.
TEST_F(TzDirect3DGL, DepthTestIsLessOrEqual)
{
    ID3D11BlendState* opaque = d3d.CreateBlendState(0);
    ctx->OMSetBlendState(opaque, nullptr, 0xFFFFFFFF);
    opaque->Release();
    DrawQuad(1.0f, 1, 0, 0, 1);   // equal to the cleared depth: drawn
    EXPECT_EQ(m_gl.ReadPixel(640, 360), (Rgba{255, 0, 0, 255}));
    // Nearer than 1.0, so it passes and also writes 0.5. The next two draws are compared with that
    // stored depth.
    DrawQuad(0.5f, 0, 1, 0, 1);
    EXPECT_EQ(m_gl.ReadPixel(640, 360), (Rgba{0, 255, 0, 255}));
    DrawQuad(0.5f, 0, 0, 1, 1);   // equal again: drawn
    EXPECT_EQ(m_gl.ReadPixel(640, 360), (Rgba{0, 0, 255, 255}));
    DrawQuad(0.6f, 1, 1, 1, 1);   // behind: hidden
    EXPECT_EQ(m_gl.ReadPixel(640, 360), (Rgba{0, 0, 255, 255}));
}

// A run goes into the first buffer whose size is greater than its byte count, not equal to it. 4 *
// 20 = 80 bytes skips the 80-byte buffer and lands in the 160-byte one; 79 bytes still fits the
// first. 8 * 20 = 160 moves on to the third, and 2047 * 20 = 40940 is just below the last size,
// 40960.
TEST_F(TzDirect3DGL, DrawVerticesPicksTheFirstPoolBufferStrictlyLarger)
{
    struct Case
    {
        UINT count, stride;
        int pool;
    };
    const Case cases[] = {{4, 20, 1}, {1, 79, 0}, {0, 20, 0}, {8, 20, 2}, {2047, 20, 9}};
    std::vector<BYTE> bytes(40960);
    // The values repeat only after 256 bytes, so a copy that starts at the wrong place or was
    // never made does not match.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(i * 7 + 1);
    for (const Case& c : cases)
    {
        d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, c.count, bytes.data(), c.stride);
        EXPECT_EQ(BoundVertexBuffer(), d3d.m_vertexBufferPool[c.pool].m_pBuffer) << c.count * c.stride << " bytes";
        const std::vector<BYTE> held = ReadBuffer(d3d.m_vertexBufferPool[c.pool].m_pBuffer);
        // Compares only the bytes this draw wrote; the rest of the buffer is not specified.
        EXPECT_EQ(std::memcmp(held.data(), bytes.data(), c.count * c.stride), 0);
    }
    EXPECT_EQ(d3d.m_largeVertexBuffer.m_pBuffer, nullptr);
}

// Zero bytes is less than 80, so the first pool buffer is bound and the draw still reaches the
// context. DrawCalls counts that call, while DrawsIssued shows that nothing went on to GL.
TEST_F(TzDirect3DGL, DrawVerticesOfZeroBytesDrawsNothing)
{
    D3D11_GL_STATS before = {}, after = {};
    D3D11GetGLStats(ctx, &before);
    const BYTE vertex[20] = {};
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 0, vertex, 20);
    D3D11GetGLStats(ctx, &after);
    EXPECT_EQ(BoundVertexBuffer(), d3d.m_vertexBufferPool[0].m_pBuffer);
    EXPECT_EQ(after.DrawCalls, before.DrawCalls + 1);
    EXPECT_EQ(after.DrawsIssued, before.DrawsIssued);
}

TEST_F(TzDirect3DGL, DrawVerticesGrowsTheLargeBufferAndReusesIt)
{
    // 60000 bytes covers the largest draw below, 3000 vertices of 20 bytes.
    std::vector<BYTE> bytes(60000, 9);
    // 40960 is not strictly below the last pool size, so the large buffer is created, at exactly
    // the size needed.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 2048, bytes.data(), 20);   // exactly 40960
    ID3D11Buffer* large = d3d.m_largeVertexBuffer.m_pBuffer;
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(d3d.m_largeVertexBuffer.m_bufSize, 40960u);
    EXPECT_EQ(BoundVertexBuffer(), large);
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 2048, bytes.data(), 20);
    EXPECT_EQ(d3d.m_largeVertexBuffer.m_pBuffer, large) << "same size: no re-creation";
    // 60 bytes goes back to the pool. The large buffer stays allocated but is not used for small
    // runs.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 3, bytes.data(), 20);
    EXPECT_EQ(BoundVertexBuffer(), d3d.m_vertexBufferPool[0].m_pBuffer);
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 3000, bytes.data(), 20);   // 60000: grows
    EXPECT_EQ(d3d.m_largeVertexBuffer.m_bufSize, 60000u);
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 2100, bytes.data(), 20);   // 42000: never shrinks
    EXPECT_EQ(d3d.m_largeVertexBuffer.m_bufSize, 60000u);
    EXPECT_EQ(BoundVertexBuffer(), d3d.m_largeVertexBuffer.m_pBuffer);
}

// 0x10000000 * 32 is 2 to the power 33, whose low 32 bits are zero. A 32-bit product would look
// like an empty run and pick the first pool buffer, so the counters must show neither a draw nor
// an upload.
TEST_F(TzDirect3DGL, DrawVerticesRefusesARunLongerThan32Bits)
{
    D3D11_GL_STATS before = {}, after = {};
    D3D11GetGLStats(ctx, &before);
    const BYTE vertices[64] = {};
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 0x10000000u, vertices, 32);
    D3D11GetGLStats(ctx, &after);
    EXPECT_EQ(after.DrawCalls, before.DrawCalls);
    EXPECT_EQ(after.BufferUploads, before.BufferUploads);
    EXPECT_EQ(d3d.m_largeVertexBuffer.m_pBuffer, nullptr);
}

// Uses EXPECT throughout, so a failure lists every member that was kept and not just the first.
void ExpectAllReleased(TzDirect3D& d3d)
{
    EXPECT_EQ(d3d.m_pDevice, nullptr);
    EXPECT_EQ(d3d.m_pDeviceContext, nullptr);
    EXPECT_EQ(d3d.m_pGIFactory, nullptr);
    EXPECT_EQ(d3d.m_pGISwapChain, nullptr);
    EXPECT_FALSE(d3d.m_backBuffer);
    EXPECT_FALSE(d3d.m_zBuffer);
    EXPECT_FALSE(d3d.m_texWhite);
    for (const TzBuffer& b : d3d.m_vertexBufferPool)
        EXPECT_EQ(b.m_pBuffer, nullptr);
    EXPECT_EQ(d3d.m_largeVertexBuffer.m_pBuffer, nullptr);
}

TEST(TzDirect3DLifetimeGL, ReleaseBeforeInitAndTwice)
{
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    // Runs before this test has made a device, so Release must cope with null members.
    d3d.Release();
    ExpectAllReleased(d3d);
    {
        GLTestContext gl;
        ASSERT_TRUE(gl.IsReady()) << gl.Error();
        // Released while gl is still in scope, so the destructor of gl then runs on an instance
        // that is already empty.
        d3d.Release();
        ExpectAllReleased(d3d);
        d3d.Release();
        ExpectAllReleased(d3d);
    }
    // Factories and draws on a released device do nothing.
    EXPECT_EQ(d3d.CreateBlendState(1), nullptr);
    // There are 36 bytes to copy from a null pointer, so the call has to return before it reads
    // the vertices.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 3, nullptr, 12);
}

TEST(TzDirect3DLifetimeGL, SwapChainFailureReleasesEverything)
{
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    std::string message;
    // With no window the device step succeeds and the swap chain step fails, so there is already a
    // device for Init to give back.
    EXPECT_FALSE(d3d.Init(nullptr, 1280, 720, false, message));
    EXPECT_EQ(message, "\x83\x58\x83\x8f\x83\x62\x83\x76\x83\x60\x83\x46\x83\x43\x83\x93\x8d\xec\x90\xac\x8e\xb8\x94\x73");
    wchar_t wide[32] = {};
    // The length -1 converts the terminating zero too, so wide can be read as a string. The
    // conversion checks that the narrow bytes and the active code page belong together.
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, message.c_str(), -1, wide, 32), 0);
    EXPECT_EQ(std::wstring(wide), L"スワップチェイン作成失敗");
    ExpectAllReleased(d3d);
}

TEST(TzDirect3DLifetimeGL, ReleasingTheShadersAndTheDeviceDestroysIt)
{
    // As the program stops: shader manager, then device. The shaders' programs and input
    // layouts, the states and the pooled buffers all go, and the device with them.
    const UINT before = D3D11GetLiveDeviceCount();
    {
        GLTestContext gl;
        ASSERT_TRUE(gl.IsReady()) << gl.Error();
        EXPECT_EQ(D3D11GetLiveDeviceCount(), before + 1);
        TzShaderManager& shaders = TzShaderManager::GetInstance();
        shaders.Init();
        // Without real input layouts the releases below would prove nothing about them.
        ASSERT_NE(shaders.m_standardShader.m_pInputLayout, nullptr);
        ASSERT_NE(shaders.m_spriteShader.m_pInputLayout, nullptr);
        // Fills and binds a pool buffer first, so the release also has to deal with buffers in
        // use. The temporary vector lives until the end of the call, which keeps data() valid.
        TzDirect3D::GetInstance().DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, FullScreenQuad(0.5f, 1, 1, 1, 1).data(),
                                               sizeof(ColourVertex));
        shaders.Release();
        TzDirect3D::GetInstance().Release();
        // Checked while gl is still in scope: the two explicit releases must destroy the device on
        // their own, without help from its destructor. One forgotten reference would keep the
        // count at before + 1.
        EXPECT_EQ(D3D11GetLiveDeviceCount(), before);
    }
    EXPECT_EQ(D3D11GetLiveDeviceCount(), before);
}

TEST(TzDirect3DLifetimeGL, TexturesOutliveTheDevice)
{
    // Both objects are declared outside the inner block, so they still hold their resources after
    // gl is destroyed.
    std::shared_ptr<TzTexture> white;
    TzBuffer buffer;
    {
        GLTestContext gl;
        ASSERT_TRUE(gl.IsReady()) << gl.Error();
        // Copies the shared pointer, so the texture survives when the instance drops its own
        // share.
        white = TzDirect3D::GetInstance().m_texWhite;
        ASSERT_TRUE(buffer.Create(D3D11_BIND_VERTEX_BUFFER, 64, D3D11_USAGE_DEFAULT));
    }
    ASSERT_TRUE(white);
    EXPECT_NE(white->m_srv, nullptr);
    white.reset();   // releases its view after the device and the window are gone
    buffer.Release();
    EXPECT_EQ(buffer.m_pBuffer, nullptr);
}

} // namespace
