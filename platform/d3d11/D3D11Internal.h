// The GL objects behind the Direct3D 11 interfaces; shared by the files of platform/d3d11 only.
#pragma once

#include "d3d11/Direct3D11.h"

#include <epoxy/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace d3d11gl {

// One line on stderr saying why a call was refused; debug builds only.
#ifndef NDEBUG
#define D3D_REFUSE(...) (std::fprintf(stderr, "d3d11: " __VA_ARGS__), std::fputc('\n', stderr))
#else
#define D3D_REFUSE(...) ((void)0)
#endif

inline bool SameIid(REFIID a, REFIID b) { return std::memcmp(&a, &b, sizeof(IID)) == 0; }

// How every QueryInterface here ends: a new reference to self when the object offers the
// interface asked for, else E_NOINTERFACE with the out-pointer cleared.
template <class Iface>
HRESULT QueryAs(Iface* self, bool offered, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (!offered)
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    self->AddRef();
    *ppv = self;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Formats

struct FormatInfo
{
    DXGI_FORMAT format;
    DXGI_FORMAT group;        // the typeless format of its family (itself if none)
    UINT bits;                // per texel (block formats: block bytes * 8 / 16)
    UINT blockBytes;          // 0 for uncompressed
    GLenum internalFormat;    // 0: no texture of this format
    GLenum glFormat;
    GLenum glType;
    bool depth;
    bool stencil;
    bool typeless;
    bool renderable;
    // Vertex attribute use: components (or GL_BGRA), type, normalised, integer; 0 components: none.
    GLint attribSize;
    GLenum attribType;
    bool attribNormalized;
    bool attribInteger;
    GLenum swizzle[4];        // 0: identity
};

const FormatInfo* GetFormatInfo(DXGI_FORMAT format);
// Storage of a texture: typeless depth families become depth formats when bound as depth.
const FormatInfo* GetTextureStorageFormat(DXGI_FORMAT format, UINT bindFlags);

// ---------------------------------------------------------------------------------------------
// Objects

class Device;
class Context;

// Reference counting of a device child; the child keeps the device's GL context alive.
template <class Iface>
class Child : public Iface
{
public:
    explicit Child(Device* device);
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override;
    Device* GetDeviceImpl() const { return m_device; }

protected:
    virtual bool HasInterface(REFIID riid) const = 0;
    Device* m_device;
    ULONG m_refs = 1;
};

class Buffer final : public Child<ID3D11Buffer>
{
public:
    Buffer(Device* device, const D3D11_BUFFER_DESC& desc);
    ~Buffer() override;
    void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_BUFFER; }
    void STDMETHODCALLTYPE GetDesc(D3D11_BUFFER_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;

    D3D11_BUFFER_DESC m_desc;
    GLuint m_name = 0;                // none for staging and streamed buffers
    std::vector<BYTE> m_shadow;       // CPU copy: dynamic and staging buffers
    bool m_mapped = false;
    // Dynamic constant buffers live in the context's stream buffer: each write takes a new
    // range there instead of a new GL buffer (per-draw constants stay cheap on llvmpipe).
    bool m_streamed = false;
    UINT m_streamOffset = 0;
};

class Texture2D final : public Child<ID3D11Texture2D>
{
public:
    Texture2D(Device* device, const D3D11_TEXTURE2D_DESC& desc, const FormatInfo* storage);
    ~Texture2D() override;
    void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* p) override { *p = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
    void STDMETHODCALLTYPE GetDesc(D3D11_TEXTURE2D_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;

    UINT MipWidth(UINT mip) const { return m_desc.Width >> mip ? m_desc.Width >> mip : 1; }
    UINT MipHeight(UINT mip) const { return m_desc.Height >> mip ? m_desc.Height >> mip : 1; }
    // Tight row pitch and byte size of one subresource's mip.
    UINT RowPitch(UINT mip) const;
    UINT Rows(UINT mip) const;
    UINT SubresourceSize(UINT mip) const { return RowPitch(mip) * Rows(mip); }
    size_t SubresourceOffset(UINT subresource) const;   // into m_shadow
    GLenum FaceTarget(UINT slice) const;                // target for glTexSubImage2D/attachments

    D3D11_TEXTURE2D_DESC m_desc;
    const FormatInfo* m_storage;
    GLenum m_target = 0;              // GL_TEXTURE_2D, _2D_ARRAY or _CUBE_MAP; 0 for staging
    GLuint m_name = 0;
    std::vector<BYTE> m_shadow;       // staging and dynamic textures: every subresource, tight
    std::vector<bool> m_mapped;

    // Buffer 0 of a swap chain whose window's own back buffer can hold the picture: a frame
    // cleared there goes straight to the window, and Present copies nothing. A depth texture of
    // the window's size cleared while the picture is there moves into the window's own depth
    // buffer, so that depth-tested draws go there too. Whatever needs a texture (another
    // depth view, sampling, copies) moves the picture, and the depth, back.
    struct WindowBacking
    {
        SDL_Window* window = nullptr;     // set when the window can stand for the buffer
        bool hasDepth = false;            // the window's depth buffer can stand for a depth texture
        bool isInWindow = false;          // the picture is in the window; m_name is stale
        bool isTextureNeeded = false;     // since the last Present, something needed the texture
        bool isTexturePreferred = false;  // the last frame did: clears make the picture there
        Texture2D* depth = nullptr;       // the depth texture whose contents are in the window
    } m_backing;
    // A depth texture whose contents are in that buffer's window (m_name is stale), or null.
    Texture2D* m_depthInWindowOf = nullptr;
};

class ShaderResourceView final : public Child<ID3D11ShaderResourceView>
{
public:
    ShaderResourceView(Device* device, Texture2D* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);
    ~ShaderResourceView() override;
    void STDMETHODCALLTYPE GetResource(ID3D11Resource** pp) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;

    Texture2D* m_texture;
    D3D11_SHADER_RESOURCE_VIEW_DESC m_desc;
};

class RenderTargetView final : public Child<ID3D11RenderTargetView>
{
public:
    RenderTargetView(Device* device, Texture2D* texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc);
    ~RenderTargetView() override;
    void STDMETHODCALLTYPE GetResource(ID3D11Resource** pp) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;

    Texture2D* m_texture;
    D3D11_RENDER_TARGET_VIEW_DESC m_desc;
    UINT m_mip = 0;
    INT m_layer = -1;                 // -1: the whole texture (layered for arrays)
};

class DepthStencilView final : public Child<ID3D11DepthStencilView>
{
public:
    DepthStencilView(Device* device, Texture2D* texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc);
    ~DepthStencilView() override;
    void STDMETHODCALLTYPE GetResource(ID3D11Resource** pp) override;
    void STDMETHODCALLTYPE GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;

    Texture2D* m_texture;
    D3D11_DEPTH_STENCIL_VIEW_DESC m_desc;
    UINT m_mip = 0;
    INT m_layer = -1;
};

class BlendState final : public Child<ID3D11BlendState>
{
public:
    BlendState(Device* device, const D3D11_BLEND_DESC& desc) : Child(device), m_desc(desc) {}
    void STDMETHODCALLTYPE GetDesc(D3D11_BLEND_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;
    D3D11_BLEND_DESC m_desc;
};

class DepthStencilState final : public Child<ID3D11DepthStencilState>
{
public:
    DepthStencilState(Device* device, const D3D11_DEPTH_STENCIL_DESC& desc) : Child(device), m_desc(desc) {}
    void STDMETHODCALLTYPE GetDesc(D3D11_DEPTH_STENCIL_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;
    D3D11_DEPTH_STENCIL_DESC m_desc;
};

class RasterizerState final : public Child<ID3D11RasterizerState>
{
public:
    RasterizerState(Device* device, const D3D11_RASTERIZER_DESC& desc) : Child(device), m_desc(desc) {}
    void STDMETHODCALLTYPE GetDesc(D3D11_RASTERIZER_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;
    D3D11_RASTERIZER_DESC m_desc;
};

class SamplerState final : public Child<ID3D11SamplerState>
{
public:
    SamplerState(Device* device, const D3D11_SAMPLER_DESC& desc);
    ~SamplerState() override;
    void STDMETHODCALLTYPE GetDesc(D3D11_SAMPLER_DESC* p) override { *p = m_desc; }
    bool HasInterface(REFIID riid) const override;
    D3D11_SAMPLER_DESC m_desc;
    GLuint m_name = 0;
};

// What the layer knows of a program from its byte-code header.
struct ShaderInfo
{
    D3D11_GLSL_STAGE stage = D3D11_GLSL_VERTEX_SHADER;
    struct Input { std::string semantic; UINT index; UINT location; };
    struct Block { std::string name; UINT reg; };
    struct Texture { std::string name; UINT reg; UINT samplerReg; };
    std::vector<Input> inputs;
    std::vector<Block> blocks;
    std::vector<Texture> textures;
    std::string source;
};
bool ParseShaderBytecode(const void* code, SIZE_T length, ShaderInfo& info);

class Shader
{
public:
    ShaderInfo m_info;
    GLuint m_name = 0;
};

class VertexShader final : public Child<ID3D11VertexShader>, public Shader
{
public:
    explicit VertexShader(Device* device) : Child(device) {}
    ~VertexShader() override;
    bool HasInterface(REFIID riid) const override;
};

class PixelShader final : public Child<ID3D11PixelShader>, public Shader
{
public:
    explicit PixelShader(Device* device) : Child(device) {}
    ~PixelShader() override;
    bool HasInterface(REFIID riid) const override;
};

struct LayoutAttrib
{
    GLuint location;
    UINT slot;
    UINT offset;
    const FormatInfo* format;
    UINT divisor;
};

class InputLayout final : public Child<ID3D11InputLayout>
{
public:
    explicit InputLayout(Device* device) : Child(device) {}
    bool HasInterface(REFIID riid) const override;
    LayoutAttrib m_attribs[D3D11_IA_VERTEX_INPUT_STRUCTURE_ELEMENT_COUNT];
    UINT m_numAttribs = 0;
};

// A linked vertex + pixel pair, with what a draw must bind for it.
struct Program
{
    const Shader* vs;
    const Shader* ps;
    GLuint name = 0;
    bool linked = false;
    struct Block { UINT slot; UINT stage; GLint size; };       // stage 0 vertex, 1 pixel
    struct Sampler { UINT unit; UINT stage; UINT texReg; UINT samplerReg; GLenum target; bool shadow; };
    Block blocks[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT * 2];
    UINT numBlocks = 0;
    Sampler samplers[D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT * 2];
    UINT numSamplers = 0;
    GLint nudgeLocation = -1;
    float nudge = 0.0f;   // value last set
};

struct Caps
{
    bool clipControl = false;
    bool anisotropy = false;
    float maxAnisotropy = 1.0f;
    bool s3tc = false;
    bool s3tcSrgb = false;
    bool bptc = false;
    bool mirrorClampToEdge = false;
    bool debugOutput = false;
};

class Device final : public ID3D11Device
{
public:
    Device();
    ~Device() override;
    bool InitGL(UINT flags);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    void AddPrivate() { ++m_privateRefs; }
    void ReleasePrivate();

    HRESULT STDMETHODCALLTYPE CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
        ID3D11Buffer** ppBuffer) override;
    HRESULT STDMETHODCALLTYPE CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc,
        const D3D11_SUBRESOURCE_DATA* pInitialData, ID3D11Texture2D** ppTexture2D) override;
    HRESULT STDMETHODCALLTYPE CreateShaderResourceView(ID3D11Resource* pResource,
        const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc, ID3D11ShaderResourceView** ppSRView) override;
    HRESULT STDMETHODCALLTYPE CreateRenderTargetView(ID3D11Resource* pResource,
        const D3D11_RENDER_TARGET_VIEW_DESC* pDesc, ID3D11RenderTargetView** ppRTView) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilView(ID3D11Resource* pResource,
        const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc, ID3D11DepthStencilView** ppDepthStencilView) override;
    HRESULT STDMETHODCALLTYPE CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
        const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength, ID3D11InputLayout** ppInputLayout) override;
    HRESULT STDMETHODCALLTYPE CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
        ID3D11ClassLinkage* pClassLinkage, ID3D11VertexShader** ppVertexShader) override;
    HRESULT STDMETHODCALLTYPE CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
        ID3D11ClassLinkage* pClassLinkage, ID3D11PixelShader** ppPixelShader) override;
    HRESULT STDMETHODCALLTYPE CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc,
        ID3D11BlendState** ppBlendState) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDepthStencilDesc,
        ID3D11DepthStencilState** ppDepthStencilState) override;
    HRESULT STDMETHODCALLTYPE CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
        ID3D11RasterizerState** ppRasterizerState) override;
    HRESULT STDMETHODCALLTYPE CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc,
        ID3D11SamplerState** ppSamplerState) override;
    HRESULT STDMETHODCALLTYPE CheckFormatSupport(DXGI_FORMAT Format, UINT* pFormatSupport) override;
    void STDMETHODCALLTYPE GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) override;
    D3D_FEATURE_LEVEL STDMETHODCALLTYPE GetFeatureLevel() override { return m_level; }
    UINT STDMETHODCALLTYPE GetCreationFlags() override { return m_flags; }

    // Makes the GL context current again where it was lost (a destroyed window); for releases.
    void EnsureCurrent();
    // The window the context draws to: the swap chain's, or the hidden one when null.
    bool MakeCurrentOn(SDL_Window* window);
    SDL_Window* CurrentWindow() const { return m_currentWindow; }

    bool FormatUsable(const FormatInfo* info) const;
    Program* GetProgram(const Shader* vs, const Shader* ps);
    void ForgetShader(const Shader* shader);

    Caps m_caps;
    D3D_FEATURE_LEVEL m_level = D3D_FEATURE_LEVEL_11_0;
    UINT m_flags = 0;
    Context* m_context = nullptr;

