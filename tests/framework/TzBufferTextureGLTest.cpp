// TzBuffer, TzConstantBuffer, TzTexture and TzCreateViewsFromTexture2D on the real device.
#include "GLTestContext.h"
#include "TzConstantBuffer.h"
#include "TzDirect3D.h"
#include "TzTexture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Creates buffers, constant buffers and textures on a live device and checks what the device
// really holds. Each test gets its own context from the fixture, builds its objects as locals,
// then reads the contents back, asks a view for its description, or compares the count of buffer
// uploads before and after a call. The refused creations matter as much as the good ones: they
// must leave the object empty. Record96 is the sample payload for the constant buffer, 24 floats
// that a test can find again by byte offset.
struct Record96
{
    float values[24] = {};
};
// 24 floats of 4 bytes make 96, or 6 x 16: a constant buffer's size must be a multiple of 16, and
// padding would break the offsets read back below.
static_assert(sizeof(Record96) == 96);

class TzResourcesGL : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use ctx without
    // checking it.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsReady()) << m_gl.Error();
        ctx = m_gl.Context();
    }

    // The device's running total, not a count for one buffer: take it before and after the call
    // under test and compare the difference.
    UINT64 Uploads()
    {
        D3D11_GL_STATS s = {};
        D3D11GetGLStats(ctx, &s);
        return s.BufferUploads;
    }

    // Belongs to the fixture, so it outlives the buffers and textures that are locals of a test
    // body.
    GLTestContext m_gl;
    ID3D11DeviceContext* ctx = nullptr;
};

TEST_F(TzResourcesGL, ConstantBufferSizeMustBeAMultipleOf16)
{
    TzBuffer buffer;
    // 100 is 6 x 16 + 4 and is refused; 96 below is exactly 6 x 16.
    EXPECT_FALSE(buffer.Create(D3D11_BIND_CONSTANT_BUFFER, 100, D3D11_USAGE_DYNAMIC));
    EXPECT_EQ(buffer.m_pBuffer, nullptr);
    EXPECT_EQ(buffer.m_bufSize, 0u);
    EXPECT_TRUE(buffer.Create(D3D11_BIND_CONSTANT_BUFFER, 96, D3D11_USAGE_DYNAMIC));
    EXPECT_NE(buffer.m_pBuffer, nullptr);
    EXPECT_EQ(buffer.m_bufSize, 96u);
    EXPECT_EQ(buffer.m_bufUsage, D3D11_USAGE_DYNAMIC);
    // A failed re-creation leaves the object empty, the old buffer released.
    EXPECT_FALSE(buffer.Create(D3D11_BIND_CONSTANT_BUFFER, 8, D3D11_USAGE_DYNAMIC));
    EXPECT_EQ(buffer.m_pBuffer, nullptr);
    // The usage falls back from DYNAMIC to the default too, so no field still describes the
    // released buffer.
    EXPECT_EQ(buffer.m_bufUsage, D3D11_USAGE_DEFAULT);
}

// Direct3D 11 doesn't let a staging resource be bound to the pipeline, so the vertex buffer flag
// passed to Create must be dropped rather than handed on.
TEST_F(TzResourcesGL, StagingBufferHasNoBindFlagsAndCpuAccess)
{
    TzBuffer buffer;
    ASSERT_TRUE(buffer.Create(D3D11_BIND_VERTEX_BUFFER, 64, D3D11_USAGE_STAGING));
    D3D11_BUFFER_DESC d = {};
    buffer.m_pBuffer->GetDesc(&d);
    EXPECT_EQ(d.BindFlags, 0u);
    EXPECT_EQ(d.CPUAccessFlags, UINT(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE));
    EXPECT_EQ(d.Usage, D3D11_USAGE_STAGING);
    // Written through a read-write map and read straight back.
    BYTE bytes[64];
    // Runs from 200 down to 137, so no byte is zero and an unwritten buffer can't pass for a
    // written one.
    for (int i = 0; i < 64; ++i)
        bytes[i] = BYTE(200 - i);
    buffer.WriteData(bytes, 64);
    D3D11_MAPPED_SUBRESOURCE m = {};
    ASSERT_EQ(ctx->Map(buffer.m_pBuffer, 0, D3D11_MAP_READ, 0, &m), S_OK);
    EXPECT_EQ(std::memcmp(m.pData, bytes, 64), 0);
    ctx->Unmap(buffer.m_pBuffer, 0);
}

