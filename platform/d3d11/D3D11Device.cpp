// The device: GL context on a hidden SDL window, resource and state creation with Direct3D's
// refusals, and the objects' GL lifetimes.
#include "D3D11Internal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace d3d11gl {

// ---------------------------------------------------------------------------------------------
// Interface lists

#define HAS(...) \
    const IID* ids[] = {__VA_ARGS__}; \
    for (const IID* id : ids) \
        if (SameIid(riid, *id)) \
            return true; \
    return false;

// Each list holds the object's own interface and, for resources and views, the base interface too,
// so a query for ID3D11Resource succeeds on a buffer as well as on a texture. IUnknown and
// ID3D11DeviceChild are in none of the lists. HAS expands to a whole function body that ends in a
// return, so nothing can follow it inside the braces.
bool Buffer::HasInterface(REFIID riid) const { HAS(&IID_ID3D11Resource, &IID_ID3D11Buffer) }
bool Texture2D::HasInterface(REFIID riid) const { HAS(&IID_ID3D11Resource, &IID_ID3D11Texture2D) }
bool ShaderResourceView::HasInterface(REFIID riid) const { HAS(&IID_ID3D11View, &IID_ID3D11ShaderResourceView) }
bool RenderTargetView::HasInterface(REFIID riid) const { HAS(&IID_ID3D11View, &IID_ID3D11RenderTargetView) }
bool DepthStencilView::HasInterface(REFIID riid) const { HAS(&IID_ID3D11View, &IID_ID3D11DepthStencilView) }
bool BlendState::HasInterface(REFIID riid) const { HAS(&IID_ID3D11BlendState) }
bool DepthStencilState::HasInterface(REFIID riid) const { HAS(&IID_ID3D11DepthStencilState) }
bool RasterizerState::HasInterface(REFIID riid) const { HAS(&IID_ID3D11RasterizerState) }
bool SamplerState::HasInterface(REFIID riid) const { HAS(&IID_ID3D11SamplerState) }
bool VertexShader::HasInterface(REFIID riid) const { HAS(&IID_ID3D11VertexShader) }
bool PixelShader::HasInterface(REFIID riid) const { HAS(&IID_ID3D11PixelShader) }
bool InputLayout::HasInterface(REFIID riid) const { HAS(&IID_ID3D11InputLayout) }
#undef HAS

// ---------------------------------------------------------------------------------------------
// Resources and views

Buffer::Buffer(Device* device, const D3D11_BUFFER_DESC& desc) : Child(device), m_desc(desc)
{
    // Usage decides where the bytes live. Default and immutable buffers have a GL buffer alone,
    // staging buffers have the shadow alone, and dynamic buffers have the shadow plus either a GL
    // buffer or the context's streaming. The shadow starts as zeros, so a buffer made without
    // initial data has defined contents.
    if (desc.Usage == D3D11_USAGE_DYNAMIC || desc.Usage == D3D11_USAGE_STAGING)
        m_shadow.assign(desc.ByteWidth, 0);
    // The bind flags are compared for equality, not tested as a mask. CreateBuffer refuses a
    // constant-buffer flag combined with any other, so this matches exactly the dynamic constant
    // buffers. They get no GL name of their own here.
    m_streamed = desc.Usage == D3D11_USAGE_DYNAMIC && desc.BindFlags == D3D11_BIND_CONSTANT_BUFFER;
    if (desc.Usage != D3D11_USAGE_STAGING && !m_streamed)
        glGenBuffers(1, &m_name);
}

Buffer::~Buffer()
{
    // CreateBuffer registers a streamed buffer with the context, and this is the matching removal;
    // without it the context would be left with a pointer to a dead object.
    if (m_streamed)
        m_device->m_context->UnregisterStreamed(this);
    if (m_name)
    {
        // The context is told before the name goes back to GL. GL may hand a freed name to the
        // next buffer, and a record kept under the old name would then be taken for the new
        // buffer. Textures, samplers and programs follow the same order. Streamed and staging
        // buffers have name 0 and skip this.
        m_device->m_context->ForgetGLBuffer(m_name);
        glDeleteBuffers(1, &m_name);
    }
}

Texture2D::Texture2D(Device* device, const D3D11_TEXTURE2D_DESC& desc, const FormatInfo* storage)
    : Child(device), m_desc(desc), m_storage(storage)
{
}

Texture2D::~Texture2D()
{
    // Runs for staging textures as well, which have no GL name and so skip the block below.
    Context::UnlinkDepth(this);
    if (m_name)
    {
        m_device->m_context->ForgetGLTexture(m_name);
        glDeleteTextures(1, &m_name);
    }
}

// Bytes from one row of a mip to the next, tightly packed. For block formats a row is a row of 4x4
// blocks: a mip 10 texels wide has (10 + 3) / 4 = 3 blocks, which is 24 bytes with 8-byte blocks.
// An uncompressed 32-bit format 640 wide gives 640 * 4 = 2560. This layout holds for the shadow
// copies, and it stands in when initial data gives a pitch of 0.
UINT Texture2D::RowPitch(UINT mip) const
{
    if (m_storage->blockBytes)
        return std::max(1u, (MipWidth(mip) + 3) / 4) * m_storage->blockBytes;
    return MipWidth(mip) * (m_storage->bits / 8);
}

// Counts rows of blocks for compressed formats, so that Rows times RowPitch covers a mip: a height
// of 10 gives 3 rows. Code that copies row by row must loop to this count, not to the mip's
// height.
UINT Texture2D::Rows(UINT mip) const
{
    return m_storage->blockBytes ? std::max(1u, (MipHeight(mip) + 3) / 4) : MipHeight(mip);
}

// Subresources lie slice by slice, each slice with its whole mip chain, so subresource s is mip s
// % MipLevels. With 3 mips and 2 slices, subresource 4 is mip 1 of slice 1, and its offset is the
// sizes of mips 0, 1, 2 and 0 added up. Passing the number of subresources gives the total size,
// which is how CreateTexture2D sizes the shadow.
size_t Texture2D::SubresourceOffset(UINT subresource) const
{
    size_t offset = 0;
    for (UINT s = 0; s < subresource; ++s)
        offset += SubresourceSize(s % m_desc.MipLevels);
    return offset;
}

// GL numbers the six cube faces consecutively from +X in the order +X, -X, +Y, -Y, +Z, -Z, which
// is also Direct3D's slice order. Slice 3 is therefore the -Y face. For other targets the slice
// plays no part.
GLenum Texture2D::FaceTarget(UINT slice) const
{
    return m_target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + slice : m_target;
}