private:
    bool LinkProgram(Program& program);

    ULONG m_publicRefs = 1;
    ULONG m_privateRefs = 1;
    SDL_Window* m_hidden = nullptr;
    SDL_Window* m_currentWindow = nullptr;
    SDL_GLContext m_gl = nullptr;
    bool m_videoInit = false;
    std::vector<std::unique_ptr<Program>> m_programs;
};

// Makes a device's GL context current for a release or a read, and puts back the context that
// was current before (another device's), so that devices living side by side stay intact.
class CurrentScope
{
public:
    explicit CurrentScope(Device* device)
        : m_window(SDL_GL_GetCurrentWindow()), m_context(SDL_GL_GetCurrentContext())
    {
        device->EnsureCurrent();
    }
    ~CurrentScope()
    {
        if (m_context && m_context != SDL_GL_GetCurrentContext())
            SDL_GL_MakeCurrent(m_window, m_context);
    }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

// The GL state last set, so that a draw changes only what differs.
struct GLCache
{
    GLuint program = 0;
    GLuint drawFbo = 0;
    GLuint arrayBuffer = 0;
    GLuint elementBuffer = 0;
    GLuint copyWriteBuffer = 0;
    GLuint ubo[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT] = {};
    UINT uboOffset[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT] = {};
    UINT uboSize[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT] = {};
    GLuint unitTexture[32] = {};
    GLenum unitTarget[32] = {};
    GLuint unitSampler[32] = {};
    GLuint activeUnit = 0;
    struct Attrib
    {
        bool enabled = false;
        GLuint buffer = 0;
        GLint size = 0;
        GLenum type = 0;
        bool normalized = false;
        bool integer = false;
        GLsizei stride = 0;
        uintptr_t offset = 0;
        GLuint divisor = 0;
    } attribs[16];
    // Fixed-function state; values D3D11 never produces mark "unknown".
    int blendEnable = -1;
    GLenum blendSrc = 0, blendDst = 0, blendSrcA = 0, blendDstA = 0, blendOp = 0, blendOpA = 0;
    UINT colorMask = 0xff;
    GLenum clipOrigin = 0;            // with clip control: upper left for textures, lower left for windows
    float blendColor[4] = {-1, -1, -1, -1};
    int alphaToCoverage = -1;
    int depthTest = -1;
    int depthMask = -1;
    GLenum depthFunc = 0;
    int stencilTest = -1;
    GLenum stencilFunc[2] = {};
    GLint stencilRef = -1;
    GLuint stencilReadMask = 0xffffffff;
    GLuint stencilWriteMask = 0xffffffff;
    GLenum stencilOps[2][3] = {};
    int cullEnable = -1;
    GLenum cullFace = 0;
    GLenum frontFace = 0;
    GLenum polygonMode = 0;
    int scissorTest = -1;
    int depthClamp = -1;
    int polygonOffset = -1;
    float offsetFactor = 0, offsetUnits = 0;
    GLint viewport[4] = {-1, -1, -1, -1};
    float depthRange[2] = {-1, -1};
    GLint scissor[4] = {-1, -1, -1, -1};
};

class Context final : public ID3D11DeviceContext
{
public:
    explicit Context(Device* device);
    ~Context() override;
    void InitGL();
    void DestroyGL();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override;