TEST_F(TzResourcesGL, WriteDataOnADynamicBuffer)
{
    TzBuffer buffer;
    ASSERT_TRUE(buffer.Create(D3D11_BIND_VERTEX_BUFFER, 144, D3D11_USAGE_DYNAMIC));
    // 56 bytes more than the buffer holds, for the oversized write. The values 1 to 200 contain no
    // zero, so a cleared buffer can't be mistaken for a copied one.
    std::vector<BYTE> src(200);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = BYTE(i + 1);

    buffer.WriteData(src.data(), 144);
    EXPECT_EQ(ReadBuffer(buffer.m_pBuffer), std::vector<BYTE>(src.begin(), src.begin() + 144));

    // Larger than the buffer: the whole buffer becomes zeros, nothing is copied.
    buffer.WriteData(src.data(), 200);
    EXPECT_EQ(ReadBuffer(buffer.m_pBuffer), std::vector<BYTE>(144, 0));

    // Fills the buffer again, so that the zeros checked next must come from the call without a
    // source.
    buffer.WriteData(src.data(), 144);
    buffer.WriteData(nullptr, 10);
    EXPECT_EQ(ReadBuffer(buffer.m_pBuffer), std::vector<BYTE>(144, 0)) << "no source: zeros";

    // Size 0: mapped with discard and unmapped, nothing copied (our discard keeps the contents).
    buffer.WriteData(src.data(), 144);
    const UINT64 before = Uploads();
    buffer.WriteData(src.data() + 50, 0);
    // The unmap alone counts as an upload, although no byte was copied.
    EXPECT_EQ(Uploads(), before + 1);
    EXPECT_EQ(ReadBuffer(buffer.m_pBuffer), std::vector<BYTE>(src.begin(), src.begin() + 144));
}

// Both cases are checked by the upload count as well as by the contents: the call must return
// before it reaches the device.
TEST_F(TzResourcesGL, WriteDataOnImmutableAndEmptyBuffersDoesNothing)
{
    BYTE initial[32];
    std::memset(initial, 7, sizeof(initial));
    D3D11_SUBRESOURCE_DATA data = {initial, 0, 0};
    TzBuffer immutable;
    ASSERT_TRUE(immutable.Create(D3D11_BIND_INDEX_BUFFER, 32, D3D11_USAGE_IMMUTABLE, &data));
    // Zeros, unlike the sevens in the buffer, so a write that got through would show.
    const BYTE other[32] = {};
    const UINT64 before = Uploads();
    immutable.WriteData(other, 32);
    EXPECT_EQ(Uploads(), before);
    EXPECT_EQ(ReadBuffer(immutable.m_pBuffer), std::vector<BYTE>(32, 7));

    TzBuffer empty;
    empty.WriteData(other, 32);
    EXPECT_EQ(empty.m_pBuffer, nullptr);
    EXPECT_EQ(Uploads(), before);
}