// The view takes a reference to its texture and gives it back in the destructor, so a texture
// outlives the views made from it even after the application has released it. The target and depth
// views below own their textures in the same way.
ShaderResourceView::ShaderResourceView(Device* device, Texture2D* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
    : Child(device), m_texture(Ref(texture)), m_desc(desc)
{
}
ShaderResourceView::~ShaderResourceView() { m_texture->Release(); }
// Hands out a new reference, which the caller has to release.
void ShaderResourceView::GetResource(ID3D11Resource** pp) { *pp = Ref(m_texture); }

RenderTargetView::RenderTargetView(Device* device, Texture2D* texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc)
    : Child(device), m_texture(Ref(texture)), m_desc(desc)
{
}
RenderTargetView::~RenderTargetView() { m_texture->Release(); }
void RenderTargetView::GetResource(ID3D11Resource** pp) { *pp = Ref(m_texture); }

DepthStencilView::DepthStencilView(Device* device, Texture2D* texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc)
    : Child(device), m_texture(Ref(texture)), m_desc(desc)
{
}
DepthStencilView::~DepthStencilView() { m_texture->Release(); }
void DepthStencilView::GetResource(ID3D11Resource** pp) { *pp = Ref(m_texture); }

namespace {

// Direct3D's comparison values run from 1 (never) to 8 (always), so they index the table directly
// and entry 0 is only filler. For example, 4 (less or equal) gives GL_LEQUAL.
GLenum GLCompare(D3D11_COMPARISON_FUNC f)
{
    static const GLenum k[] = {GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f <= 8 ? k[f] : GL_ALWAYS;
}

GLenum GLAddress(D3D11_TEXTURE_ADDRESS_MODE m, const Caps& caps)
{
    switch (m)
    {
    case D3D11_TEXTURE_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3D11_TEXTURE_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // Mirrored repeat agrees with mirror-once for coordinates from -1 to 1. Outside that range it
    // goes on mirroring, where mirror-once would hold the edge texel.
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE: return caps.mirrorClampToEdge ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
    // Wrap, the one remaining mode that CreateSamplerState lets through.
    default: return GL_REPEAT;
    }
}

// The accepted values are the eight point and linear combinations, the anisotropic filter 0x55,
// and the same nine with the comparison bit 0x80. Checking whole values rather than bits keeps out
// mixtures such as 0x41, anisotropic without the linear bits, so the constructor below can read
// single bits.
bool ValidFilter(UINT f)
{
    switch (f)
    {
    case 0x0: case 0x1: case 0x4: case 0x5: case 0x10: case 0x11: case 0x14: case 0x15: case 0x55:
    case 0x80: case 0x81: case 0x84: case 0x85: case 0x90: case 0x91: case 0x94: case 0x95: case 0xd5:
        return true;
    default:
        return false;
    }
}

} // namespace

SamplerState::SamplerState(Device* device, const D3D11_SAMPLER_DESC& desc) : Child(device), m_desc(desc)
{
    glGenSamplers(1, &m_name);
    // The filter is a bit field: 0x1 is linear between mips, 0x4 linear magnification, 0x10 linear
    // minification, 0x40 anisotropic and 0x80 comparison. For example, 0x14 has linear
    // minification and magnification with point mips, which becomes GL_LINEAR_MIPMAP_NEAREST and
    // GL_LINEAR.
    const UINT f = desc.Filter;
    const bool aniso = (f & 0x40) != 0;
    const bool minLinear = aniso || (f & 0x10);
    const bool magLinear = aniso || (f & 0x4);
    const bool mipLinear = aniso || (f & 0x1);
    // Only mipmapped minification filters are used, even for textures with a single level. Those
    // stay complete because CreateTexture2D sets GL_TEXTURE_MAX_LEVEL to the last level that
    // exists.
    const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                       : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(m_name, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(m_name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    const Caps& caps = device->m_caps;
    glSamplerParameteri(m_name, GL_TEXTURE_WRAP_S, GLAddress(desc.AddressU, caps));
    glSamplerParameteri(m_name, GL_TEXTURE_WRAP_T, GLAddress(desc.AddressV, caps));
    glSamplerParameteri(m_name, GL_TEXTURE_WRAP_R, GLAddress(desc.AddressW, caps));
    glSamplerParameterf(m_name, GL_TEXTURE_LOD_BIAS, desc.MipLODBias);
    glSamplerParameterf(m_name, GL_TEXTURE_MIN_LOD, desc.MinLOD);
    glSamplerParameterf(m_name, GL_TEXTURE_MAX_LOD, desc.MaxLOD);
    glSamplerParameterfv(m_name, GL_TEXTURE_BORDER_COLOR, desc.BorderColor);
    // Without this bit the compare mode keeps GL's default of none, and the description's
    // comparison function has no effect on sampling.
    if (f & 0x80)
    {
        glSamplerParameteri(m_name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(m_name, GL_TEXTURE_COMPARE_FUNC, GLCompare(desc.ComparisonFunc));
    }
    // Where the device does not offer anisotropy, the sampler is left with the trilinear filters
    // chosen above, since aniso forces all three linear flags.
    if (aniso && caps.anisotropy)
    {
        // CreateSamplerState accepts a MaxAnisotropy of 0, but GL refuses values below 1, hence
        // the lower bound. The upper bound is the driver's own limit: a request for 16 on a driver
        // that offers 8 gets 8.
        const float a = std::clamp(static_cast<float>(desc.MaxAnisotropy), 1.0f, caps.maxAnisotropy);
        glSamplerParameterf(m_name, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
    }
}

SamplerState::~SamplerState()
{
    m_device->m_context->ForgetGLSampler(m_name);
    glDeleteSamplers(1, &m_name);
}

VertexShader::~VertexShader()
{
    // Linked programs are looked up by shader address, so those that use this shader must leave
    // the device's list before its memory can be reused. A later shader at the same address would
    // otherwise be given the old program.
    m_device->ForgetShader(this);
    glDeleteShader(m_name);
}

PixelShader::~PixelShader()
{
    m_device->ForgetShader(this);
    glDeleteShader(m_name);
}

// ---------------------------------------------------------------------------------------------
// Device lifetime

namespace {
// Counts devices from construction to destruction, so a device that the application has released
// but that a child still keeps alive is included. It is atomic because it is shared by all devices
// in the process.
std::atomic<UINT> g_liveDevices{0};
}

Device::Device() { ++g_liveDevices; }

// Undoes InitGL in reverse: GL objects, then the context, then the window, then SDL's video. Each
// stage is tested on its own, because after a failed InitGL only some of them exist.
Device::~Device()
{
    --g_liveDevices;
    // Deleting GL objects needs this device's context to be current, which may displace another
    // one. The current window and context are noted first so that they can be put back afterwards.
    SDL_Window* savedWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext savedContext = SDL_GL_GetCurrentContext();
    if (m_gl)
    {
        // GL deletes act on whichever context is current, so without this the names would be freed
        // in another device's context.
        EnsureCurrent();
        for (auto& p : m_programs)
            glDeleteProgram(p->name);
        m_programs.clear();
        if (m_context)
            m_context->DestroyGL();
        // Unbound first, so that the context is not deleted while it is current.
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(m_gl);
        // Another device's context, if one was current, is current again.
        if (savedContext && savedContext != m_gl)
            SDL_GL_MakeCurrent(savedWindow, savedContext);
    }
    delete m_context;
    if (m_hidden)
        SDL_DestroyWindow(m_hidden);
    if (m_videoInit)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Creates the hidden window and the GL context, reads what the driver offers, and builds the
// immediate context. On failure it returns false and leaves the cleaning up to the destructor, so
// the caller only has to release the device. Every failure return comes before m_context is
// created.
bool Device::InitGL(UINT flags)
{
    m_flags = flags;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        D3D_REFUSE("D3D11CreateDevice: no video: %s", SDL_GetError());
        return false;
    }
    // Set only after success, so that the destructor's SDL_QuitSubSystem balances exactly one
    // SDL_InitSubSystem.
    m_videoInit = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both calls below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, (flags & D3D11_CREATE_DEVICE_DEBUG) ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    // Window buffers with alpha, as a swap chain's RGBA8 buffer has: there a frame can be drawn
    // in the window itself (DXGISwapChain.cpp).
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // And a 24-bit depth buffer, where a swap chain's frame keeps its depth (DXGISwapChain.cpp).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    m_hidden = SDL_CreateWindow("d3d11", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_hidden)
    {
        D3D_REFUSE("D3D11CreateDevice: no GL window: %s", SDL_GetError());
        return false;
    }
    m_gl = SDL_GL_CreateContext(m_hidden);
    if (!m_gl)
    {
        D3D_REFUSE("D3D11CreateDevice: no GL 3.3 core context: %s", SDL_GetError());
        return false;
    }
    // SDL makes a new context current on the window it was created for. The GL and epoxy queries
    // below depend on that.
    m_currentWindow = m_hidden;

    // The version comes as major * 10 + minor, so 4.5 is 45. Each capability below counts as
    // present either from the version in which it became core or through an extension, since a 3.3
    // request can return a newer context.
    const int version = epoxy_gl_version();
    m_caps.clipControl = version >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    // Mesa's software rasterisers filter anisotropically with an elliptical average over every
    // texel of the footprint: a textured floor seen from high above takes over 100 ms a frame
    // there, against 20 ms trilinear. There anisotropic samplers filter trilinearly.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool isSoftware = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    m_caps.anisotropy = !isSoftware && (version >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                           epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"));
    if (m_caps.anisotropy)
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_caps.maxAnisotropy);
    m_caps.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    // The sRGB forms of S3TC need a second extension besides S3TC itself, so they have a flag of
    // their own, which FormatUsable tests separately.
    m_caps.s3tcSrgb = m_caps.s3tc && (epoxy_has_gl_extension("GL_EXT_texture_sRGB") ||
                                      epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc_srgb"));
    m_caps.bptc = version >= 42 || epoxy_has_gl_extension("GL_ARB_texture_compression_bptc");
    m_caps.mirrorClampToEdge = version >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
    // Direct3D's clip space: depth 0..1, and +y at row 0 of every target, so rendered textures
    // keep Direct3D's memory layout (Present flips once on its way to the window).
    if (m_caps.clipControl)
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);

    // Made last, so that the context's own GL set-up runs with a current GL context and with
    // m_caps already filled in.
    m_context = new Context(this);
    m_context->InitGL();
    return true;
}

HRESULT Device::QueryInterface(REFIID riid, void** ppv)
{
    return QueryAs<ID3D11Device>(this, SameIid(riid, IID_IUnknown) || SameIid(riid, IID_ID3D11Device), ppv);
}

// There are two counts. The public one is for the application's references, and all of them
// together hold a single private reference, taken here when the count rises from 0. That lets a
// device that only its children kept alive be handed out again.
ULONG Device::AddRef()
{
    if (m_publicRefs++ == 0)
        ++m_privateRefs;
    return m_publicRefs;
}

ULONG Device::Release()
{
    // The result is kept in a local, because ReleasePrivate may delete the device and m_publicRefs
    // could not be read after it.
    ULONG refs = --m_publicRefs;
    if (refs == 0)
    {
        // Nothing outside holds the device: drop what the context binds, so the children that
        // only it kept alive go too; the GL context lives on while any child remains.
        if (m_context && m_gl)
        {
            // Clearing the state can destroy the last child objects and their GL names, so this
            // device's context has to be current while it happens.
            CurrentScope scope(this);
            m_context->ClearState();
        }
        // Gives back the one private reference that stood for the public ones. The device is
        // deleted here only if nothing else holds a private reference.
        ReleasePrivate();
    }
    return refs;
}

void Device::ReleasePrivate()
{
    if (--m_privateRefs == 0)
        delete this;
}

// If this device's context is already current, it stays on whatever window it is on. Only when
// another context, or none, is current does it move to the hidden window.
void Device::EnsureCurrent()
{
    if (m_gl && SDL_GL_GetCurrentContext() != m_gl)
        MakeCurrentOn(nullptr);
}

// A null window means the hidden one. m_currentWindow changes only after SDL reports success, so a
// failed switch leaves the old record in place.
bool Device::MakeCurrentOn(SDL_Window* window)
{
    if (!window)
        window = m_hidden;
    if (SDL_GL_MakeCurrent(window, m_gl) != 0)
        return false;
    m_currentWindow = window;
    return true;
}

// The caller gets a reference of its own and has to release it. The device has just one immediate
// context, so each call gives the same pointer.
void Device::GetImmediateContext(ID3D11DeviceContext** pp)
{
    if (!pp)
        return;
    m_context->AddRef();
    *pp = m_context;
}

bool Device::FormatUsable(const FormatInfo* f) const
{
    if (!f || !f->internalFormat)
        return false;
    switch (f->internalFormat)
    {
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return m_caps.s3tc;
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT:
        return m_caps.s3tcSrgb;
    case GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT:
    case GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT:
    case GL_COMPRESSED_RGBA_BPTC_UNORM:
    case GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM:
        return m_caps.bptc;
    default:
        return true;
    }
}

HRESULT Device::CheckFormatSupport(DXGI_FORMAT format, UINT* pSupport)
{
    if (!pSupport)
        return E_INVALIDARG;
    *pSupport = 0;
    const FormatInfo* f = GetFormatInfo(format);
    if (!f)
        return E_FAIL;
    UINT s = 0;
    // Vertex use is judged from the format table alone and does not depend on FormatUsable, so a
    // format can be good for buffers and still have no texture support.
    if (f->attribSize)
        s |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER;
    if (format == DXGI_FORMAT_R16_UINT || format == DXGI_FORMAT_R32_UINT)
        s |= D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER;
    // Typeless formats get no texture flags in this answer, although CreateTexture2D may accept
    // them: they say how texels are stored, and a view with a typed format says how they are read.
    if (FormatUsable(f) && !f->typeless)
    {
        s |= D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_TEXTURECUBE | D3D11_FORMAT_SUPPORT_MIP;
        // A typed depth format is not reported as sampleable. CreateTexture2D likewise refuses one
        // as a shader resource, and depth is read through a typeless texture with a colour-format
        // view.
        if (!f->depth)
            s |= D3D11_FORMAT_SUPPORT_SHADER_SAMPLE;
        if (f->renderable)
            s |= D3D11_FORMAT_SUPPORT_RENDER_TARGET | D3D11_FORMAT_SUPPORT_BLENDABLE | D3D11_FORMAT_SUPPORT_MIP_AUTOGEN;
        if (f->depth)
            s |= D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;
    }
    *pSupport = s;
    // A format that is in the table but has no use at all counts as a failure, with *pSupport left
    // at 0.
    return s ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------------------------
// Buffers

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
    ID3D11Buffer** ppBuffer)
{
    if (ppBuffer)
        *ppBuffer = nullptr;
    if (!pDesc)
        return E_INVALIDARG;
    const D3D11_BUFFER_DESC& d = *pDesc;
    const UINT knownBinds = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER |
                            D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_STREAM_OUTPUT;
    if (d.ByteWidth == 0)
        return D3D_REFUSE("CreateBuffer: ByteWidth 0"), E_INVALIDARG;
    if (d.BindFlags & ~knownBinds)
        return D3D_REFUSE("CreateBuffer: bind flags 0x%x not offered", d.BindFlags), E_INVALIDARG;
    if (d.BindFlags & D3D11_BIND_CONSTANT_BUFFER)
    {
        // Constant buffers are made of 16-byte registers, so 32 bytes pass and 20 are refused. The
        // limit below is 4096 registers, which is 65536 bytes.
        if (d.ByteWidth % 16 != 0)
            return D3D_REFUSE("CreateBuffer: constant buffer of %u bytes is not a multiple of 16", d.ByteWidth), E_INVALIDARG;
        if (d.ByteWidth > D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16)
            return D3D_REFUSE("CreateBuffer: constant buffer of %u bytes is over 64 KiB", d.ByteWidth), E_INVALIDARG;
        if (d.BindFlags != D3D11_BIND_CONSTANT_BUFFER)
            return D3D_REFUSE("CreateBuffer: the constant-buffer bind flag cannot be combined"), E_INVALIDARG;
    }
    switch (d.Usage)
    {
    case D3D11_USAGE_DEFAULT:
        if (d.CPUAccessFlags)
            return D3D_REFUSE("CreateBuffer: default usage with CPU access"), E_INVALIDARG;
        break;
    case D3D11_USAGE_IMMUTABLE:
        // An immutable buffer can never be written after creation, so without initial data its
        // contents could never be set.
        if (d.CPUAccessFlags || !pInitialData)
            return D3D_REFUSE("CreateBuffer: immutable needs initial data and no CPU access"), E_INVALIDARG;
        break;
    case D3D11_USAGE_DYNAMIC:
        if (d.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE)
            return D3D_REFUSE("CreateBuffer: dynamic needs CPU write access only"), E_INVALIDARG;
        break;
    case D3D11_USAGE_STAGING:
        if (d.BindFlags || !d.CPUAccessFlags || (d.CPUAccessFlags & ~(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE)))
            return D3D_REFUSE("CreateBuffer: staging needs no bind flags and CPU access"), E_INVALIDARG;
        break;
    default:
        return D3D_REFUSE("CreateBuffer: usage %u", d.Usage), E_INVALIDARG;
    }
    if (pInitialData && !pInitialData->pSysMem)
        return D3D_REFUSE("CreateBuffer: initial data without memory"), E_INVALIDARG;
    // With no place for the result, the call only checks its arguments, and S_FALSE means that
    // they would have been accepted. The return comes before any object is made, so there is
    // nothing to free. The other create calls keep the same rule.
    if (!ppBuffer)
        return S_FALSE;

    Buffer* buffer = new Buffer(this, d);
    // Both sides are ByteWidth bytes: the constructor sized the shadow from the same description.
    // The pitches in the initial data mean nothing for a buffer and are not read.
    if (!buffer->m_shadow.empty() && pInitialData)
        std::memcpy(buffer->m_shadow.data(), pInitialData->pSysMem, d.ByteWidth);
    if (buffer->m_streamed)
    {
        // The shadow is filled before this point, so the first streaming already finds the initial
        // data, or zeros if there was none.
        m_context->RegisterStreamed(buffer);
        m_context->StreamBuffer(buffer);
    }
    if (buffer->m_name)
    {
        const void* data = pInitialData ? pInitialData->pSysMem : nullptr;
        // For a dynamic buffer the upload comes from the shadow, so the GL buffer and the shadow
        // start with equal bytes even without initial data. For a default buffer without data, GL
        // gets a null pointer and the contents are undefined.
        if (!buffer->m_shadow.empty())
            data = buffer->m_shadow.data();
        // Goes through the copy-write target, which no draw reads from, so creating a buffer
        // leaves the vertex, index and uniform bindings alone.
        m_context->BindCopyWriteBuffer(buffer->m_name);
        glBufferData(GL_COPY_WRITE_BUFFER, d.ByteWidth, data, d.Usage == D3D11_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    }
    *ppBuffer = buffer;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Textures

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
    ID3D11Texture2D** ppTexture2D)
{
    if (ppTexture2D)
        *ppTexture2D = nullptr;
    if (!pDesc)
        return E_INVALIDARG;
    // A copy, because a MipLevels of 0 is replaced below. The texture keeps this resolved
    // description, so later code never meets a mip count of 0.
    D3D11_TEXTURE2D_DESC d = *pDesc;
    if (d.Width == 0 || d.Height == 0 || d.Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
        d.Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION)
        return D3D_REFUSE("CreateTexture2D: size %u x %u", d.Width, d.Height), E_INVALIDARG;
    if (d.ArraySize == 0 || d.ArraySize > D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION)
        return D3D_REFUSE("CreateTexture2D: array size %u", d.ArraySize), E_INVALIDARG;
    if (d.SampleDesc.Count != 1 || d.SampleDesc.Quality != 0)
        return D3D_REFUSE("CreateTexture2D: multisampling is not offered"), E_INVALIDARG;
    // Halves the larger side down to 1. For 640 x 480 the steps are 320, 160, 80, 40, 20, 10, 5, 2
    // and 1, which makes 10 levels with the first. A request for 11 would be refused, and 0
    // becomes 10.
    UINT fullChain = 1;
    for (UINT s = std::max(d.Width, d.Height); s > 1; s >>= 1)
        ++fullChain;
    if (d.MipLevels == 0)
        d.MipLevels = fullChain;
    if (d.MipLevels > fullChain)
        return D3D_REFUSE("CreateTexture2D: %u mip levels for %u x %u", d.MipLevels, d.Width, d.Height), E_INVALIDARG;
    const UINT knownBinds = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL;
    if (d.BindFlags & ~knownBinds)
        return D3D_REFUSE("CreateTexture2D: bind flags 0x%x", d.BindFlags), E_INVALIDARG;
    // storage is how the texels are really kept, chosen from both the format and the bind flags.
    // format is the description's own entry. The checks below use storage for what GL can do with
    // the texture and format for what the caller asked for.
    const FormatInfo* storage = GetTextureStorageFormat(d.Format, d.BindFlags);
    const FormatInfo* format = GetFormatInfo(d.Format);
    if (!storage || !format || !FormatUsable(storage))
        return D3D_REFUSE("CreateTexture2D: format %u not offered", d.Format), E_INVALIDARG;
    if ((d.BindFlags & D3D11_BIND_DEPTH_STENCIL) && !storage->depth)
        return D3D_REFUSE("CreateTexture2D: format %u cannot be a depth target", d.Format), E_INVALIDARG;
    if (storage->depth && (d.BindFlags & D3D11_BIND_RENDER_TARGET))
        return D3D_REFUSE("CreateTexture2D: a depth format cannot be a render target"), E_INVALIDARG;
    // To be sampled, a depth texture has to be created with a typeless format and then get one
    // typed view for depth and another for the shader.
    if (format->depth && !format->typeless && (d.BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return D3D_REFUSE("CreateTexture2D: typed depth format %u as a shader resource", d.Format), E_INVALIDARG;
    if (storage->depth && !(d.BindFlags & D3D11_BIND_DEPTH_STENCIL) && d.Usage != D3D11_USAGE_STAGING)
        return D3D_REFUSE("CreateTexture2D: depth format %u without depth binding", d.Format), E_INVALIDARG;
    if ((d.BindFlags & D3D11_BIND_RENDER_TARGET) && !storage->renderable)
        return D3D_REFUSE("CreateTexture2D: format %u cannot be a render target", d.Format), E_INVALIDARG;
    if (d.MiscFlags & ~(D3D11_RESOURCE_MISC_GENERATE_MIPS | D3D11_RESOURCE_MISC_TEXTURECUBE))
        return D3D_REFUSE("CreateTexture2D: misc flags 0x%x", d.MiscFlags), E_INVALIDARG;
    if (d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE)
    {
        // A cube is six slices in Direct3D, one for each face, and the faces have to be square.
        // Since exactly 6 is required, cube arrays of 12 or more slices end here as well.
        if (d.ArraySize != 6 || d.Width != d.Height)
            return D3D_REFUSE("CreateTexture2D: a cube needs 6 square slices (cube arrays are not offered)"), E_INVALIDARG;
    }
    // Making mips reads one level and draws the next, so both bindings are required. The masked
    // comparison makes sure that the two flags are there together, not just one of them.
    if ((d.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) &&
        (d.BindFlags & (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)) !=
            (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET))
        return D3D_REFUSE("CreateTexture2D: mip generation needs render-target and shader-resource binding"), E_INVALIDARG;
    switch (d.Usage)
    {
    case D3D11_USAGE_DEFAULT:
        if (d.CPUAccessFlags)
            return D3D_REFUSE("CreateTexture2D: default usage with CPU access"), E_INVALIDARG;
        break;
    case D3D11_USAGE_IMMUTABLE:
        if (d.CPUAccessFlags || !pInitialData)
            return D3D_REFUSE("CreateTexture2D: immutable needs initial data and no CPU access"), E_INVALIDARG;
        break;
    case D3D11_USAGE_DYNAMIC:
        // With one level and one slice, a dynamic texture has exactly one subresource. The shadow
        // copy at the end of this function relies on that when it writes from offset 0.
        if (d.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE || d.MipLevels != 1 || d.ArraySize != 1 ||
            d.BindFlags != D3D11_BIND_SHADER_RESOURCE)
            return D3D_REFUSE("CreateTexture2D: dynamic textures: one level, one slice, shader resource, CPU write"), E_INVALIDARG;
        break;
    case D3D11_USAGE_STAGING:
        if (d.BindFlags || !d.CPUAccessFlags || (d.CPUAccessFlags & ~(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE)))
            return D3D_REFUSE("CreateTexture2D: staging needs no bind flags and CPU access"), E_INVALIDARG;
        break;
    default:
        return D3D_REFUSE("CreateTexture2D: usage %u", d.Usage), E_INVALIDARG;
    }
    const UINT subresources = d.MipLevels * d.ArraySize;
    // pInitialData is an array with one entry for each subresource, in the order that
    // SubresourceOffset describes. A missing pointer is refused before the texture object exists,
    // so there is nothing to undo.
    if (pInitialData)
        for (UINT s = 0; s < subresources; ++s)
            if (!pInitialData[s].pSysMem)
                return D3D_REFUSE("CreateTexture2D: subresource %u has no memory", s), E_INVALIDARG;
    if (!ppTexture2D)
        return S_FALSE;

    // A staging texture never reaches GL, so it is laid out by its own format. The others are laid
    // out by the storage format that GL is given.
    Texture2D* tex = new Texture2D(this, d, d.Usage == D3D11_USAGE_STAGING ? format : storage);
    if (d.Usage == D3D11_USAGE_STAGING || d.Usage == D3D11_USAGE_DYNAMIC)
    {
        // Asking for the offset just past the last subresource gives the size of all of them
        // together. Each subresource also gets a flag in m_mapped, initially false.
        tex->m_shadow.assign(tex->SubresourceOffset(subresources), 0);
        tex->m_mapped.assign(subresources, false);
    }
    if (d.Usage == D3D11_USAGE_STAGING)
    {
        if (pInitialData)
            for (UINT s = 0; s < subresources; ++s)
            {
                const UINT mip = s % d.MipLevels;
                const UINT pitch = tex->RowPitch(mip);
                // A source pitch of 0 is read as tightly packed rows. Otherwise the source may
                // have padding after each row, so the rows are copied one at a time, each by the
                // packed size only.
                const UINT srcPitch = pInitialData[s].SysMemPitch ? pInitialData[s].SysMemPitch : pitch;
                BYTE* dst = tex->m_shadow.data() + tex->SubresourceOffset(s);
                for (UINT r = 0; r < tex->Rows(mip); ++r)
                    std::memcpy(dst + size_t(r) * pitch, static_cast<const BYTE*>(pInitialData[s].pSysMem) + size_t(r) * srcPitch, pitch);
            }
        *ppTexture2D = tex;
        // Staging textures are complete here, with no GL name and no target. All of their contents
        // are in the shadow.
        return S_OK;
    }

    // An array of one slice becomes a plain 2D texture, so GL_TEXTURE_2D_ARRAY always means at
    // least two slices. The view functions rely on this when they choose dimensions and layers.
    tex->m_target = (d.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) ? GL_TEXTURE_CUBE_MAP
                    : d.ArraySize > 1                                ? GL_TEXTURE_2D_ARRAY
                                                                     : GL_TEXTURE_2D;
    glGenTextures(1, &tex->m_name);
    m_context->BindTextureForUpload(tex->m_target, tex->m_name);
    const GLenum target = tex->m_target;
    const bool compressed = storage->blockBytes != 0;
    // First gives every level its size and format with no data, so that the texture is whole even
    // without initial data. The texels are sent separately below.
    for (UINT mip = 0; mip < d.MipLevels; ++mip)
    {
        const GLsizei w = tex->MipWidth(mip), h = tex->MipHeight(mip);
        const GLsizei size = tex->SubresourceSize(mip);
        if (target == GL_TEXTURE_2D_ARRAY)
        {
            // An array level is allocated in one call with the slices as its depth, so the
            // compressed size has to be that of one slice times the number of slices.
            if (compressed)
                glCompressedTexImage3D(target, mip, storage->internalFormat, w, h, d.ArraySize, 0, size * d.ArraySize, nullptr);
            else
                glTexImage3D(target, mip, storage->internalFormat, w, h, d.ArraySize, 0, storage->glFormat, storage->glType, nullptr);
        }
        else
        {
            // Runs six times for a cube, once for each face target, and once for a plain 2D
            // texture.
            for (UINT slice = 0; slice < d.ArraySize; ++slice)
            {
                if (compressed)
                    glCompressedTexImage2D(tex->FaceTarget(slice), mip, storage->internalFormat, w, h, 0, size, nullptr);
                else
                    glTexImage2D(tex->FaceTarget(slice), mip, storage->internalFormat, w, h, 0, storage->glFormat, storage->glType, nullptr);
            }
        }
    }
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is 1000. With a shorter chain, GL would call the texture
    // incomplete under a mipmapped filter, and it could not be sampled. For 10 levels this sets 9.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, d.MipLevels - 1);
    // A table entry whose first swizzle value is 0 leaves GL's normal channel order in place.
    if (storage->swizzle[0])
    {
        const GLint swizzle[4] = {GLint(storage->swizzle[0]), GLint(storage->swizzle[1]), GLint(storage->swizzle[2]), GLint(storage->swizzle[3])};
        glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    if (pInitialData)
    {
        for (UINT s = 0; s < subresources; ++s)
        {
            const UINT mip = s % d.MipLevels;
            m_context->UploadTexture(tex, s, 0, 0, tex->MipWidth(mip), tex->MipHeight(mip), pInitialData[s].pSysMem,
                pInitialData[s].SysMemPitch);
            // Of the textures that get this far, only dynamic ones have a shadow. It receives the
            // same texels as GL, so the CPU copy and the GL texture start out equal.
            if (!tex->m_shadow.empty())
            {
                const UINT pitch = tex->RowPitch(mip);
                const UINT srcPitch = pInitialData[s].SysMemPitch ? pInitialData[s].SysMemPitch : pitch;
                for (UINT r = 0; r < tex->Rows(mip); ++r)
                    std::memcpy(tex->m_shadow.data() + size_t(r) * pitch,
                        static_cast<const BYTE*>(pInitialData[s].pSysMem) + size_t(r) * srcPitch, pitch);
            }
        }
    }
    *ppTexture2D = tex;
    return S_OK;
}

namespace {

Texture2D* AsTexture(ID3D11Resource* resource)
{
    // A null pointer and a resource of another kind, such as a buffer, both give null, so the view
    // calls can refuse them with a single test.
    return resource ? dynamic_cast<Texture2D*>(resource) : nullptr;
}

// A view format fits when it is the texture's own, or the typed member of a typeless family.
bool ViewFormatFits(const Texture2D* tex, DXGI_FORMAT viewFormat)
{
    // A typeless format does not say how to read its texels. A typeless texture therefore cannot
    // be viewed in its own format, and a view made without a description is refused for it.
    if (viewFormat == tex->m_desc.Format)
        return !GetFormatInfo(viewFormat)->typeless;
    // Two different typed formats never match, even when they have the same layout: the texture
    // itself has to be typeless. A typeless RGBA8 texture can take a typed RGBA8 view if the
    // format table puts both in one group.
    const FormatInfo* v = GetFormatInfo(viewFormat);
    const FormatInfo* t = GetFormatInfo(tex->m_desc.Format);
    return v && t && t->typeless && !v->typeless && v->group == t->group;
}

} // namespace

HRESULT Device::CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
    ID3D11ShaderResourceView** ppSRView)
{
    if (ppSRView)
        *ppSRView = nullptr;
    Texture2D* tex = AsTexture(pResource);
    if (!tex)
        return D3D_REFUSE("CreateShaderResourceView: not a 2D texture"), E_INVALIDARG;
    const D3D11_TEXTURE2D_DESC& td = tex->m_desc;
    if (!(td.BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return D3D_REFUSE("CreateShaderResourceView: texture not bound as shader resource"), E_INVALIDARG;
    D3D11_SHADER_RESOURCE_VIEW_DESC d = {};
    if (pDesc)
        d = *pDesc;
    else
    {
        // Without a description, the view takes in the whole texture with the dimension it was
        // created for.
        d.ViewDimension = td.ArraySize == 1                                   ? D3D11_SRV_DIMENSION_TEXTURE2D
                          : (td.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) ? D3D11_SRV_DIMENSION_TEXTURECUBE
                                                                              : D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
        // The dimension structures share a union, and each of the three used here starts with the
        // first mip and the mip count. Filling in the array form therefore sets the right values
        // for the 2D and cube forms too.
        d.Texture2DArray = {0, td.MipLevels, 0, td.ArraySize};
    }
    if (d.Format == DXGI_FORMAT_UNKNOWN)
        d.Format = td.Format;
    if (!ViewFormatFits(tex, d.Format))
        return D3D_REFUSE("CreateShaderResourceView: format %u for a texture of format %u", d.Format, td.Format), E_INVALIDARG;
    // Depth is read in a shader as a single colour channel, so the view has to use one of these
    // formats. The matching depth formats are for depth-stencil views only.
    if (tex->m_storage->depth && d.Format != DXGI_FORMAT_R32_FLOAT && d.Format != DXGI_FORMAT_R24_UNORM_X8_TYPELESS &&
        d.Format != DXGI_FORMAT_R16_UNORM)
        return D3D_REFUSE("CreateShaderResourceView: format %u does not read depth", d.Format), E_INVALIDARG;
    UINT mostDetailed = 0, mips = 0;
    switch (d.ViewDimension)
    {
    case D3D11_SRV_DIMENSION_TEXTURE2D:
        if (tex->m_target != GL_TEXTURE_2D)
            return D3D_REFUSE("CreateShaderResourceView: 2D view of an array or cube"), E_INVALIDARG;
        mostDetailed = d.Texture2D.MostDetailedMip;
        mips = d.Texture2D.MipLevels;
        break;
    case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
        // The view cannot pick out a part of the array, so it has to start at slice 0 and take in
        // every slice, given either as the exact count or as -1.
        if (tex->m_target != GL_TEXTURE_2D_ARRAY || d.Texture2DArray.FirstArraySlice != 0 ||
            (d.Texture2DArray.ArraySize != td.ArraySize && d.Texture2DArray.ArraySize != UINT(-1)))
            return D3D_REFUSE("CreateShaderResourceView: array views cover every slice of an array texture"), E_INVALIDARG;
        mostDetailed = d.Texture2DArray.MostDetailedMip;
        mips = d.Texture2DArray.MipLevels;
        break;
    case D3D11_SRV_DIMENSION_TEXTURECUBE:
        if (tex->m_target != GL_TEXTURE_CUBE_MAP)
            return D3D_REFUSE("CreateShaderResourceView: cube view of a texture that is not a cube"), E_INVALIDARG;
        mostDetailed = d.TextureCube.MostDetailedMip;
        mips = d.TextureCube.MipLevels;
        break;
    default:
        return D3D_REFUSE("CreateShaderResourceView: dimension %u not offered", d.ViewDimension), E_INVALIDARG;
    }
    // -1 asks for the rest of the chain: from mip 4 of 10 that is 6. A first mip past the end
    // gives 0, which the next test refuses.
    if (mips == UINT(-1))
        mips = td.MipLevels > mostDetailed ? td.MipLevels - mostDetailed : 0;
    if (mips == 0 || mostDetailed + mips > td.MipLevels)
        return D3D_REFUSE("CreateShaderResourceView: mips %u..%u of %u", mostDetailed, mostDetailed + mips, td.MipLevels), E_INVALIDARG;
    if (!ppSRView)
        return S_FALSE;
    if (mostDetailed != 0 || mips != td.MipLevels)
    {
        // No texture views in GL 3.3: a view of part of the chain narrows the texture itself.
        m_context->BindTextureForUpload(tex->m_target, tex->m_name);
        // GL's levels are counted from the top of the texture and both ends are included. A view
        // that starts at mip 2 with 3 mips sets base level 2 and maximum level 4.
        glTexParameteri(tex->m_target, GL_TEXTURE_BASE_LEVEL, mostDetailed);
        glTexParameteri(tex->m_target, GL_TEXTURE_MAX_LEVEL, mostDetailed + mips - 1);
    }
    *ppSRView = new ShaderResourceView(this, tex, d);
    return S_OK;
}

namespace {

// Render-target and depth views follow the same rules: one mip of one slice, or of every slice
// from 0 (layered drawing); without a description, mip 0 of every slice in the texture's format.
template <class View, class Interface, class Desc>
HRESULT CreateTargetView(Device* device, const char* call, Texture2D* tex, const Desc* pDesc, decltype(Desc::ViewDimension) dim2D,
    decltype(Desc::ViewDimension) dimArray, bool depthFormat, Interface** ppView)
{
    const D3D11_TEXTURE2D_DESC& td = tex->m_desc;
    Desc d = {};
    if (pDesc)
        d = *pDesc;
    else
    {
        d.ViewDimension = td.ArraySize == 1 ? dim2D : dimArray;
        // The mip number comes first in both the 2D and the array form of the union, so this also
        // sets mip 0 for a plain 2D view.
        d.Texture2DArray = {0, 0, td.ArraySize};
    }
    if (d.Format == DXGI_FORMAT_UNKNOWN)
        d.Format = td.Format;
    // A depth view of a typeless texture needs an explicit typed depth format; a colour format of
    // the same family fits the texture but is refused here.
    if (!ViewFormatFits(tex, d.Format) || (depthFormat && !GetFormatInfo(d.Format)->depth))
        return D3D_REFUSE("%s: format %u for a texture of format %u", call, d.Format, td.Format), E_INVALIDARG;
    UINT mip = 0, first = 0, count = 1;
    // The plain 2D dimension is taken only for textures with one slice. A cube or an array has to
    // use the array dimension, even for a view of a single slice.
    if (d.ViewDimension == dim2D && td.ArraySize == 1)
        mip = d.Texture2D.MipSlice;
    else if (d.ViewDimension == dimArray)
    {
        mip = d.Texture2DArray.MipSlice;
        first = d.Texture2DArray.FirstArraySlice;
        // -1 means the slices from the first one to the end. With 6 slices and a first slice of 2
        // that is 4. The min keeps the unsigned subtraction from wrapping when the first slice is
        // past the end; the count is then 0 and is refused below.
        count = d.Texture2DArray.ArraySize == UINT(-1) ? td.ArraySize - std::min(first, td.ArraySize) : d.Texture2DArray.ArraySize;
    }
    else
        return D3D_REFUSE("%s: dimension %u not offered for this texture", call, d.ViewDimension), E_INVALIDARG;
    // Either one slice, at any position, or all the slices from 0 on are wanted for drawing, so a
    // group of several that starts later, such as slices 2 and 3, is refused.
    if (mip >= td.MipLevels || count == 0 || first + count > td.ArraySize || (count > 1 && first != 0))
        return D3D_REFUSE("%s: mip %u, slices %u+%u", call, mip, first, count), E_INVALIDARG;
    if (!ppView)
        return S_FALSE;
    View* view = new View(device, tex, d);
    view->m_mip = mip;
    // -1 marks a view that is not tied to one layer: a plain 2D texture, or several slices at
    // once. Slice 3 of a cube alone gives 3, while all six faces give -1.
    view->m_layer = (tex->m_target == GL_TEXTURE_2D || count > 1) ? -1 : INT(first);
    *ppView = view;
    return S_OK;
}

} // namespace

HRESULT Device::CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
    ID3D11RenderTargetView** ppRTView)
{
    if (ppRTView)
        *ppRTView = nullptr;
    Texture2D* tex = AsTexture(pResource);
    if (!tex)
        return D3D_REFUSE("CreateRenderTargetView: not a 2D texture"), E_INVALIDARG;
    if (!(tex->m_desc.BindFlags & D3D11_BIND_RENDER_TARGET))
        return D3D_REFUSE("CreateRenderTargetView: texture not bound as render target"), E_INVALIDARG;
    return CreateTargetView<RenderTargetView>(this, "CreateRenderTargetView", tex, pDesc, D3D11_RTV_DIMENSION_TEXTURE2D,
        D3D11_RTV_DIMENSION_TEXTURE2DARRAY, false, ppRTView);
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
    ID3D11DepthStencilView** ppDepthStencilView)
{
    if (ppDepthStencilView)
        *ppDepthStencilView = nullptr;
    Texture2D* tex = AsTexture(pResource);
    if (!tex)
        return D3D_REFUSE("CreateDepthStencilView: not a 2D texture"), E_INVALIDARG;
    if (!(tex->m_desc.BindFlags & D3D11_BIND_DEPTH_STENCIL))
        return D3D_REFUSE("CreateDepthStencilView: texture not bound as depth stencil"), E_INVALIDARG;
    return CreateTargetView<DepthStencilView>(this, "CreateDepthStencilView", tex, pDesc, D3D11_DSV_DIMENSION_TEXTURE2D,
        D3D11_DSV_DIMENSION_TEXTURE2DARRAY, true, ppDepthStencilView);
}

// ---------------------------------------------------------------------------------------------
// States

namespace {

// Direct3D's blend factors run from 1 to 19 with a gap at 12 and 13. The alpha equation has no
// colours to work with, so the six factors that read a colour are refused there.
bool ValidBlend(UINT b, bool alpha)
{
    if (b < 1 || b > 19 || b == 12 || b == 13)
        return false;
    if (alpha && (b == D3D11_BLEND_SRC_COLOR || b == D3D11_BLEND_INV_SRC_COLOR || b == D3D11_BLEND_DEST_COLOR ||
                     b == D3D11_BLEND_INV_DEST_COLOR || b == D3D11_BLEND_SRC1_COLOR || b == D3D11_BLEND_INV_SRC1_COLOR))
        return false;
    return true;
}

// Direct3D's enumerations below start at 1, so a field left at zero in a cleared description
// counts as invalid.
bool ValidOp(UINT op) { return op >= 1 && op <= 5; }
bool ValidCompare(UINT f) { return f >= 1 && f <= 8; }
bool ValidStencilOp(UINT op) { return op >= 1 && op <= 8; }
bool ValidAddress(UINT a) { return a >= 1 && a <= 5; }

} // namespace

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* pDesc, ID3D11BlendState** ppBlendState)
{
    if (ppBlendState)
        *ppBlendState = nullptr;
    if (!pDesc)
        return E_INVALIDARG;
    // Without independent blending only entry 0 of the description counts, so the other seven may
    // hold anything.
    const UINT targets = pDesc->IndependentBlendEnable ? 8 : 1;
    for (UINT i = 0; i < targets; ++i)
    {
        const D3D11_RENDER_TARGET_BLEND_DESC& rt = pDesc->RenderTarget[i];
        // The write mask is checked before the BlendEnable test, since it applies to a target even
        // with blending off. It has one bit for each of the four channels.
        if (rt.RenderTargetWriteMask > 0xF)
            return D3D_REFUSE("CreateBlendState: write mask 0x%x of target %u", rt.RenderTargetWriteMask, i), E_INVALIDARG;
        // With blending off the factors and operations are not used, so they may be left unset.
        if (!rt.BlendEnable)
            continue;
        if (!ValidBlend(rt.SrcBlend, false) || !ValidBlend(rt.DestBlend, false))
            return D3D_REFUSE("CreateBlendState: blend factors %u, %u of target %u", rt.SrcBlend, rt.DestBlend, i), E_INVALIDARG;
        if (!ValidBlend(rt.SrcBlendAlpha, true) || !ValidBlend(rt.DestBlendAlpha, true))
            return D3D_REFUSE("CreateBlendState: alpha blend factors %u, %u of target %u", rt.SrcBlendAlpha, rt.DestBlendAlpha, i), E_INVALIDARG;
        if (!ValidOp(rt.BlendOp) || !ValidOp(rt.BlendOpAlpha))
            return D3D_REFUSE("CreateBlendState: blend operations %u, %u of target %u", rt.BlendOp, rt.BlendOpAlpha, i), E_INVALIDARG;
    }
    if (!ppBlendState)
        return S_FALSE;
    *ppBlendState = new BlendState(this, *pDesc);
    return S_OK;
}

HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDesc, ID3D11DepthStencilState** ppState)
{
    if (ppState)
        *ppState = nullptr;
    if (!pDesc)
        return E_INVALIDARG;
    const D3D11_DEPTH_STENCIL_DESC& d = *pDesc;
    if (d.DepthWriteMask > D3D11_DEPTH_WRITE_MASK_ALL)
        return D3D_REFUSE("CreateDepthStencilState: depth write mask %u", d.DepthWriteMask), E_INVALIDARG;
    // This check does not depend on DepthEnable, so a fully zeroed description is refused here.
    // The stencil fields, in contrast, are looked at only when stencil is enabled.
    if (!ValidCompare(d.DepthFunc))
        return D3D_REFUSE("CreateDepthStencilState: depth function %u", d.DepthFunc), E_INVALIDARG;
    if (d.StencilEnable)
    {
        // Both faces have to be valid, even if the rasterizer state would cull one of them.
        for (const D3D11_DEPTH_STENCILOP_DESC* face : {&d.FrontFace, &d.BackFace})
            if (!ValidStencilOp(face->StencilFailOp) || !ValidStencilOp(face->StencilDepthFailOp) ||
                !ValidStencilOp(face->StencilPassOp) || !ValidCompare(face->StencilFunc))
                return D3D_REFUSE("CreateDepthStencilState: stencil face operations"), E_INVALIDARG;
    }
    if (!ppState)
        return S_FALSE;
    *ppState = new DepthStencilState(this, d);
    return S_OK;
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* pDesc, ID3D11RasterizerState** ppState)
{
    if (ppState)
        *ppState = nullptr;
    if (!pDesc)
        return E_INVALIDARG;
    if (pDesc->FillMode != D3D11_FILL_SOLID && pDesc->FillMode != D3D11_FILL_WIREFRAME)
        return D3D_REFUSE("CreateRasterizerState: fill mode %u", pDesc->FillMode), E_INVALIDARG;
    if (pDesc->CullMode < D3D11_CULL_NONE || pDesc->CullMode > D3D11_CULL_BACK)
        return D3D_REFUSE("CreateRasterizerState: cull mode %u", pDesc->CullMode), E_INVALIDARG;
    if (!ppState)
        return S_FALSE;
    *ppState = new RasterizerState(this, *pDesc);
    return S_OK;
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* pDesc, ID3D11SamplerState** ppState)
{
    if (ppState)
        *ppState = nullptr;
    if (!pDesc)
        return E_INVALIDARG;
    const D3D11_SAMPLER_DESC& d = *pDesc;
    if (!ValidFilter(d.Filter))
        return D3D_REFUSE("CreateSamplerState: filter 0x%x", d.Filter), E_INVALIDARG;
    if (!ValidAddress(d.AddressU) || !ValidAddress(d.AddressV) || !ValidAddress(d.AddressW))
        return D3D_REFUSE("CreateSamplerState: address modes %u, %u, %u", d.AddressU, d.AddressV, d.AddressW), E_INVALIDARG;
    if (d.MaxAnisotropy > 16)
        return D3D_REFUSE("CreateSamplerState: anisotropy %u", d.MaxAnisotropy), E_INVALIDARG;
    if (!ValidCompare(d.ComparisonFunc))
        return D3D_REFUSE("CreateSamplerState: comparison function %u", d.ComparisonFunc), E_INVALIDARG;
    // NaN gets a test of its own because every comparison with it is false, so the range test
    // alone would let it through. Equal limits are accepted and hold sampling to one level.
    if (std::isnan(d.MinLOD) || std::isnan(d.MaxLOD) || d.MinLOD > d.MaxLOD)
        return D3D_REFUSE("CreateSamplerState: LOD range %g..%g", d.MinLOD, d.MaxLOD), E_INVALIDARG;
    if (!ppState)
        return S_FALSE;
    *ppState = new SamplerState(this, d);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Shaders and input layouts

namespace {

// Builds the final GLSL text and compiles it. On success name holds a new shader that the caller
// owns; on failure the shader is already deleted and name is 0, so the caller has nothing to free.
bool CompileShader(GLenum type, const ShaderInfo& info, bool clipFix, GLuint& name)
{
    // Keep the program's own #version line first; our lines follow it.
    std::string version = "#version 330 core\n";
    std::string body = info.source;
    size_t start = body.find_first_not_of(" \t\r\n");
    // GLSL allows nothing but white space and comments before #version, so the added lines cannot
    // simply go in front. The program's own version line is cut off and put first again. A program
    // without one gets 330 core.
    if (start != std::string::npos && body.compare(start, 8, "#version") == 0)
    {
        size_t end = body.find('\n', start);
        version = body.substr(0, end == std::string::npos ? body.size() : end + 1);
        body = end == std::string::npos ? std::string() : body.substr(end + 1);
        // Resets the compiler's line count after the added lines, so that errors point to the
        // program's own line numbers when #version was on its first line.
        body = "#line 2\n" + body;
    }
    std::string prelude;
    std::string epilogue;
    if (type == GL_VERTEX_SHADER)
    {
        // After the program: a nudge up by 1/128 pixel, so that edges through pixel centres
        // fall as Direct3D's top-left rule has them (GL's rule takes the lower row); without
        // clip control, also 0..1 depth to GL's -1..1 and the y-flip.
        prelude = "uniform float qm_ndcNudge;\n#define main qm_program_main\n";
        // The define has renamed the program's main, and undoing it lets a new main call the old
        // one. Multiplying the nudge by w cancels the later division by w, so the shift is the
        // same at every depth. The leading line break keeps a last line that ends in a // comment
        // from swallowing the added code.
        epilogue = "\n#undef main\nvoid main() { qm_program_main(); gl_Position.y += qm_ndcNudge * gl_Position.w;";
        if (clipFix)
            epilogue += " gl_Position.y = -gl_Position.y; gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;";
        epilogue += " }\n";
    }
    const std::string text = version + prelude + body + epilogue;
    const char* src = text.c_str();
    name = glCreateShader(type);
    glShaderSource(name, 1, &src, nullptr);
    glCompileShader(name);
    GLint ok = 0;
    glGetShaderiv(name, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[4096] = {};
        glGetShaderInfoLog(name, sizeof(log), nullptr, log);
        std::fprintf(stderr, "d3d11: %s program does not compile:\n%s\n", type == GL_VERTEX_SHADER ? "vertex" : "pixel", log);
        glDeleteShader(name);
        name = 0;
        return false;
    }
    return true;
}

} // namespace

// Reads the text that D3D11MakeGLSLBytecode writes: a line with the stage, then the input, block
// and texture lines in any order, then a line "source" followed by the GLSL. An unknown line, a
// register out of range, or an end without source makes the whole parse fail. info may be partly
// filled in by then, so use it only when this returns true.
bool ParseShaderBytecode(const void* code, SIZE_T length, ShaderInfo& info)
{
    if (!code || length == 0)
        return false;
    std::string text(static_cast<const char*>(code), length);
    // Trailing zero bytes are dropped, so code passed with its string terminator counted in the
    // length still parses.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    size_t pos = 0;
    auto nextLine = [&](std::string& line) {
        if (pos >= text.size())
            return false;
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        line = text.substr(pos, end - pos);
        // Steps over the line break. At the end of a text without a final break, pos lands past
        // the end, which is why the tests use >= and < against the size.
        pos = end + 1;
        return true;
    };
    std::string line;
    if (!nextLine(line))
        return false;
    if (line == "QMGLSL 1 vs")
        info.stage = D3D11_GLSL_VERTEX_SHADER;
    else if (line == "QMGLSL 1 ps")
        info.stage = D3D11_GLSL_PIXEL_SHADER;
    else
        return false;
    while (nextLine(line))
    {
        if (line == "source")
        {
            // The rest of the text is taken as it stands, so GLSL lines are never mistaken for
            // declarations. An empty source counts as a failure.
            info.source = pos < text.size() ? text.substr(pos) : std::string();
            return !info.source.empty();
        }
        char word[16] = {}, name[128] = {};
        unsigned a = 0, b = 0, c = 0;
        // The three kinds of line have different numbers of fields. This reads the part they
        // share, a word, a name and one number; the branches for inputs and textures then scan
        // again to make sure that both of their numbers are there. The widths in the format leave
        // room for the terminating zero.
        if (std::sscanf(line.c_str(), "%15s %127s %u %u %u", word, name, &a, &b, &c) < 3)
            return false;
        const std::string w = word;
        if (w == "input" && std::sscanf(line.c_str(), "%*s %*s %u %u", &a, &b) == 2 && b < 16)
        {
            std::string semantic = name;
            // Semantics are not case-sensitive in Direct3D, so they are kept in upper case.
            for (char& ch : semantic)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            info.inputs.push_back({semantic, a, b});
        }
        else if (w == "block" && a < D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT)
            info.blocks.push_back({name, a});
        else if (w == "texture" && std::sscanf(line.c_str(), "%*s %*s %u %u", &a, &b) == 2 &&
                 a < D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT && b < D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT)
            info.textures.push_back({name, a, b});
        else
            return false;
    }
    return false;
}

HRESULT Device::CreateVertexShader(const void* pCode, SIZE_T length, ID3D11ClassLinkage* pClassLinkage,
    ID3D11VertexShader** ppVertexShader)
{
    if (ppVertexShader)
        *ppVertexShader = nullptr;
    ShaderInfo info;
    // The stage is checked as well as the syntax, so a pixel program passed here is refused before
    // anything reaches GL.
    if (pClassLinkage || !ParseShaderBytecode(pCode, length, info) || info.stage != D3D11_GLSL_VERTEX_SHADER)
        return D3D_REFUSE("CreateVertexShader: not vertex-program byte code"), E_INVALIDARG;
    GLuint name = 0;
    // The last step towards the window or target differs without clip control, and then the vertex
    // program itself converts the positions.
    if (!CompileShader(GL_VERTEX_SHADER, info, !m_caps.clipControl, name))
        return E_INVALIDARG;
    // The program is compiled even when the caller only wants a check, so S_FALSE also means that
    // the GLSL is good. The shader made for the test has to be deleted here.
    if (!ppVertexShader)
    {
        glDeleteShader(name);
        return S_FALSE;
    }
    VertexShader* vs = new VertexShader(this);
    vs->m_info = std::move(info);
    vs->m_name = name;
    *ppVertexShader = vs;
    return S_OK;
}

HRESULT Device::CreatePixelShader(const void* pCode, SIZE_T length, ID3D11ClassLinkage* pClassLinkage,
    ID3D11PixelShader** ppPixelShader)
{
    if (ppPixelShader)
        *ppPixelShader = nullptr;
    ShaderInfo info;
    if (pClassLinkage || !ParseShaderBytecode(pCode, length, info) || info.stage != D3D11_GLSL_PIXEL_SHADER)
        return D3D_REFUSE("CreatePixelShader: not pixel-program byte code"), E_INVALIDARG;
    GLuint name = 0;
    // Pixel programs do not write a position, so the clip-space fix is never asked for.
    if (!CompileShader(GL_FRAGMENT_SHADER, info, false, name))
        return E_INVALIDARG;
    if (!ppPixelShader)
    {
        glDeleteShader(name);
        return S_FALSE;
    }
    PixelShader* ps = new PixelShader(this);
    ps->m_info = std::move(info);
    ps->m_name = name;
    *ppPixelShader = ps;
    return S_OK;
}

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pElements, UINT numElements, const void* pCode,
    SIZE_T length, ID3D11InputLayout** ppInputLayout)
{
    if (ppInputLayout)
        *ppInputLayout = nullptr;
    ShaderInfo info;
    // The byte code is needed only for its list of inputs; nothing is compiled here.
    if (!ParseShaderBytecode(pCode, length, info) || info.stage != D3D11_GLSL_VERTEX_SHADER)
        return D3D_REFUSE("CreateInputLayout: not vertex-program byte code"), E_INVALIDARG;
    if (numElements > D3D11_IA_VERTEX_INPUT_STRUCTURE_ELEMENT_COUNT || (numElements && !pElements))
        return D3D_REFUSE("CreateInputLayout: %u elements", numElements), E_INVALIDARG;
    // Resolve appended offsets per slot, and check every element.
    UINT offsets[D3D11_IA_VERTEX_INPUT_STRUCTURE_ELEMENT_COUNT] = {};
    UINT slotEnd[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (UINT i = 0; i < numElements; ++i)
    {
        const D3D11_INPUT_ELEMENT_DESC& e = pElements[i];
        const FormatInfo* f = GetFormatInfo(e.Format);
        if (!e.SemanticName || !f || !f->attribSize || e.InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT ||
            e.InputSlotClass > D3D11_INPUT_PER_INSTANCE_DATA)
            return D3D_REFUSE("CreateInputLayout: element %u (%s)", i, e.SemanticName ? e.SemanticName : "null"), E_INVALIDARG;
        // An appended element starts where the element before it in the same slot ends. A 12-byte
        // position followed by an appended 8-byte coordinate gives offsets 0 and 12, and the
        // slot's end moves to 20. Each slot has its own count, so elements of different slots may
        // be mixed in the list.
        offsets[i] = e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? slotEnd[e.InputSlot] : e.AlignedByteOffset;
        slotEnd[e.InputSlot] = offsets[i] + f->bits / 8;
        // Compares with the earlier elements only, which is enough to catch every pair once. Their
        // names have already passed the null test above.
        for (UINT j = 0; j < i; ++j)
            if (SDL_strcasecmp(pElements[j].SemanticName, e.SemanticName) == 0 && pElements[j].SemanticIndex == e.SemanticIndex)
                return D3D_REFUSE("CreateInputLayout: %s%u twice", e.SemanticName, e.SemanticIndex), E_INVALIDARG;
    }
    // Gathered apart from any device child: a child counts on the device until it is released.
    LayoutAttrib attribs[D3D11_IA_VERTEX_INPUT_STRUCTURE_ELEMENT_COUNT];
    UINT numAttribs = 0;
    // Goes by the program's inputs, not by the layout's elements. Elements that the program does
    // not read are therefore left out, while an input with no element fails the call.
    for (const ShaderInfo::Input& in : info.inputs)
    {
        // numElements serves as "not found", since it is one past the last valid index. Duplicates
        // were refused above, so at most one element can match.
        UINT found = numElements;
        for (UINT i = 0; i < numElements; ++i)
            if (SDL_strcasecmp(pElements[i].SemanticName, in.semantic.c_str()) == 0 && pElements[i].SemanticIndex == in.index)
                found = i;
        if (found == numElements)
            return D3D_REFUSE("CreateInputLayout: the program reads %s%u, which the layout lacks", in.semantic.c_str(), in.index),
                   E_INVALIDARG;
        const D3D11_INPUT_ELEMENT_DESC& e = pElements[found];
        // The shader location comes from the program, while slot, offset and format come from the
        // layout. The last value is the instance step rate, which is 0 for per-vertex data.
        attribs[numAttribs++] = {in.location, e.InputSlot, offsets[found], GetFormatInfo(e.Format),
            e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA ? e.InstanceDataStepRate : 0};
    }
    if (!ppInputLayout)
        return S_FALSE;
    InputLayout* result = new InputLayout(this);
    std::memcpy(result->m_attribs, attribs, sizeof(attribs));
    result->m_numAttribs = numAttribs;
    *ppInputLayout = result;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Programs

Program* Device::GetProgram(const Shader* vs, const Shader* ps)
{
    // Pairs are found by the addresses of the two shaders. A pair that failed to link is kept as
    // well and gives null again, so it is neither linked nor logged anew on each draw.
    for (auto& p : m_programs)
        if (p->vs == vs && p->ps == ps)
            return p->linked ? p.get() : nullptr;
    auto program = std::make_unique<Program>();
    program->vs = vs;
    program->ps = ps;
    program->linked = LinkProgram(*program);
    ++m_context->m_stats.ProgramLinks;
    m_programs.push_back(std::move(program));
    // The list holds pointers to programs, so a Program stays where it is when the vector grows.
    // The returned pointer is good until one of its shaders, or the device, is destroyed.
    return m_programs.back()->linked ? m_programs.back().get() : nullptr;
}

// Links the pair and ties its blocks and samplers to the registers named in the byte code. On
// failure p.name keeps the GL program; it is deleted later with the list entry, in ForgetShader or
// in the device's destructor.
bool Device::LinkProgram(Program& p)
{
    p.name = glCreateProgram();
    glAttachShader(p.name, p.vs->m_name);
    glAttachShader(p.name, p.ps->m_name);
    glLinkProgram(p.name);
    GLint ok = 0;
    glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[4096] = {};
        glGetProgramInfoLog(p.name, sizeof(log), nullptr, log);
        std::fprintf(stderr, "d3d11: vertex and pixel programs do not link:\n%s\n", log);
        return false;
    }
    m_context->ForgetGLProgram(0);
    // glUniform1i writes to the program in use, so this one has to be bound while the sampler
    // units are set. It is unbound again at the end.
    glUseProgram(p.name);

    // Uniform blocks: binding = register; the pixel stage's register wins for a shared name.
    GLint activeBlocks = 0;
    glGetProgramiv(p.name, GL_ACTIVE_UNIFORM_BLOCKS, &activeBlocks);
    // GL lists the blocks of both stages together and by name, so each name is looked up in the
    // registers that the shaders declared. Blocks that the compiler dropped as unused do not
    // appear here.
    for (GLint b = 0; b < activeBlocks; ++b)
    {
        char name[128] = {};
        glGetActiveUniformBlockName(p.name, b, sizeof(name), nullptr, name);
        const ShaderInfo::Block* found = nullptr;
        UINT stage = 0;
        for (const ShaderInfo::Block& blk : p.ps->m_info.blocks)
            if (blk.name == name && !found)
                found = &blk, stage = 1;
        for (const ShaderInfo::Block& blk : p.vs->m_info.blocks)
            if (blk.name == name && !found)
                found = &blk, stage = 0;
        // The block is passed over without a record in p.blocks, and the link still counts as a
        // success.
        if (!found)
        {
            std::fprintf(stderr, "d3d11: uniform block %s has no register in the byte code\n", name);
            continue;
        }
        glUniformBlockBinding(p.name, b, found->reg);
        GLint size = 0;
        glGetActiveUniformBlockiv(p.name, b, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // Keeps the register, the stage whose register was used (1 for pixel, 0 for vertex) and
        // the size in bytes that the linked program expects.
        p.blocks[p.numBlocks++] = {found->reg, stage, size};
    }

    // Samplers: unit = texture register (vertex stage: 16 + register).
    GLint activeUniforms = 0;
    glGetProgramiv(p.name, GL_ACTIVE_UNIFORMS, &activeUniforms);
    for (GLint u = 0; u < activeUniforms && p.numSamplers < std::size(p.samplers); ++u)
    {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.name, u, sizeof(name), nullptr, &size, &type, name);
        GLenum target = 0;
        bool shadow = false;
        // The sampler type decides which texture target is needed and whether the sampler compares
        // depths. Other uniforms, such as qm_ndcNudge, go to the default, where continue moves on
        // to the next uniform.
        switch (type)
        {
        case GL_SAMPLER_2D: target = GL_TEXTURE_2D; break;
        case GL_SAMPLER_2D_SHADOW: target = GL_TEXTURE_2D; shadow = true; break;
        case GL_SAMPLER_2D_ARRAY: target = GL_TEXTURE_2D_ARRAY; break;
        case GL_SAMPLER_2D_ARRAY_SHADOW: target = GL_TEXTURE_2D_ARRAY; shadow = true; break;
        case GL_SAMPLER_CUBE: target = GL_TEXTURE_CUBE_MAP; break;
        case GL_SAMPLER_CUBE_SHADOW: target = GL_TEXTURE_CUBE_MAP; shadow = true; break;
        default: continue;
        }
        const ShaderInfo::Texture* found = nullptr;
        UINT stage = 0;
        for (const ShaderInfo::Texture& t : p.ps->m_info.textures)
            if (t.name == name && !found)
                found = &t, stage = 1;
        for (const ShaderInfo::Texture& t : p.vs->m_info.textures)
            if (t.name == name && !found)
                found = &t, stage = 0;
        if (!found)
        {
            std::fprintf(stderr, "d3d11: sampler %s has no register in the byte code\n", name);
            continue;
        }
        // The two stages have separate registers in Direct3D but share one set of units in GL.
        // Pixel register 3 becomes unit 3, and vertex register 3 becomes unit 19.
        const UINT unit = (stage == 0 ? 16 : 0) + found->reg;
        glUniform1i(glGetUniformLocation(p.name, name), unit);
        // Texture and sampler registers are kept apart, since Direct3D binds the two separately
        // while a GLSL sampler joins them.
        p.samplers[p.numSamplers++] = {unit, stage, found->reg, found->samplerReg, target, shadow};
    }
    // Locations are fixed by linking, so one lookup here serves for the life of the program.
    p.nudgeLocation = glGetUniformLocation(p.name, "qm_ndcNudge");
    m_context->ForgetGLProgram(0);
    glUseProgram(0);
    return true;
}

// Called by the shader destructors. One shader can be part of several programs, so the whole list
// is searched. The index moves on only when nothing was erased, because erasing shifts the next
// entry into the same place.
void Device::ForgetShader(const Shader* shader)
{
    for (size_t i = 0; i < m_programs.size();)
    {
        if (m_programs[i]->vs == shader || m_programs[i]->ps == shader)
        {
            m_context->ForgetGLProgram(m_programs[i]->name);
            glDeleteProgram(m_programs[i]->name);
            m_programs.erase(m_programs.begin() + i);
        }
        else
            ++i;
    }
}

} // namespace d3d11gl

using namespace d3d11gl;

HRESULT D3D11CreateDevice(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
    const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels, UINT SDKVersion, ID3D11Device** ppDevice,
    D3D_FEATURE_LEVEL* pFeatureLevel, ID3D11DeviceContext** ppImmediateContext)
{
    if (ppDevice)
        *ppDevice = nullptr;
    if (ppImmediateContext)
        *ppImmediateContext = nullptr;
    // There is just one adapter, the default one, so an explicit adapter is refused.
    if (pAdapter || SDKVersion != D3D11_SDK_VERSION)
        return E_INVALIDARG;
    if (DriverType == D3D_DRIVER_TYPE_UNKNOWN || DriverType == D3D_DRIVER_TYPE_NULL || DriverType > D3D_DRIVER_TYPE_WARP)
        return E_INVALIDARG;
    if (DriverType == D3D_DRIVER_TYPE_SOFTWARE && !Software)
        return E_INVALIDARG;
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    if (pFeatureLevels && FeatureLevels)
    {
        bool found = false;
        // Takes the first level in the caller's order that is not above 11_0, so the list is read
        // as a preference. For 11_1, 11_0, 10_0 the answer is 11_0. Without a list the level is
        // 11_0, and with only higher levels the call fails.
        for (UINT i = 0; i < FeatureLevels && !found; ++i)
            if (pFeatureLevels[i] <= D3D_FEATURE_LEVEL_11_0)
            {
                level = pFeatureLevels[i];
                found = true;
            }
        if (!found)
            return DXGI_ERROR_UNSUPPORTED;
    }
    Device* device = new Device();
    device->m_level = level;
    if (!device->InitGL(Flags))
    {
        // A new device already counts one reference, and dropping it runs the destructor, which
        // takes down whatever part of InitGL had succeeded.
        device->Release();
        return E_FAIL;
    }
    if (pFeatureLevel)
        *pFeatureLevel = level;
    // The context's reference is taken before the device's may be dropped below, while the device
    // is certain to exist.
    if (ppImmediateContext)
        device->GetImmediateContext(ppImmediateContext);
    // The reference from creation passes to the caller without another AddRef.
    if (ppDevice)
        *ppDevice = device;
    else
        device->Release();
    return S_OK;
}

UINT D3D11GetLiveDeviceCount() { return g_liveDevices.load(); }

// Writes the text that ParseShaderBytecode reads, so the two have to change together, in the words
// as well as in the order of the numbers. An input line holds the semantic, its index and its
// location, for example "input TEXCOORD 0 2". A texture line holds the name, the texture register
// and the sampler register.
std::vector<BYTE> D3D11MakeGLSLBytecode(D3D11_GLSL_STAGE stage, const char* glsl, const D3D11_GLSL_INPUT* inputs,
    UINT numInputs, const D3D11_GLSL_BLOCK* blocks, UINT numBlocks, const D3D11_GLSL_TEXTURE* textures, UINT numTextures)
{
    std::string text = stage == D3D11_GLSL_PIXEL_SHADER ? "QMGLSL 1 ps\n" : "QMGLSL 1 vs\n";
    char line[256];
    for (UINT i = 0; i < numInputs; ++i)
    {
        std::snprintf(line, sizeof(line), "input %s %u %u\n", inputs[i].SemanticName, inputs[i].SemanticIndex, inputs[i].Location);
        text += line;
    }
    for (UINT i = 0; i < numBlocks; ++i)
    {
        std::snprintf(line, sizeof(line), "block %s %u\n", blocks[i].Name, blocks[i].Register);
        text += line;
    }
    for (UINT i = 0; i < numTextures; ++i)
    {
        std::snprintf(line, sizeof(line), "texture %s %u %u\n", textures[i].Name, textures[i].Register, textures[i].SamplerRegister);
        text += line;
    }
    // The source has to come last, because the parser takes everything after this line as GLSL.
    text += "source\n";
    // A null source gives byte code with an empty program, which the parser refuses, so the
    // mistake shows up when the shader is created.
    text += glsl ? glsl : "";
    return std::vector<BYTE>(text.begin(), text.end());
}