    void STDMETHODCALLTYPE IASetInputLayout(ID3D11InputLayout* pInputLayout) override;
    void STDMETHODCALLTYPE IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
        const UINT* pStrides, const UINT* pOffsets) override;
    void STDMETHODCALLTYPE IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) override;
    void STDMETHODCALLTYPE IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) override;
    void STDMETHODCALLTYPE IAGetInputLayout(ID3D11InputLayout** ppInputLayout) override;
    void STDMETHODCALLTYPE IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppVertexBuffers,
        UINT* pStrides, UINT* pOffsets) override;
    void STDMETHODCALLTYPE IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) override;
    void STDMETHODCALLTYPE IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology) override;

    void STDMETHODCALLTYPE VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const* ppClassInstances,
        UINT NumClassInstances) override;
    void STDMETHODCALLTYPE VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* pp) override;
    void STDMETHODCALLTYPE VSSetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView* const* pp) override;
    void STDMETHODCALLTYPE VSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* pp) override;
    void STDMETHODCALLTYPE VSGetShader(ID3D11VertexShader** ppVertexShader, ID3D11ClassInstance** ppClassInstances,
        UINT* pNumClassInstances) override;
    void STDMETHODCALLTYPE VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** pp) override;
    void STDMETHODCALLTYPE VSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView** pp) override;
    void STDMETHODCALLTYPE VSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** pp) override;

    void STDMETHODCALLTYPE PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const* ppClassInstances,
        UINT NumClassInstances) override;
    void STDMETHODCALLTYPE PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* pp) override;
    void STDMETHODCALLTYPE PSSetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView* const* pp) override;
    void STDMETHODCALLTYPE PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* pp) override;
    void STDMETHODCALLTYPE PSGetShader(ID3D11PixelShader** ppPixelShader, ID3D11ClassInstance** ppClassInstances,
        UINT* pNumClassInstances) override;
    void STDMETHODCALLTYPE PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** pp) override;
    void STDMETHODCALLTYPE PSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView** pp) override;
    void STDMETHODCALLTYPE PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** pp) override;

    void STDMETHODCALLTYPE GSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* pp) override;
    void STDMETHODCALLTYPE GSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** pp) override;
    void STDMETHODCALLTYPE CSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* pp) override;
    void STDMETHODCALLTYPE CSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** pp) override;

    void STDMETHODCALLTYPE RSSetState(ID3D11RasterizerState* pRasterizerState) override;
    void STDMETHODCALLTYPE RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) override;
    void STDMETHODCALLTYPE RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) override;
    void STDMETHODCALLTYPE RSGetState(ID3D11RasterizerState** ppRasterizerState) override;
    void STDMETHODCALLTYPE RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) override;
    void STDMETHODCALLTYPE RSGetScissorRects(UINT* pNumRects, D3D11_RECT* pRects) override;

    void STDMETHODCALLTYPE OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
        ID3D11DepthStencilView* pDepthStencilView) override;
    void STDMETHODCALLTYPE OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4],
        UINT SampleMask) override;
    void STDMETHODCALLTYPE OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState, UINT StencilRef) override;
    void STDMETHODCALLTYPE OMGetRenderTargets(UINT NumViews, ID3D11RenderTargetView** ppRenderTargetViews,
        ID3D11DepthStencilView** ppDepthStencilView) override;
    void STDMETHODCALLTYPE OMGetBlendState(ID3D11BlendState** ppBlendState, FLOAT BlendFactor[4],
        UINT* pSampleMask) override;
    void STDMETHODCALLTYPE OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState,
        UINT* pStencilRef) override;

    void STDMETHODCALLTYPE Draw(UINT VertexCount, UINT StartVertexLocation) override;
    void STDMETHODCALLTYPE DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) override;
    void STDMETHODCALLTYPE ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView,
        const FLOAT ColorRGBA[4]) override;
    void STDMETHODCALLTYPE ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags,
        FLOAT Depth, UINT8 Stencil) override;

    HRESULT STDMETHODCALLTYPE Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
        D3D11_MAPPED_SUBRESOURCE* pMappedResource) override;
    void STDMETHODCALLTYPE Unmap(ID3D11Resource* pResource, UINT Subresource) override;
    void STDMETHODCALLTYPE UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
        const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) override;
    void STDMETHODCALLTYPE CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) override;
    void STDMETHODCALLTYPE GenerateMips(ID3D11ShaderResourceView* pShaderResourceView) override;
    void STDMETHODCALLTYPE ClearState() override;
    void STDMETHODCALLTYPE Flush() override;

    // Helpers for the other files of the layer.
    void BindCopyWriteBuffer(GLuint name);
    void BindTextureForUpload(GLenum target, GLuint name);
    void UploadBuffer(Buffer* buffer, UINT offset, UINT size, const void* data);
    void StreamBuffer(Buffer* buffer);
    void RegisterStreamed(Buffer* buffer) { m_streamedBuffers.push_back(buffer); }
    void UnregisterStreamed(Buffer* buffer);
    void UploadTexture(Texture2D* texture, UINT subresource, UINT x, UINT y, UINT w, UINT h, const void* data,
        UINT rowPitch);
    void ForgetGLTexture(GLuint name);
    void ForgetGLBuffer(GLuint name);
    void ForgetGLSampler(GLuint name);
    void ForgetGLProgram(GLuint name);
    void BindDrawFramebuffer(GLuint fbo);
    // Scissor off and every channel written, as copies and clears need.
    void UnmaskForCopy();
    bool ReadPixels(RenderTargetView* view, UINT x, UINT y, UINT w, UINT h, BYTE* rgba);
    // A swap chain's buffer and its window (see Texture2D::WindowBacking): whether the window
    // can hold the picture now (made current, same size); the texture's picture copied to a
    // window of windowW x windowH, and the window's picture moved into the texture, each flipped
    // on the way (the window's rows run bottom-up).
    bool WindowTakesPicture(Texture2D* buffer);
    void CopyPicture(Texture2D* buffer, SDL_Window* window, GLint windowW, GLint windowH);
    void MovePictureToTexture(Texture2D* buffer);
    // A depth texture held in a window's depth buffer goes back into its texture.
    void MoveDepthToTexture(Texture2D* depth);
    // A buffer and a depth texture are unlinked (either is going away, or was overwritten).
    static void UnlinkDepth(Texture2D* texture);

    D3D11_GL_STATS m_stats = {};