TEST_F(TzResourcesGL, WriteDataOnADefaultBufferReadsOnlyTheBytesGiven)
{
    std::vector<BYTE> initial(64, 1);
    D3D11_SUBRESOURCE_DATA data = {initial.data(), 0, 0};
    TzBuffer buffer;
    ASSERT_TRUE(buffer.Create(D3D11_BIND_VERTEX_BUFFER, 64, D3D11_USAGE_DEFAULT, &data));
    std::vector<BYTE> whole(64, 5);
    buffer.WriteData(whole.data(), 64);
    EXPECT_EQ(ReadBuffer(buffer.m_pBuffer), whole);
    // A short source replaces only its own bytes (sanitizer builds would catch an over-read).
    const std::vector<BYTE> shortSource(16, 9);
    buffer.WriteData(shortSource.data(), 16);
    // Bytes 0 to 15 come from the short source, 16 to 63 keep the fives of the write before.
    std::vector<BYTE> expected(64, 5);
    std::fill(expected.begin(), expected.begin() + 16, 9);
    EXPECT_EQ(ReadBuffer(buffer.m_pBuffer), expected);
}

// Follows the dirty flag through the object's life: set from construction, kept by Create, cleared
// by Write, set again by Release.
TEST_F(TzResourcesGL, ConstantBufferUploadsOnlyWhenDirty)
{
    TzConstantBuffer<Record96> cb;
    EXPECT_TRUE(cb.m_isDirty);
    cb.m_work.values[0] = 3.0f;
    ASSERT_TRUE(cb.Create());
    EXPECT_TRUE(cb.m_isDirty) << "Create leaves the flag";
    std::vector<BYTE> held = ReadBuffer(cb.m_buffer.m_pBuffer);
    float first = 0;
    std::memcpy(&first, held.data(), 4);
    EXPECT_EQ(first, 3.0f) << "the CPU copy is the initial contents";

    cb.Work().values[1] = 5.0f;
    const UINT64 before = Uploads();
    // The flag is still set, so the first call uploads and clears it; the second finds it clear
    // and does nothing. Hence one upload for two calls.
    cb.Write();
    cb.Write();
    EXPECT_EQ(Uploads(), before + 1);
    EXPECT_FALSE(cb.m_isDirty);
    held = ReadBuffer(cb.m_buffer.m_pBuffer);
    float second = 0;
    std::memcpy(&second, held.data() + 4, 4);
    EXPECT_EQ(second, 5.0f);

    // A change without the flag is not uploaded.
    cb.m_work.values[1] = 6.0f;
    cb.Write();
    EXPECT_EQ(Uploads(), before + 1);

    cb.Release();
    EXPECT_TRUE(cb.m_isDirty);
    EXPECT_EQ(cb.m_work.values[1], 6.0f) << "the CPU copy stays";
    cb.Write();   // no buffer: nothing written, the flag cleared
    EXPECT_FALSE(cb.m_isDirty);
    EXPECT_EQ(Uploads(), before + 1);

    // Contents passed to Create replace the CPU copy as well, including the 6 that survived
    // Release.
    Record96 init;
    init.values[23] = 9.0f;
    ASSERT_TRUE(cb.Create(&init));
    EXPECT_EQ(cb.m_work.values[23], 9.0f);
}

// Describes a single-level, single-sample texture in default usage with no CPU access. Tests that
// need something else change the returned copy.
D3D11_TEXTURE2D_DESC TextureDesc(UINT w, UINT h, DXGI_FORMAT format, UINT bind, UINT arraySize = 1, UINT misc = 0)
{
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = w;
    d.Height = h;
    d.MipLevels = 1;
    d.ArraySize = arraySize;
    d.Format = format;
    d.SampleDesc = {1, 0};
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = bind;
    d.MiscFlags = misc;
    return d;
}

// One typeless texture format with the typed formats its shader and depth views are expected to
// get.
struct DepthCase
{
    DXGI_FORMAT texture, srv, dsv;
};

class TzDepthViewsGL : public TzResourcesGL, public ::testing::WithParamInterface<DepthCase>
{
};

// A typeless format can't be used for a view by itself, so Create has to pick one typed format for
// reading and another for depth. The texture's own description must stay typeless.
TEST_P(TzDepthViewsGL, TypelessDepthGetsTypedViews)
{
    const DepthCase c = GetParam();
    TzTexture texture;
    ASSERT_TRUE(texture.Create(TextureDesc(64, 32, c.texture, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE)));
    ASSERT_NE(texture.m_dsv, nullptr);
    ASSERT_NE(texture.m_srv, nullptr);
    EXPECT_EQ(texture.m_rtv, nullptr);
    D3D11_DEPTH_STENCIL_VIEW_DESC dd = {};
    texture.m_dsv->GetDesc(&dd);
    EXPECT_EQ(dd.Format, c.dsv);
    EXPECT_EQ(dd.ViewDimension, D3D11_DSV_DIMENSION_TEXTURE2D);
    D3D11_SHADER_RESOURCE_VIEW_DESC sd = {};
    texture.m_srv->GetDesc(&sd);
    EXPECT_EQ(sd.Format, c.srv);
    EXPECT_EQ(texture.m_desc.Format, c.texture);
    // The view clears like the device's Z buffer.
    ctx->ClearDepthStencilView(texture.m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.5f, 3);
}

// Covers 32, 24 and 16 bit depth. In the 24 bit case the shader view reads the depth and leaves
// out the 8 stencil bits, while the depth view has both.
INSTANTIATE_TEST_SUITE_P(Formats, TzDepthViewsGL,
    ::testing::Values(DepthCase{DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R32_FLOAT, DXGI_FORMAT_D32_FLOAT},
        DepthCase{DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_R24_UNORM_X8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT},
        DepthCase{DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_R16_UNORM, DXGI_FORMAT_D16_UNORM}));

TEST_F(TzResourcesGL, TypedDepthTextureGetsOnlyADepthView)
{
    TzTexture texture;
    ASSERT_TRUE(texture.Create(TextureDesc(16, 16, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL)));
    ASSERT_NE(texture.m_dsv, nullptr);
    EXPECT_EQ(texture.m_srv, nullptr);
    D3D11_DEPTH_STENCIL_VIEW_DESC dd = {};
    texture.m_dsv->GetDesc(&dd);
    EXPECT_EQ(dd.Format, DXGI_FORMAT_D24_UNORM_S8_UINT);
}