private:
    bool PrepareDraw(bool indexed);
    GLuint SamplerFor(const SamplerState* smp, const Texture2D* texture, GLenum target) const;
    bool UpdateTargets();
    bool ApplyTargets();
    void BindDrawTarget();
    void SetClipOrigin(bool window);
    bool MakeWindowCurrent(SDL_Window* window);
    static bool DepthSuitsWindow(const DepthStencilView* v, const Texture2D* buffer);
    bool DepthFitsWindow(const DepthStencilView* v) const;
    // A window-backed buffer's texture is about to be read or written: the picture goes there,
    // and the next frame starts there.
    void NeedTexture(Texture2D* buffer);
    bool ReadWindowRows(Texture2D* buffer, UINT x, UINT y, UINT w, UINT h, GLenum format, GLenum type, UINT bpp, BYTE* out);
    void ApplyRasterizer();
    void ApplyBlendDepth();
    void ApplyViewport();
    void ApplyInput();
    void ApplyResources();
    void AttachView(GLenum attachment, Texture2D* texture, UINT mip, INT layer);
    template <class T> static void SetSlots(T** slots, UINT count, UINT start, UINT num, T* const* src, bool& dirty);

    Device* m_device;
    GLCache m_gl;
    GLuint m_vao = 0;
    GLuint m_drawFbo = 0;
    GLuint m_clearFbo = 0;
    GLuint m_readFbo = 0;
    GLuint m_black[3] = {};           // 1 x 1 transparent black: 2D, 2D array, cube
    GLuint m_defaultSampler = 0;
    GLuint m_texelSampler = 0;        // point, clamp: for one-texel textures
    GLuint m_zeroBuffer = 0;
    GLint m_zeroBufferSize = 0;
    GLuint m_stream = 0;
    UINT m_streamSize = 0;
    UINT m_streamUsed = 0;
    UINT m_streamAlign = 256;
    BYTE* m_streamMemory = nullptr;   // persistent mapping, where the driver has buffer storage
    void NewStreamStorage();
    std::vector<Buffer*> m_streamedBuffers;
    bool WriteToStream(Buffer* buffer);

    // Bound state (each pointer holds a reference).
    InputLayout* m_layout = nullptr;
    Buffer* m_vb[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT m_vbStride[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT m_vbOffset[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    Buffer* m_ib = nullptr;
    DXGI_FORMAT m_ibFormat = DXGI_FORMAT_UNKNOWN;
    UINT m_ibOffset = 0;
    D3D11_PRIMITIVE_TOPOLOGY m_topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    VertexShader* m_vs = nullptr;
    PixelShader* m_ps = nullptr;
    Buffer* m_cb[2][D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT] = {};
    ShaderResourceView* m_srv[2][D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT] = {};
    SamplerState* m_samplers[4][D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT] = {};   // VS, PS, GS, CS
    RasterizerState* m_rs = nullptr;
    D3D11_VIEWPORT m_viewports[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
    UINT m_numViewports = 0;
    D3D11_RECT m_scissors[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
    UINT m_numScissors = 0;
    RenderTargetView* m_rtv[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
    DepthStencilView* m_dsv = nullptr;
    BlendState* m_blend = nullptr;
    FLOAT m_blendFactor[4] = {1, 1, 1, 1};
    UINT m_sampleMask = 0xffffffff;
    DepthStencilState* m_dss = nullptr;
    UINT m_stencilRef = 0;

    // What changed since the last draw.
    bool m_programDirty = true;
    bool m_inputDirty = true;
    bool m_targetsDirty = true;
    bool m_resourcesDirty = true;
    Program* m_program = nullptr;
    // Attachments of m_drawFbo as last set.
    struct Attachment { GLuint name = 0; UINT mip = 0; INT layer = -1; GLenum target = 0; };
    Attachment m_fboColor[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
    Attachment m_fboDepth;
    GLenum m_fboDepthAttachment = 0;
    UINT m_fboDrawBuffers = 0xffffffff;
    UINT m_targetHeight = 0;
    float m_ndcNudge = 0.0f;
    // A bound render target that is a swap chain's window-backed buffer (the first found), and
    // whether it is target 0 with no other; whether the draw being made goes to its window.
    Texture2D* m_backedTarget = nullptr;
    bool m_isBackedTargetAlone = false;
    bool m_isDrawToWindow = false;
};

// Adds a reference to p (when not null) and returns it.
template <class T>
T* Ref(T* p)
{
    if (p)
        p->AddRef();
    return p;
}

template <class T>
void SafeRelease(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}

// Template members of Child.
template <class Iface>
Child<Iface>::Child(Device* device) : m_device(device)
{
    m_device->AddPrivate();
}

template <class Iface>
HRESULT Child<Iface>::QueryInterface(REFIID riid, void** ppv)
{
    return QueryAs<Iface>(this, SameIid(riid, IID_IUnknown) || SameIid(riid, IID_ID3D11DeviceChild) || HasInterface(riid), ppv);
}

template <class Iface>
ULONG Child<Iface>::Release()
{
    ULONG refs = --m_refs;
    if (refs == 0)
    {
        Device* device = m_device;
        {
            CurrentScope scope(device);
            delete this;
        }
        device->ReleasePrivate();
    }
    return refs;
}

template <class Iface>
void Child<Iface>::GetDevice(ID3D11Device** ppDevice)
{
    if (!ppDevice)
        return;
    m_device->AddRef();
    *ppDevice = m_device;
}

} // namespace d3d11gl