TEST_F(TzResourcesGL, CubeAndArrayViews)
{
    TzTexture cube;
    // Six slices with the cube flag make a cube view; the same six without it, further down, make
    // an array view.
    D3D11_TEXTURE2D_DESC d = TextureDesc(32, 32, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, 6,
        D3D11_RESOURCE_MISC_TEXTURECUBE);
    ASSERT_TRUE(cube.Create(d));
    D3D11_SHADER_RESOURCE_VIEW_DESC sd = {};
    cube.m_srv->GetDesc(&sd);
    EXPECT_EQ(sd.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
    EXPECT_EQ(sd.TextureCube.MostDetailedMip, 0u);
    EXPECT_EQ(sd.TextureCube.MipLevels, 1u);

    TzTexture array;
    d.MiscFlags = 0;
    d.MipLevels = 0;   // full chain: the view covers every level the device made
    ASSERT_TRUE(array.Create(d));
    // 32, 16, 8, 4, 2, 1: six levels. The description must hold the number the device made, not
    // the 0 asked for.
    EXPECT_EQ(array.m_desc.MipLevels, 6u);
    array.m_srv->GetDesc(&sd);
    EXPECT_EQ(sd.ViewDimension, D3D11_SRV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(sd.Texture2DArray.FirstArraySlice, 0u);
    EXPECT_EQ(sd.Texture2DArray.ArraySize, 6u);
    EXPECT_EQ(sd.Texture2DArray.MipLevels, 6u);

    // Render targets of arrays get an array view of every slice.
    TzTexture targets;
    ASSERT_TRUE(targets.Create(TextureDesc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET, 4)));
    D3D11_RENDER_TARGET_VIEW_DESC rd = {};
    targets.m_rtv->GetDesc(&rd);
    EXPECT_EQ(rd.ViewDimension, D3D11_RTV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(rd.Texture2DArray.ArraySize, 4u);
    EXPECT_EQ(targets.m_srv, nullptr);
}

TEST_F(TzResourcesGL, CreateFromATextureInterface)
{
    TzTexture texture;
    // The cast picks the overload that takes a texture interface; a bare nullptr would not say
    // which is meant.
    EXPECT_FALSE(texture.Create(static_cast<ID3D11Texture2D*>(nullptr)));
    EXPECT_EQ(texture.m_srv, nullptr);

    ID3D11Texture2D* raw = nullptr;
    const D3D11_TEXTURE2D_DESC d = TextureDesc(20, 10, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET);
    ASSERT_EQ(m_gl.Device()->CreateTexture2D(&d, nullptr, &raw), S_OK);
    ASSERT_TRUE(texture.Create(raw));
    EXPECT_NE(texture.m_srv, nullptr);
    EXPECT_NE(texture.m_rtv, nullptr);
    EXPECT_EQ(texture.m_desc.Width, 20u);
    // The caller's reference is still its own: the two views hold theirs.
    EXPECT_EQ(raw->Release(), 2u);

    texture.m_filepath = "x.png";
    texture.Release();
    EXPECT_EQ(texture.m_srv, nullptr);
    EXPECT_EQ(texture.m_rtv, nullptr);
    EXPECT_TRUE(texture.m_filepath.empty());
    EXPECT_EQ(texture.m_desc.Width, 20u) << "the description stays after Release";
    EXPECT_EQ(texture.m_desc.Height, 10u);
}

// Bind flags of 0 allow neither a shader, a render target nor a depth view.
TEST_F(TzResourcesGL, DescriptionThatAllowsNoViewIsAFailure)
{
    // Without a view nothing would hold the texture once Create dropped its reference.
    TzTexture texture;
    EXPECT_FALSE(texture.Create(TextureDesc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, 0)));
    EXPECT_EQ(texture.m_srv, nullptr);
    EXPECT_EQ(texture.m_rtv, nullptr);
    EXPECT_EQ(texture.m_dsv, nullptr);
    EXPECT_EQ(texture.m_desc.Width, 0u);
}

TEST_F(TzResourcesGL, RefusedDescriptionsLeaveTheTextureEmpty)
{
    TzTexture texture;
    // Three separate reasons to refuse: a width of zero, a typed depth format that can't be bound
    // as a shader resource, and a cube whose 5 slices are not a multiple of six.
    EXPECT_FALSE(texture.Create(TextureDesc(0, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE)));
    EXPECT_FALSE(texture.Create(TextureDesc(8, 8, DXGI_FORMAT_D32_FLOAT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_DEPTH_STENCIL)));
    EXPECT_FALSE(texture.Create(TextureDesc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, 5,
        D3D11_RESOURCE_MISC_TEXTURECUBE)));
    EXPECT_EQ(texture.m_srv, nullptr);
}

TEST_F(TzResourcesGL, SimpleCreateMakesOneLevelShaderResource)
{
    const BYTE texel[4] = {1, 2, 3, 4};
    // The row pitch is 4 bytes: one texel of four 8 bit channels.
    D3D11_SUBRESOURCE_DATA data = {texel, 4, 0};
    TzTexture texture;
    ASSERT_TRUE(texture.Create(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    EXPECT_EQ(texture.m_desc.MipLevels, 1u);
    EXPECT_EQ(texture.m_desc.BindFlags, UINT(D3D11_BIND_SHADER_RESOURCE));
    EXPECT_EQ(texture.m_desc.Usage, D3D11_USAGE_DEFAULT);
    EXPECT_NE(texture.m_srv, nullptr);
    EXPECT_EQ(texture.m_rtv, nullptr);
    EXPECT_TRUE(texture.m_filepath.empty());
}

} // namespace
