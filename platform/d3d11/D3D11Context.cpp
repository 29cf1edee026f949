// The immediate context: Direct3D's bound state, applied to GL at draw time where it changed.
#include "D3D11Internal.h"
#include "win32/Win32Sdl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace d3d11gl {
namespace {

// A sampler object's settings replace the filter and wrap modes stored in the texture itself, so
// one object serves whatever texture shares its unit. The returned name belongs to the caller; the
// two made in InitGL are deleted by DestroyGL.
GLuint MakeClampSampler(GLenum minFilter, GLenum magFilter)
{
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magFilter);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(sampler, wrap, GL_CLAMP_TO_EDGE);
    return sampler;
}

// BindTextureForUpload works on this unit, so uploads, readbacks and mip generation leave the
// bindings of other units alone. It is the last of the 32 units whose cached names ForgetGLTexture
// searches.
constexpr GLuint kUploadUnit = 31;

// Stands in while m_rs is null: solid fill, back faces culled, clockwise front, no bias, depth
// clip on, scissor off. The values are matched to the struct's fields by position, so their order
// has to follow the Direct3D declaration.
const D3D11_RASTERIZER_DESC kDefaultRasterizer = {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
// Stands in while m_dss is null. Depth testing and writing are on here, so a draw with a depth
// view bound and no state object counts as using depth, both in BindDrawTarget's choice of
// framebuffer and in ApplyBlendDepth.
const D3D11_DEPTH_STENCIL_DESC kDefaultDepthStencil = {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE,
    0xff, 0xff,
    {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS},
    {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS}};
const D3D11_RENDER_TARGET_BLEND_DESC kDefaultBlend = {FALSE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD,
    D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};

// Looks the factor up by its Direct3D number. The enum starts at 1 and has no 12 or 13, so those
// places hold fillers to keep later entries in step: D3D11_BLEND_BLEND_FACTOR is 14 and finds
// GL_CONSTANT_COLOR, the colour ApplyBlendDepth sets with glBlendColor. Numbers past the table
// give GL_ONE.
GLenum GLBlend(D3D11_BLEND b)
{
    static const GLenum k[] = {GL_ZERO, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
        GL_SRC_ALPHA_SATURATE, GL_ZERO, GL_ZERO, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_SRC1_COLOR,
        GL_ONE_MINUS_SRC1_COLOR, GL_SRC1_ALPHA, GL_ONE_MINUS_SRC1_ALPHA};
    return b < std::size(k) ? k[b] : GL_ONE;
}

// Indexed by the Direct3D number, which starts at 1; entry 0 is a filler.
// D3D11_BLEND_OP_REV_SUBTRACT is 3 and finds GL_FUNC_REVERSE_SUBTRACT, while a number past the end
// falls back to plain addition.
GLenum GLBlendOp(D3D11_BLEND_OP op)
{
    static const GLenum k[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return op < std::size(k) ? k[op] : GL_FUNC_ADD;
}

// Serves both the depth test and the stencil test. The Direct3D values run from 1 to 8, so entry 0
// is a filler, and a value past the table lets everything pass.
GLenum GLCompareFunc(D3D11_COMPARISON_FUNC f)
{
    static const GLenum k[] = {GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f < std::size(k) ? k[f] : GL_ALWAYS;
}

// The names cross over between the two APIs: Direct3D's INCR_SAT (4) is GL_INCR, which clamps, and
// its plain INCR (7) is GL_INCR_WRAP. The same holds for the two decrements, so the table must not
// be reordered by name.
GLenum GLStencilOp(D3D11_STENCIL_OP op)
{
    static const GLenum k[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op < std::size(k) ? k[op] : GL_KEEP;
}

GLenum GLTopology(D3D11_PRIMITIVE_TOPOLOGY t)
{
    switch (t)
    {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST: return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST: return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST: return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return 0;
    }
}

// Puts value in an owning slot. The new object gains its reference before the old one loses its
// own, because releasing the old object could otherwise destroy something the new one depends on.
// A null value empties the slot, as ClearState does with the layout.
template <class T>
void Assign(T*& slot, T* value)
{
    if (slot == value)
        return;
    Ref(value);
    SafeRelease(slot);
    slot = value;
}

// Turns an interface pointer into the class behind it with no run-time check, so the object must
// have been made by this implementation. A null pointer stays null.
template <class T, class Iface>
T* Impl(Iface* p)
{
    return static_cast<T*>(p);
}

// Switches a GL capability when it differs from the cached value. The cache is an int and not a
// bool, so a value other than 0 or 1 matches neither state and makes the next call reach GL. A
// capability changed outside this function would leave the cache wrong.
void SetCap(GLenum cap, bool on, int& cached)
{
    if (cached != int(on))
    {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
        cached = on;
    }
}

} // namespace

// Makes no GL call and takes no reference on the device: the two share one count, so a reference
// held here would keep that count from reaching zero. The GL objects come later, from InitGL.
Context::Context(Device* device) : m_device(device) {}

// Frees no GL names; DestroyGL does that, and it has to run while the GL context is still current.
Context::~Context() = default;

// Creates the GL objects the context keeps for its whole life. It needs a current GL context and a
// device whose m_caps are already filled in, since the cached clip origin is derived from them.
void Context::InitGL()
{
    // One vertex array object is bound here and stays bound. The attribute and element buffer
    // entries in m_gl describe this object, so binding another one elsewhere would make them
    // untrue.
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenFramebuffers(1, &m_drawFbo);
    glGenFramebuffers(1, &m_clearFbo);
    glGenFramebuffers(1, &m_readFbo);
    // Rows are handled with no padding in both directions. With GL's default alignment of 4, a row
    // of three one-byte texels would be taken as 4 bytes, and the tightly sized vectors used for
    // uploads and readbacks would no longer match.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // A value of 0 means there is no clip control, and SetClipOrigin then does nothing.
    m_gl.clipOrigin = m_device->m_caps.clipControl ? GL_UPPER_LEFT : 0;   // as the device set it

    // Unbound texture slots read (0, 0, 0, 0), as in Direct3D.
    const BYTE zero[4 * 6] = {};
    // The order is 2D, 2D array, cube map, and ApplyResources picks from m_black by the same
    // indices.
    glGenTextures(3, m_black);
    BindTextureForUpload(GL_TEXTURE_2D, m_black[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    // The default top level is far above 0, so under a mipmapping filter a texture with a single
    // level would be incomplete. Limiting the range to level 0 makes it complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    BindTextureForUpload(GL_TEXTURE_2D_ARRAY, m_black[1]);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    BindTextureForUpload(GL_TEXTURE_CUBE_MAP, m_black[2]);
    // A cube map is complete only when its six faces have the same size and format, so each face
    // gets its texel.
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);

    // A null sampler slot is Direct3D's default sampler: linear, clamp.
    m_defaultSampler = MakeClampSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    // A single texel reads the same under every filter, and llvmpipe's anisotropic and linear
    // sampling cost several times a point fetch over the whole screen: see SamplerFor.
    m_texelSampler = MakeClampSampler(GL_NEAREST, GL_NEAREST);

    // Constant-buffer slots with no (or too small a) buffer read zeros.
    m_zeroBufferSize = D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16;
    // 4096 elements of 16 bytes make 65536 bytes, Direct3D's limit for a constant buffer. Bound as
    // a whole, the zero buffer therefore covers a uniform block up to that size.
    std::vector<BYTE> zeros(m_zeroBufferSize, 0);
    glGenBuffers(1, &m_zeroBuffer);
    BindCopyWriteBuffer(m_zeroBuffer);
    glBufferData(GL_COPY_WRITE_BUFFER, m_zeroBufferSize, zeros.data(), GL_STATIC_DRAW);

    // glBindBufferRange rejects offsets that are not a multiple of this alignment. The 256 stands
    // if the query writes nothing, and the result is kept at 16 or more, the size of one constant
    // register.
    GLint align = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    m_streamAlign = UINT(std::max(align, 16));
    // 4 << 20 is 4194304 bytes. WriteToStream hands this space out from the front, and when it
    // runs out StreamBuffer asks for fresh storage of the same size.
    m_streamSize = 4u << 20;
    NewStreamStorage();
}

// Starts an empty stream. The offsets that streamed buffers got from the old storage mean nothing
// afterwards, so a caller with live buffers has to write them again before the next draw, as
// StreamBuffer does.
void Context::NewStreamStorage()
{
    m_streamUsed = 0;
    if (epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_buffer_storage"))
    {
        // One persistent, coherent mapping: a write is a copy, with no GL call.
        if (m_stream)
        {
            // GL may hand a deleted name out again straight away. The cache must let go of it
            // first, or a later bind of the new buffer would look redundant and be skipped.
            // Forgetting also marks the resources dirty where a uniform slot used the buffer.
            ForgetGLBuffer(m_stream);
            glDeleteBuffers(1, &m_stream);   // queued draws keep the storage they use
        }
        glGenBuffers(1, &m_stream);
        BindCopyWriteBuffer(m_stream);
        // Persistent lets the mapping stay open while draws read the buffer, and coherent makes
        // CPU writes visible to later draws without a flush or barrier. The storage must be
        // created with the flags the mapping asks for.
        const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        glBufferStorage(GL_COPY_WRITE_BUFFER, m_streamSize, nullptr, flags);
        m_streamMemory = static_cast<BYTE*>(glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, m_streamSize, flags));
        if (m_streamMemory)
            return;
        glDeleteBuffers(1, &m_stream);
        m_stream = 0;
    }
    // The path without a persistent mapping keeps the same name. Calling glBufferData with no data
    // gives it new storage, while queued draws go on reading the old. With m_streamMemory null,
    // WriteToStream maps one range at a time.
    if (!m_stream)
        glGenBuffers(1, &m_stream);
    BindCopyWriteBuffer(m_stream);
    glBufferData(GL_COPY_WRITE_BUFFER, m_streamSize, nullptr, GL_STREAM_DRAW);
}

// Needs the GL context to be current. ClearState goes first, so bound objects are released while
// the context's own GL objects still exist. GL ignores the name 0 in delete calls, hence the
// resets at the end.
void Context::DestroyGL()
{
    ClearState();
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &m_vao);
    GLuint fbos[3] = {m_drawFbo, m_clearFbo, m_readFbo};
    glDeleteFramebuffers(3, fbos);
    glDeleteTextures(3, m_black);
    glDeleteSamplers(1, &m_defaultSampler);
    glDeleteSamplers(1, &m_texelSampler);
    glDeleteBuffers(1, &m_zeroBuffer);
    glDeleteBuffers(1, &m_stream);
    m_stream = 0;
    m_vao = m_drawFbo = m_clearFbo = m_readFbo = m_defaultSampler = m_texelSampler = m_zeroBuffer = 0;
}

// Answers to three interface ids: IUnknown, the device child and the device context itself.
HRESULT Context::QueryInterface(REFIID riid, void** ppv)
{
    return QueryAs<ID3D11DeviceContext>(this,
        SameIid(riid, IID_IUnknown) || SameIid(riid, IID_ID3D11DeviceChild) || SameIid(riid, IID_ID3D11DeviceContext), ppv);
}

// The immediate context shares the device's reference count.
ULONG Context::AddRef() { return m_device->AddRef(); }
ULONG Context::Release() { return m_device->Release(); }

// The pointer handed out carries a reference that the caller must release; as the count is shared,
// it keeps the context alive too.
void Context::GetDevice(ID3D11Device** ppDevice)
{
    if (!ppDevice)
        return;
    m_device->AddRef();
    *ppDevice = m_device;
}

// ---------------------------------------------------------------------------------------------
// GL bindings kept in the cache

void Context::BindCopyWriteBuffer(GLuint name)
{
    // Uploads go through GL_COPY_WRITE_BUFFER because binding it touches neither the vertex
    // array's element buffer nor a uniform slot. Binding this target by other means would leave
    // the cached name stale and the next upload could land in the wrong buffer.
    if (m_gl.copyWriteBuffer != name)
    {
        glBindBuffer(GL_COPY_WRITE_BUFFER, name);
        m_gl.copyWriteBuffer = name;
    }
}

// Binds a texture for work outside a draw. The active unit and the binding are both cached, so
// repeated uploads to one texture cost a single bind.
void Context::BindTextureForUpload(GLenum target, GLuint name)
{
    if (m_gl.activeUnit != kUploadUnit)
    {
        glActiveTexture(GL_TEXTURE0 + kUploadUnit);
        m_gl.activeUnit = kUploadUnit;
    }
    if (m_gl.unitTexture[kUploadUnit] != name || m_gl.unitTarget[kUploadUnit] != target)
    {
        // A GL unit has a separate binding for each target, while the cache remembers one target
        // per unit. The old target is emptied when the target changes, so that no binding is left
        // behind that the cache knows nothing of.
        if (m_gl.unitTarget[kUploadUnit] && m_gl.unitTarget[kUploadUnit] != target)
            glBindTexture(m_gl.unitTarget[kUploadUnit], 0);
        glBindTexture(target, name);
        m_gl.unitTexture[kUploadUnit] = name;
        m_gl.unitTarget[kUploadUnit] = target;
    }
}

// Name 0 is the window's own framebuffer. The cached name is also how the clear methods tell, once
// they are done, whether they went through m_clearFbo and have something to detach.
void Context::BindDrawFramebuffer(GLuint fbo)
{
    if (m_gl.drawFbo != fbo)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        m_gl.drawFbo = fbo;
    }
}

// Opens up the state that would cut a clear or a blit short. What the application set is not lost:
// the cache records the change, so ApplyRasterizer and ApplyBlendDepth see a difference and
// restore the scissor and colour mask at the next draw.
void Context::UnmaskForCopy()
{
    SetCap(GL_SCISSOR_TEST, false, m_gl.scissorTest);
    if (m_gl.colorMask != 0xF)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_gl.colorMask = 0xF;
    }
}

// To be called when a GL texture goes away. GL reuses names, so a cached one could match a new
// texture and cause its bind to be skipped. The dirty flag is needed as well, because PrepareDraw
// passes over ApplyResources while the resources count as clean.
void Context::ForgetGLTexture(GLuint name)
{
    for (int u = 0; u < 32; ++u)
        if (m_gl.unitTexture[u] == name)
        {
            m_gl.unitTexture[u] = 0;
            m_resourcesDirty = true;
        }
    // The search covers what m_drawFbo holds and not the views in m_rtv: the framebuffer is
    // brought up to date lazily, so it can still hold a texture the application has already
    // unbound.
    bool attached = m_fboDepth.name == name;
    for (Attachment& a : m_fboColor)
        attached = attached || a.name == name;
    if (attached)
    {
        // Detach it, so a new texture that gets the same name is attached anew.
        BindDrawFramebuffer(m_drawFbo);
        for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
            if (m_fboColor[i].name == name)
            {
                glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
                m_fboColor[i] = Attachment();
            }
        if (m_fboDepth.name == name)
        {
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, m_fboDepthAttachment, GL_TEXTURE_2D, 0, 0);
            m_fboDepth = Attachment();
            m_fboDepthAttachment = 0;
        }
        // Makes the next UpdateTargets compare the emptied records with the bound views and attach
        // what is missing.
        m_targetsDirty = true;
    }
}

// Drops a buffer name from the cache before GL can reuse it. Uniform slots and vertex attributes
// also raise a dirty flag, since their apply steps are skipped while clean. The array, element and
// copy bindings need no flag: their names are compared each time they are used.
void Context::ForgetGLBuffer(GLuint name)
{
    if (m_gl.arrayBuffer == name)
        m_gl.arrayBuffer = 0;
    if (m_gl.elementBuffer == name)
        m_gl.elementBuffer = 0;
    if (m_gl.copyWriteBuffer == name)
        m_gl.copyWriteBuffer = 0;
    for (GLuint& ubo : m_gl.ubo)
        if (ubo == name)
        {
            ubo = 0;
            m_resourcesDirty = true;
        }
    for (GLCache::Attrib& a : m_gl.attribs)
        if (a.buffer == name)
        {
            a.buffer = 0;
            m_inputDirty = true;
        }
}

// The same rule for sampler names: the unit's entry is zeroed and the resources marked dirty, so
// the next draw binds a sampler there again.
void Context::ForgetGLSampler(GLuint name)
{
    for (GLuint& s : m_gl.unitSampler)
        if (s == name)
        {
            s = 0;
            m_resourcesDirty = true;
        }
}

// Name 0 forgets whichever program is current, any other name just that program. PrepareDraw
// compares the cached name at each draw, so the next one calls glUseProgram again.
void Context::ForgetGLProgram(GLuint name)
{
    if (name == 0 || m_gl.program == name)
        m_gl.program = 0;
}

// ---------------------------------------------------------------------------------------------
// Setters

template <class T>
void Context::SetSlots(T** slots, UINT count, UINT start, UINT num, T* const* src, bool& dirty)
{
    // The range is cut off at the end of the array: with 16 slots, start 14 and num 4, slots 14
    // and 15 are set and the rest is dropped. A null src empties the range. The dirty flag is
    // raised only when a slot really changes, so setting the same objects again costs no
    // rebinding.
    for (UINT i = 0; i < num && start + i < count; ++i)
    {
        T* value = src ? src[i] : nullptr;
        if (slots[start + i] != value)
        {
            Assign(slots[start + i], value);
            dirty = true;
        }
    }
}

void Context::IASetInputLayout(ID3D11InputLayout* p)
{
    InputLayout* layout = Impl<InputLayout>(p);
    if (layout != m_layout)
    {
        Assign(m_layout, layout);
        m_inputDirty = true;
    }
}

// Stride and offset are part of the comparison because they are baked into the attribute pointers:
// the same buffer at another offset still needs ApplyInput to run. Null arrays stand for no
// buffers, stride 0 and offset 0.
void Context::IASetVertexBuffers(UINT start, UINT num, ID3D11Buffer* const* pp, const UINT* strides, const UINT* offsets)
{
    for (UINT i = 0; i < num && start + i < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i)
    {
        const UINT slot = start + i;
        Buffer* b = pp ? Impl<Buffer>(pp[i]) : nullptr;
        const UINT stride = strides ? strides[i] : 0;
        const UINT offset = offsets ? offsets[i] : 0;
        if (m_vb[slot] != b || m_vbStride[slot] != stride || m_vbOffset[slot] != offset)
        {
            Assign(m_vb[slot], b);
            m_vbStride[slot] = stride;
            m_vbOffset[slot] = offset;
            m_inputDirty = true;
        }
    }
}

// No dirty flag is needed: PrepareDraw checks the buffer and its format at each indexed draw, and
// DrawIndexed works the offset into the address it passes to GL.
void Context::IASetIndexBuffer(ID3D11Buffer* p, DXGI_FORMAT format, UINT offset)
{
    Assign(m_ib, Impl<Buffer>(p));
    m_ibFormat = format;
    m_ibOffset = offset;
}

void Context::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY t) { m_topology = t; }

void Context::IAGetInputLayout(ID3D11InputLayout** pp)
{
    if (pp)
        *pp = Ref(m_layout);
}

// Fills num entries even when the range runs past the last slot; those beyond it read as null with
// stride and offset 0. The buffers returned carry a reference the caller must release.
void Context::IAGetVertexBuffers(UINT start, UINT num, ID3D11Buffer** pp, UINT* strides, UINT* offsets)
{
    for (UINT i = 0; i < num; ++i)
    {
        const UINT slot = start + i;
        const bool valid = slot < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;
        if (pp)
            pp[i] = valid ? Ref(static_cast<ID3D11Buffer*>(m_vb[slot])) : nullptr;
        if (strides)
            strides[i] = valid ? m_vbStride[slot] : 0;
        if (offsets)
            offsets[i] = valid ? m_vbOffset[slot] : 0;
    }
}

void Context::IAGetIndexBuffer(ID3D11Buffer** pp, DXGI_FORMAT* format, UINT* offset)
{
    if (pp)
        *pp = Ref(static_cast<ID3D11Buffer*>(m_ib));
    if (format)
        *format = m_ibFormat;
    if (offset)
        *offset = m_ibOffset;
}

void Context::IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* p)
{
    if (p)
        *p = m_topology;
}

// A GL program links both stages together, so changing either shader just marks the program dirty.
// PrepareDraw then asks the device for the pair, which means setting both shaders in a row leads
// to one lookup. Class instances are ignored.
void Context::VSSetShader(ID3D11VertexShader* p, ID3D11ClassInstance* const*, UINT)
{
    VertexShader* vs = static_cast<VertexShader*>(p);
    if (vs != m_vs)
    {
        Assign(m_vs, vs);
        m_programDirty = true;
    }
}

void Context::PSSetShader(ID3D11PixelShader* p, ID3D11ClassInstance* const*, UINT)
{
    PixelShader* ps = static_cast<PixelShader*>(p);
    if (ps != m_ps)
    {
        Assign(m_ps, ps);
        m_programDirty = true;
    }
}

void Context::VSGetShader(ID3D11VertexShader** pp, ID3D11ClassInstance** ppInstances, UINT* pNum)
{
    if (pp)
        *pp = Ref(static_cast<ID3D11VertexShader*>(m_vs));
    if (pNum)
        *pNum = 0;
    (void)ppInstances;
}

void Context::PSGetShader(ID3D11PixelShader** pp, ID3D11ClassInstance** ppInstances, UINT* pNum)
{
    if (pp)
        *pp = Ref(static_cast<ID3D11PixelShader*>(m_ps));
    if (pNum)
        *pNum = 0;
    (void)ppInstances;
}

namespace {

// Copies slots out with a reference added to each object, which the caller must release. Entries
// past the slot array come back as null, so the caller finds no stale pointers in its array.
template <class Iface, class T>
void GetSlots(T* const* slots, UINT count, UINT start, UINT num, Iface** out)
{
    if (!out)
        return;
    for (UINT i = 0; i < num; ++i)
        out[i] = start + i < count ? Ref(static_cast<Iface*>(slots[start + i])) : nullptr;
}

// Converts one pointer at a time, because an array of interface pointers cannot be reinterpreted
// as an array of class pointers: the conversion may have to adjust each address. dst must have
// room for num entries, which the macros below ensure by clamping num first.
template <class T, class Iface>
void CastSlots(T** dst, Iface* const* src, UINT num)
{
    for (UINT i = 0; i < num; ++i)
        dst[i] = src ? static_cast<T*>(src[i]) : nullptr;
}

} // namespace

// Generates the constant buffer and shader resource methods of one stage. The count is clamped
// before CastSlots runs, since tmp is a fixed array on the stack; SetSlots then clips the range
// again, this time taking start into account.
#define QM_SLOT_SETTERS(Prefix, stage)                                                                   \
    void Context::Prefix##SetConstantBuffers(UINT start, UINT num, ID3D11Buffer* const* pp)             \
    {                                                                                                    \
        Buffer* tmp[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];                                  \
        num = std::min<UINT>(num, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT);                   \
        CastSlots(tmp, pp, num);                                                                         \
        SetSlots(m_cb[stage], D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT, start, num, tmp, m_resourcesDirty); \
    }                                                                                                    \
    void Context::Prefix##SetShaderResources(UINT start, UINT num, ID3D11ShaderResourceView* const* pp) \
    {                                                                                                    \
        ShaderResourceView* tmp[D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT];                           \
        num = std::min<UINT>(num, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT);                        \
        CastSlots(tmp, pp, num);                                                                         \
        SetSlots(m_srv[stage], D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, start, num, tmp, m_resourcesDirty); \
    }                                                                                                    \
    void Context::Prefix##GetConstantBuffers(UINT start, UINT num, ID3D11Buffer** pp)                   \
    {                                                                                                    \
        GetSlots(m_cb[stage], D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT, start, num, pp);       \
    }                                                                                                    \
    void Context::Prefix##GetShaderResources(UINT start, UINT num, ID3D11ShaderResourceView** pp)       \
    {                                                                                                    \
        GetSlots(m_srv[stage], D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, start, num, pp);           \
    }

// Kept apart from the macro above so that a stage can have sampler methods without buffer and
// resource methods.
#define QM_SAMPLER_SETTERS(Prefix, stage)                                                                \
    void Context::Prefix##SetSamplers(UINT start, UINT num, ID3D11SamplerState* const* pp)              \
    {                                                                                                    \
        SamplerState* tmp[D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT];                                        \
        num = std::min<UINT>(num, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT);                               \
        CastSlots(tmp, pp, num);                                                                         \
        SetSlots(m_samplers[stage], D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT, start, num, tmp, m_resourcesDirty); \
    }                                                                                                    \
    void Context::Prefix##GetSamplers(UINT start, UINT num, ID3D11SamplerState** pp)                    \
    {                                                                                                    \
        GetSlots(m_samplers[stage], D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT, start, num, pp);             \
    }

// The number is the stage's row in m_cb, m_srv and m_samplers. Vertex has to be 0 and pixel 1, as
// ApplyResources finds the opposite stage with 1 - stage. Rows 2 and 3 exist for samplers alone.
QM_SLOT_SETTERS(VS, 0)
QM_SLOT_SETTERS(PS, 1)
QM_SAMPLER_SETTERS(VS, 0)
QM_SAMPLER_SETTERS(PS, 1)
QM_SAMPLER_SETTERS(GS, 2)
QM_SAMPLER_SETTERS(CS, 3)
#undef QM_SLOT_SETTERS
#undef QM_SAMPLER_SETTERS

void Context::RSSetState(ID3D11RasterizerState* p) { Assign(m_rs, Impl<RasterizerState>(p)); }

// A null array or a count of 0 leaves no viewport, and PrepareDraw then refuses to draw. Of those
// stored, ApplyViewport uses the first.
void Context::RSSetViewports(UINT num, const D3D11_VIEWPORT* p)
{
    m_numViewports = p ? std::min<UINT>(num, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE) : 0;
    for (UINT i = 0; i < m_numViewports; ++i)
        m_viewports[i] = p[i];
}

// With no rectangles stored and the scissor test on, ApplyRasterizer uses an empty rectangle,
// which cuts away the whole draw. Otherwise the first rectangle applies.
void Context::RSSetScissorRects(UINT num, const D3D11_RECT* p)
{
    m_numScissors = p ? std::min<UINT>(num, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE) : 0;
    for (UINT i = 0; i < m_numScissors; ++i)
        m_scissors[i] = p[i];
}

void Context::RSGetState(ID3D11RasterizerState** pp)
{
    if (pp)
        *pp = Ref(static_cast<ID3D11RasterizerState*>(m_rs));
}

// Works in two ways: with p null it reports how many viewports are set, and with an array it fills
// *pNum entries, zeroing those past the ones set. In the second case *pNum is left as it was.
void Context::RSGetViewports(UINT* pNum, D3D11_VIEWPORT* p)
{
    if (!pNum)
        return;
    if (!p)
    {
        *pNum = m_numViewports;
        return;
    }
    for (UINT i = 0; i < *pNum; ++i)
        p[i] = i < m_numViewports ? m_viewports[i] : D3D11_VIEWPORT{};
}

void Context::RSGetScissorRects(UINT* pNum, D3D11_RECT* p)
{
    if (!pNum)
        return;
    if (!p)
    {
        *pNum = m_numScissors;
        return;
    }
    for (UINT i = 0; i < *pNum; ++i)
        p[i] = i < m_numScissors ? m_scissors[i] : D3D11_RECT{};
}

// Unlike the slot setters, this replaces the whole set: slots from num upwards are emptied. A call
// with num 0 and a depth view thus leaves depth as the sole target. The framebuffer itself is
// changed later, in UpdateTargets.
void Context::OMSetRenderTargets(UINT num, ID3D11RenderTargetView* const* pp, ID3D11DepthStencilView* pDsv)
{
    for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
    {
        RenderTargetView* v = (pp && i < num) ? Impl<RenderTargetView>(pp[i]) : nullptr;
        if (m_rtv[i] != v)
        {
            Assign(m_rtv[i], v);
            m_targetsDirty = true;
        }
    }
    DepthStencilView* d = Impl<DepthStencilView>(pDsv);
    if (m_dsv != d)
    {
        Assign(m_dsv, d);
        m_targetsDirty = true;
    }
}

// A null factor means 1 in the four channels, which is also what ClearState restores. There is no
// dirty flag, as ApplyBlendDepth compares the state with the cache at each draw.
void Context::OMSetBlendState(ID3D11BlendState* p, const FLOAT factor[4], UINT sampleMask)
{
    Assign(m_blend, Impl<BlendState>(p));
    for (int i = 0; i < 4; ++i)
        m_blendFactor[i] = factor ? factor[i] : 1.0f;
    m_sampleMask = sampleMask;
}

void Context::OMSetDepthStencilState(ID3D11DepthStencilState* p, UINT ref)
{
    Assign(m_dss, Impl<DepthStencilState>(p));
    m_stencilRef = ref;
}

void Context::OMGetRenderTargets(UINT num, ID3D11RenderTargetView** pp, ID3D11DepthStencilView** ppDsv)
{
    GetSlots(m_rtv, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, 0, num, pp);
    if (ppDsv)
        *ppDsv = Ref(static_cast<ID3D11DepthStencilView*>(m_dsv));
}

void Context::OMGetBlendState(ID3D11BlendState** pp, FLOAT factor[4], UINT* pSampleMask)
{
    if (pp)
        *pp = Ref(static_cast<ID3D11BlendState*>(m_blend));
    if (factor)
        for (int i = 0; i < 4; ++i)
            factor[i] = m_blendFactor[i];
    if (pSampleMask)
        *pSampleMask = m_sampleMask;
}

void Context::OMGetDepthStencilState(ID3D11DepthStencilState** pp, UINT* pRef)
{
    if (pp)
        *pp = Ref(static_cast<ID3D11DepthStencilState*>(m_dss));
    if (pRef)
        *pRef = m_stencilRef;
}

// Returns the bound state to Direct3D's defaults and drops the references held on it. m_gl and the
// attachment records are left alone on purpose: they describe what GL has bound, and that has not
// changed. The flags make the next draw compare the two.
void Context::ClearState()
{
    Assign(m_layout, static_cast<InputLayout*>(nullptr));
    for (UINT i = 0; i < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i)
    {
        SafeRelease(m_vb[i]);
        m_vbStride[i] = m_vbOffset[i] = 0;
    }
    SafeRelease(m_ib);
    m_ibFormat = DXGI_FORMAT_UNKNOWN;
    m_ibOffset = 0;
    m_topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    SafeRelease(m_vs);
    SafeRelease(m_ps);
    for (auto& stage : m_cb)
        for (Buffer*& b : stage)
            SafeRelease(b);
    for (auto& stage : m_srv)
        for (ShaderResourceView*& v : stage)
            SafeRelease(v);
    for (auto& stage : m_samplers)
        for (SamplerState*& s : stage)
            SafeRelease(s);
    SafeRelease(m_rs);
    m_numViewports = m_numScissors = 0;
    for (RenderTargetView*& v : m_rtv)
        SafeRelease(v);
    SafeRelease(m_dsv);
    SafeRelease(m_blend);
    for (float& f : m_blendFactor)
        f = 1.0f;
    m_sampleMask = 0xffffffff;
    SafeRelease(m_dss);
    m_stencilRef = 0;
    m_programDirty = m_inputDirty = m_targetsDirty = m_resourcesDirty = true;
    // This pointer is not owned. With m_programDirty set, PrepareDraw fetches a program again
    // before it looks at the pointer.
    m_program = nullptr;
}

void Context::Flush() { glFlush(); }

// ---------------------------------------------------------------------------------------------
// Drawing

void Context::AttachView(GLenum attachment, Texture2D* texture, UINT mip, INT layer)
{
    // Acts on the framebuffer bound for drawing, so callers bind it first. A null texture empties
    // the attachment point. A negative layer attaches the mip level of an array or cube map as a
    // layered whole; from 0 up it selects a single slice, or a face counted from
    // GL_TEXTURE_CUBE_MAP_POSITIVE_X. For a plain 2D texture the layer has no effect.
    if (!texture)
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    else if (texture->m_target == GL_TEXTURE_2D)
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture->m_name, mip);
    else if (layer < 0)
        glFramebufferTexture(GL_DRAW_FRAMEBUFFER, attachment, texture->m_name, mip);
    else if (texture->m_target == GL_TEXTURE_CUBE_MAP)
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer, texture->m_name, mip);
    else
        glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, attachment, texture->m_name, mip, layer);
}

// Brings m_drawFbo in line with the bound views, along with the facts derived from them: target
// height, window-backed target and whether it stands alone. It returns false when nothing is
// bound, and then there is nothing to draw into.
bool Context::UpdateTargets()
{
    if (m_targetsDirty)
    {
        BindDrawFramebuffer(m_drawFbo);
        UINT drawBuffers = 0;
        for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        {
            // Left at its default, this stands for an empty slot, so a view that was unbound shows
            // up as a difference and gets detached.
            Attachment want;
            if (RenderTargetView* v = m_rtv[i])
            {
                want = {v->m_texture->m_name, v->m_mip, v->m_layer, v->m_texture->m_target};
                drawBuffers |= 1u << i;
            }
            Attachment& have = m_fboColor[i];
            // The target is not compared because a GL name keeps the target it was first bound to.
            // A reused name cannot pass for the old texture either, since ForgetGLTexture clears
            // the record when a texture goes.
            if (have.name != want.name || have.mip != want.mip || have.layer != want.layer)
            {
                AttachView(GL_COLOR_ATTACHMENT0 + i, m_rtv[i] ? m_rtv[i]->m_texture : nullptr, want.mip, want.layer);
                have = want;
            }
        }
        Attachment wantDepth;
        GLenum depthPoint = 0;
        if (m_dsv)
        {
            wantDepth = {m_dsv->m_texture->m_name, m_dsv->m_mip, m_dsv->m_layer, m_dsv->m_texture->m_target};
            depthPoint = m_dsv->m_texture->m_storage->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        }
        if (m_fboDepth.name != wantDepth.name || m_fboDepth.mip != wantDepth.mip || m_fboDepth.layer != wantDepth.layer ||
            m_fboDepthAttachment != depthPoint)
        {
            // The combined point sets depth and stencil together. Moving from it to the depth
            // point without detaching first would leave the old texture's stencil attached beside
            // a new depth image. This also does the detaching when there is no depth view any
            // more.
            if (m_fboDepthAttachment && m_fboDepthAttachment != depthPoint)
                glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, m_fboDepthAttachment, GL_TEXTURE_2D, 0, 0);
            if (depthPoint)
                AttachView(depthPoint, m_dsv->m_texture, wantDepth.mip, wantDepth.layer);
            m_fboDepth = wantDepth;
            m_fboDepthAttachment = depthPoint;
        }
        if (drawBuffers != m_fboDrawBuffers)
        {
            GLenum list[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
            GLsizei n = 0;
            // The position in the list is the shader output number, so gaps need a GL_NONE. With
            // slots 0 and 2 bound, drawBuffers is 5: the loop writes attachment 0, none,
            // attachment 2, and stops at 3, where 5 >> 3 is 0.
            for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
                if (drawBuffers >> i)
                    list[n++] = (drawBuffers & (1u << i)) ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
            if (n == 0)
                glDrawBuffer(GL_NONE);
            else
                glDrawBuffers(n, list);
            m_fboDrawBuffers = drawBuffers;
        }
        // Taken from the first bound colour view, or from the depth view if there is none.
        // ApplyViewport and ApplyRasterizer use it to turn rectangles over for a window, and 0
        // tells PrepareDraw that no target is bound.
        m_targetHeight = 0;
        for (RenderTargetView* v : m_rtv)
            if (v && !m_targetHeight)
                m_targetHeight = v->m_texture->MipHeight(v->m_mip);
        if (!m_targetHeight && m_dsv)
            m_targetHeight = m_dsv->m_texture->MipHeight(m_dsv->m_mip);
        m_backedTarget = nullptr;
        for (RenderTargetView* v : m_rtv)
            if (v && v->m_texture->m_backing.window && !m_backedTarget)
                m_backedTarget = v->m_texture;
        // drawBuffers equal to 1 means slot 0 is bound and no other. Any further target would need
        // a texture framebuffer, because the window's framebuffer cannot take attachments.
        m_isBackedTargetAlone = m_backedTarget && m_rtv[0] && m_rtv[0]->m_texture == m_backedTarget && drawBuffers == 1u;
        m_targetsDirty = false;
    }
    return m_targetHeight != 0;
}

bool Context::ApplyTargets()
{
    // UpdateTargets binds m_drawFbo just when something changed, and an earlier draw or clear may
    // have left the window bound, so the bind below is needed even if the views are the same.
    const bool ok = UpdateTargets();
    BindDrawFramebuffer(m_drawFbo);
    return ok;
}

// A window's rows count from the bottom and a texture's, as used here, from the top, so the clip
// origin follows the target. The depth range stays zero to one in both cases, as Direct3D has it.
void Context::SetClipOrigin(bool window)
{
    const GLenum origin = window ? GL_LOWER_LEFT : GL_UPPER_LEFT;
    if (m_gl.clipOrigin && m_gl.clipOrigin != origin)
    {
        glClipControl(origin, GL_ZERO_TO_ONE);
        m_gl.clipOrigin = origin;
    }
}

// The framebuffer of the draw being made: the window while the picture of a window-backed
// target is there and the draw needs no other target, and no depth but what the window's depth
// buffer holds (and no stencil); else the textures, with the picture and the depth moved back
// first.
void Context::BindDrawTarget()
{
    bool toWindow = false;
    // With no state object the default applies, and that tests and writes depth. A bound depth
    // view therefore counts as unused only if the state turns off both depth and stencil.
    const D3D11_DEPTH_STENCIL_DESC& d = m_dss ? m_dss->m_desc : kDefaultDepthStencil;
    const bool usesDepth = m_dsv && (d.DepthEnable || d.StencilEnable);
    Texture2D* depth = m_dsv ? m_dsv->m_texture : nullptr;
    if (Texture2D* backed = m_backedTarget)
    {
        // The link must name this very buffer, since the depth may lie in the window of another
        // one. Stencil rules the window out because just the depth image is kept there.
        const bool isDepthInWindow = depth && depth->m_depthInWindowOf == backed && !d.StencilEnable;
        // A depth image the window could hold (had it been cleared there) asks for no texture:
        // a frame that started in the texture for another reason leaves the next to the window.
        const bool fitsWindow =
            m_isBackedTargetAlone && (!usesDepth || isDepthInWindow || (!d.StencilEnable && DepthSuitsWindow(m_dsv, backed)));
        toWindow = m_isBackedTargetAlone && (!usesDepth || isDepthInWindow) && backed->m_backing.isInWindow &&
                   SDL_GL_GetCurrentWindow() == backed->m_backing.window;
        if (!fitsWindow || (usesDepth && !isDepthInWindow && backed->m_backing.isInWindow))
            backed->m_backing.isTextureNeeded = true;
        if (!toWindow && backed->m_backing.isInWindow)
            MovePictureToTexture(backed);
    }
    // Depth that the draw does not use stays in the window even if the picture has moved out. It
    // is brought back when a later draw tests it, or through NeedTexture when it is sampled or
    // updated.
    if (!toWindow && usesDepth && depth->m_depthInWindowOf)
        MoveDepthToTexture(depth);
    BindDrawFramebuffer(toWindow ? 0 : m_drawFbo);
    SetClipOrigin(toWindow);
    // ApplyViewport and ApplyRasterizer read this to decide whether to turn rectangles over, which
    // is why PrepareDraw runs them after this method.
    m_isDrawToWindow = toWindow;
}

bool Context::MakeWindowCurrent(SDL_Window* window)
{
    // A window destroyed before its swap chain takes the picture with it.
    if (!window || !Win32GetWindowFromSdl(window))
        return false;
    return SDL_GL_GetCurrentWindow() == window || m_device->MakeCurrentOn(window);
}

// The picture is drawn into the window texel for pixel, so the sizes must agree: a 1280 by 720
// buffer shown in a 1920 by 1080 window is drawn in its texture instead. As a side effect the
// window becomes current.
bool Context::WindowTakesPicture(Texture2D* buffer)
{
    SDL_Window* window = buffer->m_backing.window;
    if (!MakeWindowCurrent(window))
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return UINT(w) == buffer->m_desc.Width && UINT(h) == buffer->m_desc.Height;
}

// Blits the buffer's texture to the window, scaling it where the sizes differ. If the window
// cannot be made current, nothing is copied or counted.
void Context::CopyPicture(Texture2D* buffer, SDL_Window* window, GLint windowW, GLint windowH)
{
    if (!MakeWindowCurrent(window))
        return;
    // A blit obeys the scissor test, so a rectangle left over from the last draw would otherwise
    // crop the picture.
    UnmaskForCopy();
    const GLint w = GLint(buffer->m_desc.Width), h = GLint(buffer->m_desc.Height);
    const GLenum filter = (w == windowW && h == windowH) ? GL_NEAREST : GL_LINEAR;
    // Row 0 of the buffer is the top of the picture; row 0 of the window is its bottom.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer->m_name, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    BindDrawFramebuffer(0);
    // The two vertical destination edges are exchanged to turn the picture over: with a window 720
    // rows high, source rows 0 to 720 go to 720 down to 0, and row 0 ends up at the top.
    glBlitFramebuffer(0, 0, w, h, 0, windowH, windowW, 0, GL_COLOR_BUFFER_BIT, filter);
    // Detaching leaves the read framebuffer with no hold on the texture, so m_readFbo does not
    // keep it alive after its release.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    ++m_stats.PictureCopies;
}

// To be called before a texture is read or written as a texture. Its newest contents may lie in a
// window, either as the picture of a window-backed buffer or as a depth image, and this brings
// them home. For a texture linked to no window it does nothing.
void Context::NeedTexture(Texture2D* buffer)
{
    if (buffer->m_depthInWindowOf)
        MoveDepthToTexture(buffer);
    if (!buffer->m_backing.window)
        return;
    // Set even when the picture is already in the texture, since the need for the texture is what
    // gets recorded, not the copy.
    buffer->m_backing.isTextureNeeded = true;
    if (buffer->m_backing.isInWindow)
        MovePictureToTexture(buffer);
}

void Context::MovePictureToTexture(Texture2D* buffer)
{
    // Read back and uploaded rather than blitted: no program for the driver to build, which
    // also holds while the process exits.
    buffer->m_backing.isInWindow = false;
    const FormatInfo* f = buffer->m_storage;
    const UINT w = buffer->m_desc.Width, h = buffer->m_desc.Height, bpp = f->bits / 8;
    std::vector<BYTE> rows(size_t(w) * h * bpp);
    // ReadWindowRows delivers the top row first, the order in which the texture stores its rows.
    // Should the window no longer be available, the upload is skipped and the texture keeps what
    // it had, though the picture counts as being there from now on.
    if (ReadWindowRows(buffer, 0, 0, w, h, f->glFormat, f->glType, bpp, rows.data()))
        UploadTexture(buffer, 0, 0, 0, w, h, rows.data(), w * bpp);
    ++m_stats.PictureCopies;
}

// Brings a depth image back from the window that holds it. Without a link there is nothing to
// move.
void Context::MoveDepthToTexture(Texture2D* depth)
{
    Texture2D* buffer = depth->m_depthInWindowOf;
    if (!buffer)
        return;
    // The link goes before the copy, so the depth counts as being in its texture even if the
    // window can no longer be read. The buffer pointer was taken beforehand because this call
    // clears it.
    UnlinkDepth(depth);
    // As with the picture: the next frame keeps its depth in the texture.
    buffer->m_backing.isTextureNeeded = true;
    const UINT w = depth->m_desc.Width, h = depth->m_desc.Height;
    // DepthSuitsWindow admits nothing but 32-bit float depth, so a texel is one float: a 1280 by
    // 720 image takes 3686400 bytes.
    std::vector<BYTE> rows(size_t(w) * h * sizeof(float));
    if (ReadWindowRows(buffer, 0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof(float), rows.data()))
        UploadTexture(depth, 0, 0, 0, w, h, rows.data(), w * UINT(sizeof(float)));
    ++m_stats.PictureCopies;
}

// Cuts the link between a depth texture and a window-backed buffer, whichever of the two is passed
// in. The two pointers mirror each other and must be cleared together, or one side would be left
// pointing at a texture that may be gone. Nothing is copied: a caller that needs the depth has to
// read it itself.
void Context::UnlinkDepth(Texture2D* texture)
{
    if (Texture2D* buffer = texture->m_depthInWindowOf)
    {
        buffer->m_backing.depth = nullptr;
        texture->m_depthInWindowOf = nullptr;
    }
    if (Texture2D* depth = texture->m_backing.depth)
    {
        depth->m_depthInWindowOf = nullptr;
        texture->m_backing.depth = nullptr;
    }
}

// Whether a window-backed buffer's window can hold v's texture in its depth buffer: one 32-bit
// float depth image of the buffer's size.
bool Context::DepthSuitsWindow(const DepthStencilView* v, const Texture2D* buffer)
{
    const Texture2D* t = v->m_texture;
    const D3D11_TEXTURE2D_DESC& d = t->m_desc;
    return buffer->m_backing.hasDepth && t->m_storage->internalFormat == GL_DEPTH_COMPONENT32F && !t->m_storage->stencil &&
           v->m_mip == 0 && d.MipLevels == 1 && d.ArraySize == 1 && d.SampleDesc.Count == 1 &&
           d.Width == buffer->m_desc.Width && d.Height == buffer->m_desc.Height;
}

// Whether the window-backed target bound with v can take v's texture into its window's depth
// buffer now: the target alone, its picture in the window, and a depth image that suits it.
bool Context::DepthFitsWindow(const DepthStencilView* v) const
{
    // m_backedTarget and m_isBackedTargetAlone are derived in UpdateTargets, so that has to run
    // first, as ClearDepthStencilView sees to. The view must be the bound one, because they
    // describe the bound set of targets.
    const Texture2D* buffer = m_backedTarget;
    return buffer && v == m_dsv && m_isBackedTargetAlone && buffer->m_backing.isInWindow &&
           SDL_GL_GetCurrentWindow() == buffer->m_backing.window && DepthSuitsWindow(v, buffer);
}

void Context::ApplyViewport()
{
    // Rendering into textures is upside down in GL's terms (upper-left clip origin), so
    // Direct3D's top-left rectangles are GL's bottom-left ones unchanged; a window's rows count
    // from the bottom, so there they are turned over.
    const D3D11_VIEWPORT& vp = m_viewports[0];
    // glViewport takes whole pixels, so the float rectangle is rounded to the nearest one.
    GLint v[4] = {GLint(std::lround(vp.TopLeftX)), GLint(std::lround(vp.TopLeftY)), GLint(std::lround(vp.Width)),
        GLint(std::lround(vp.Height))};
    // In a window 720 rows high, a viewport at row 10 with height 200 starts at GL row 720 - 10 -
    // 200 = 510.
    if (m_isDrawToWindow)
        v[1] = GLint(m_targetHeight) - v[1] - v[3];
    if (std::memcmp(v, m_gl.viewport, sizeof(v)) != 0)
    {
        glViewport(v[0], v[1], v[2], v[3]);
        std::memcpy(m_gl.viewport, v, sizeof(v));
    }
    // Normalized coordinates span 2 over the viewport's height, so a pixel is 2 / Height and this
    // is 1/128 of one: about 0.0000217 at height 720. PrepareDraw passes it to programs that have
    // a uniform for it. An empty viewport gives 0 instead of a division by zero.
    m_ndcNudge = vp.Height > 0.0f ? (2.0f / 128.0f) / vp.Height : 0.0f;
    if (m_gl.depthRange[0] != vp.MinDepth || m_gl.depthRange[1] != vp.MaxDepth)
    {
        glDepthRange(vp.MinDepth, vp.MaxDepth);
        m_gl.depthRange[0] = vp.MinDepth;
        m_gl.depthRange[1] = vp.MaxDepth;
    }
}

// Sends the rasterizer state to GL where it differs from the cache. It relies on m_isDrawToWindow
// and m_targetHeight, so the draw's framebuffer must have been chosen already.
void Context::ApplyRasterizer()
{
    const D3D11_RASTERIZER_DESC& d = m_rs ? m_rs->m_desc : kDefaultRasterizer;
    SetCap(GL_CULL_FACE, d.CullMode != D3D11_CULL_NONE, m_gl.cullEnable);
    if (d.CullMode != D3D11_CULL_NONE)
    {
        // The face is sent only while culling is on. With culling off, the cache keeps the face GL
        // still has, and it is compared again once culling returns.
        const GLenum face = d.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK;
        if (m_gl.cullFace != face)
        {
            glCullFace(face);
            m_gl.cullFace = face;
        }
    }
    // Clockwise is front unless FrontCounterClockwise; the fallback y-flip in the vertex
    // programs turns the winding around.
    bool ccw = d.FrontCounterClockwise != FALSE;
    // By default Direct3D's clockwise front ends up as GL_CW with clip control and as GL_CCW
    // without it.
    if (!m_device->m_caps.clipControl)
        ccw = !ccw;
    const GLenum front = ccw ? GL_CCW : GL_CW;
    if (m_gl.frontFace != front)
    {
        glFrontFace(front);
        m_gl.frontFace = front;
    }
    const GLenum mode = d.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL;
    if (m_gl.polygonMode != mode)
    {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        m_gl.polygonMode = mode;
    }
    // The sense is reversed: Direct3D names the clipping, GL the clamping. With DepthClipEnable
    // false, geometry beyond the near and far planes is kept and its depth clamped.
    SetCap(GL_DEPTH_CLAMP, !d.DepthClipEnable, m_gl.depthClamp);
    // The slope-scaled bias is GL's factor and the constant bias its units. They are sent just
    // when one of them is not 0, since the capability is off otherwise.
    const bool offset = d.DepthBias != 0 || d.SlopeScaledDepthBias != 0.0f;
    SetCap(GL_POLYGON_OFFSET_FILL, offset, m_gl.polygonOffset);
    if (offset && (m_gl.offsetFactor != d.SlopeScaledDepthBias || m_gl.offsetUnits != float(d.DepthBias)))
    {
        glPolygonOffset(d.SlopeScaledDepthBias, float(d.DepthBias));
        m_gl.offsetFactor = d.SlopeScaledDepthBias;
        m_gl.offsetUnits = float(d.DepthBias);
    }
    SetCap(GL_SCISSOR_TEST, d.ScissorEnable != FALSE, m_gl.scissorTest);
    if (d.ScissorEnable)
    {
        const D3D11_RECT r = m_numScissors ? m_scissors[0] : D3D11_RECT{};
        // glScissor fails on a negative size, so an inverted rectangle becomes an empty one that
        // cuts everything away.
        GLint s[4] = {r.left, r.top, std::max<GLint>(0, r.right - r.left), std::max<GLint>(0, r.bottom - r.top)};
        // The lower edge becomes GL's start row: in a window 720 rows high, a rectangle from 100
        // to 300 starts at 720 - 300 = 420 and keeps its height of 200.
        if (m_isDrawToWindow)
            s[1] = GLint(m_targetHeight) - r.bottom;
        if (std::memcmp(s, m_gl.scissor, sizeof(s)) != 0)
        {
            glScissor(s[0], s[1], s[2], s[3]);
            std::memcpy(m_gl.scissor, s, sizeof(s));
        }
    }
}

void Context::ApplyBlendDepth()
{
    // One blend for every target: GL 3.3 has no per-target blend functions.
    const D3D11_RENDER_TARGET_BLEND_DESC& b = m_blend ? m_blend->m_desc.RenderTarget[0] : kDefaultBlend;
    SetCap(GL_BLEND, b.BlendEnable != FALSE, m_gl.blendEnable);
    // Factors and equations are not sent while blending is off. The cache then goes on describing
    // what GL has, so they are compared properly when blending comes back.
    if (b.BlendEnable)
    {
        const GLenum src = GLBlend(b.SrcBlend), dst = GLBlend(b.DestBlend);
        const GLenum srcA = GLBlend(b.SrcBlendAlpha), dstA = GLBlend(b.DestBlendAlpha);
        if (src != m_gl.blendSrc || dst != m_gl.blendDst || srcA != m_gl.blendSrcA || dstA != m_gl.blendDstA)
        {
            glBlendFuncSeparate(src, dst, srcA, dstA);
            m_gl.blendSrc = src, m_gl.blendDst = dst, m_gl.blendSrcA = srcA, m_gl.blendDstA = dstA;
        }
        const GLenum op = GLBlendOp(b.BlendOp), opA = GLBlendOp(b.BlendOpAlpha);
        if (op != m_gl.blendOp || opA != m_gl.blendOpA)
        {
            glBlendEquationSeparate(op, opA);
            m_gl.blendOp = op, m_gl.blendOpA = opA;
        }
        if (std::memcmp(m_gl.blendColor, m_blendFactor, sizeof(m_blendFactor)) != 0)
        {
            glBlendColor(m_blendFactor[0], m_blendFactor[1], m_blendFactor[2], m_blendFactor[3]);
            std::memcpy(m_gl.blendColor, m_blendFactor, sizeof(m_blendFactor));
        }
    }
    // The write mask counts even with blending off. Bit 0 is red, then green, blue and alpha: a
    // mask of 7 writes the colour and leaves alpha alone. The cached value may be the 0xF left by
    // UnmaskForCopy.
    const UINT mask = b.RenderTargetWriteMask & 0xF;
    if (mask != m_gl.colorMask)
    {
        glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
        m_gl.colorMask = mask;
    }

    // Without a depth view nothing is tested (a window's own depth buffer is Direct3D's only
    // while it holds that view's texture).
    const D3D11_DEPTH_STENCIL_DESC& d = m_dss ? m_dss->m_desc : kDefaultDepthStencil;
    SetCap(GL_DEPTH_TEST, d.DepthEnable != FALSE && m_dsv, m_gl.depthTest);
    // With the depth test off GL does not write depth either, which is how Direct3D treats
    // DepthEnable false, so the write mask and function can wait.
    if (d.DepthEnable)
    {
        const int write = d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL;
        if (m_gl.depthMask != write)
        {
            glDepthMask(write ? GL_TRUE : GL_FALSE);
            m_gl.depthMask = write;
        }
        const GLenum func = GLCompareFunc(d.DepthFunc);
        if (m_gl.depthFunc != func)
        {
            glDepthFunc(func);
            m_gl.depthFunc = func;
        }
    }
    SetCap(GL_STENCIL_TEST, d.StencilEnable != FALSE && m_dsv, m_gl.stencilTest);
    if (d.StencilEnable)
    {
        const D3D11_DEPTH_STENCILOP_DESC* faces[2] = {&d.FrontFace, &d.BackFace};
        const GLenum glFaces[2] = {GL_FRONT, GL_BACK};
        const GLuint readMask = d.StencilReadMask;
        // glStencilFuncSeparate sets function, reference and read mask in one call. A new
        // reference or mask therefore has to be sent for both faces, even where the function is
        // unchanged; this is settled once, before the loop.
        const bool refChanged = m_gl.stencilRef != GLint(m_stencilRef) || m_gl.stencilReadMask != readMask;
        for (int f = 0; f < 2; ++f)
        {
            const GLenum func = GLCompareFunc(faces[f]->StencilFunc);
            if (refChanged || m_gl.stencilFunc[f] != func)
            {
                glStencilFuncSeparate(glFaces[f], func, m_stencilRef, readMask);
                m_gl.stencilFunc[f] = func;
            }
            // The order is that of glStencilOpSeparate: stencil fails, depth fails, both pass. The
            // cache compares the three as one block.
            const GLenum ops[3] = {GLStencilOp(faces[f]->StencilFailOp), GLStencilOp(faces[f]->StencilDepthFailOp),
                GLStencilOp(faces[f]->StencilPassOp)};
            if (std::memcmp(ops, m_gl.stencilOps[f], sizeof(ops)) != 0)
            {
                glStencilOpSeparate(glFaces[f], ops[0], ops[1], ops[2]);
                std::memcpy(m_gl.stencilOps[f], ops, sizeof(ops));
            }
        }
        m_gl.stencilRef = GLint(m_stencilRef);
        m_gl.stencilReadMask = readMask;
        if (m_gl.stencilWriteMask != d.StencilWriteMask)
        {
            glStencilMask(d.StencilWriteMask);
            m_gl.stencilWriteMask = d.StencilWriteMask;
        }
    }
}

void Context::ApplyInput()
{
    // Records which of the 16 attribute locations this layout feeds, so the loop at the end can
    // switch off those left over from the layout before.
    bool used[16] = {};
    if (m_layout)
    {
        for (UINT i = 0; i < m_layout->m_numAttribs; ++i)
        {
            const LayoutAttrib& a = m_layout->m_attribs[i];
            Buffer* vb = m_vb[a.slot];
            // An element whose slot has no buffer stays out of used, so its array is disabled and
            // the shader reads GL's constant value for that attribute.
            if (!vb || !vb->m_name)
                continue;
            used[a.location] = true;
            GLCache::Attrib& c = m_gl.attribs[a.location];
            const FormatInfo* f = a.format;
            // The address is the slot's offset plus the element's place in the vertex: a buffer
            // bound at 64 with an element at 12 gives 76.
            const uintptr_t offset = uintptr_t(m_vbOffset[a.slot]) + a.offset;
            const GLsizei stride = GLsizei(m_vbStride[a.slot]);
            if (c.buffer != vb->m_name || c.size != f->attribSize || c.type != f->attribType ||
                c.normalized != f->attribNormalized || c.integer != f->attribInteger || c.stride != stride || c.offset != offset)
            {
                // The pointer calls below record whichever buffer is bound to GL_ARRAY_BUFFER at
                // that moment, so this bind must come first.
                if (m_gl.arrayBuffer != vb->m_name)
                {
                    glBindBuffer(GL_ARRAY_BUFFER, vb->m_name);
                    m_gl.arrayBuffer = vb->m_name;
                }
                if (f->attribInteger)
                    glVertexAttribIPointer(a.location, f->attribSize, f->attribType, stride, reinterpret_cast<const void*>(offset));
                else
                    glVertexAttribPointer(a.location, f->attribSize, f->attribType, f->attribNormalized ? GL_TRUE : GL_FALSE,
                        stride, reinterpret_cast<const void*>(offset));
                c.buffer = vb->m_name, c.size = f->attribSize, c.type = f->attribType;
                c.normalized = f->attribNormalized, c.integer = f->attribInteger, c.stride = stride, c.offset = offset;
            }
            if (c.divisor != a.divisor)
            {
                glVertexAttribDivisor(a.location, a.divisor);
                c.divisor = a.divisor;
            }
        }
    }
    // An array left enabled from another layout would be fetched by the next draw, though its
    // buffer may be too short or already deleted.
    for (GLuint loc = 0; loc < 16; ++loc)
    {
        GLCache::Attrib& c = m_gl.attribs[loc];
        if (used[loc] != c.enabled)
        {
            if (used[loc])
                glEnableVertexAttribArray(loc);
            else
                glDisableVertexAttribArray(loc);
            c.enabled = used[loc];
        }
    }
    m_inputDirty = false;
}

void Context::ApplyResources()
{
    // m_program must not be null here; PrepareDraw has checked that. Each block names a stage and
    // a slot, and the slot serves as GL's uniform binding point.
    for (UINT i = 0; i < m_program->numBlocks; ++i)
    {
        const Program::Block& b = m_program->blocks[i];
        // If the block's own stage has no buffer in that slot, the other stage's buffer in the
        // same slot is used: for stage 0, 1 - 0 gives 1.
        Buffer* buf = m_cb[b.stage][b.slot];
        if (!buf)
            buf = m_cb[1 - b.stage][b.slot];
        GLuint name = m_zeroBuffer;
        UINT offset = 0, size = 0;   // size 0: the whole buffer
        // The buffer has to cover the whole block. One of 64 bytes bound for a block of 80 is
        // passed over and the block reads zeros.
        if (buf && GLint(buf->m_desc.ByteWidth) >= b.size)
        {
            if (buf->m_streamed)
                name = m_stream, offset = buf->m_streamOffset, size = buf->m_desc.ByteWidth;
            else if (buf->m_name)
                name = buf->m_name;
        }
        // Offset and size are compared too, because streamed buffers share one GL name and differ
        // just in their range. A rewritten buffer has a new offset under the old name.
        if (m_gl.ubo[b.slot] != name || m_gl.uboOffset[b.slot] != offset || m_gl.uboSize[b.slot] != size)
        {
            if (size)
                glBindBufferRange(GL_UNIFORM_BUFFER, b.slot, name, offset, size);
            else
                glBindBufferBase(GL_UNIFORM_BUFFER, b.slot, name);
            m_gl.ubo[b.slot] = name;
            m_gl.uboOffset[b.slot] = offset;
            m_gl.uboSize[b.slot] = size;
        }
    }
    for (UINT i = 0; i < m_program->numSamplers; ++i)
    {
        const Program::Sampler& s = m_program->samplers[i];
        ShaderResourceView* v = m_srv[s.stage][s.texReg];
        GLuint name = 0;
        // The view's texture must be of the kind the shader samples. GL cannot bind a name to a
        // different target, so a mismatch is treated like an empty slot and gets the black texture
        // of the right kind.
        const Texture2D* texture = v && v->m_texture->m_target == s.target ? v->m_texture : nullptr;
        if (texture)
            name = texture->m_name;
        else
            name = m_black[s.target == GL_TEXTURE_2D ? 0 : s.target == GL_TEXTURE_2D_ARRAY ? 1 : 2];
        if (m_gl.unitTexture[s.unit] != name || m_gl.unitTarget[s.unit] != s.target)
        {
            if (m_gl.activeUnit != s.unit)
            {
                glActiveTexture(GL_TEXTURE0 + s.unit);
                m_gl.activeUnit = s.unit;
            }
            if (m_gl.unitTarget[s.unit] && m_gl.unitTarget[s.unit] != s.target)
                glBindTexture(m_gl.unitTarget[s.unit], 0);
            glBindTexture(s.target, name);
            m_gl.unitTexture[s.unit] = name;
            m_gl.unitTarget[s.unit] = s.target;
        }
        const GLuint sampler = SamplerFor(m_samplers[s.stage][s.samplerReg], texture, s.target);
        if (m_gl.unitSampler[s.unit] != sampler)
        {
            glBindSampler(s.unit, sampler);
            m_gl.unitSampler[s.unit] = sampler;
        }
    }
    m_resourcesDirty = false;
}

// The GL sampler for a slot. A one-texel, one-level 2D texture (the unbound slot's black, a
// white stand-in) gives its texel under point, linear and anisotropic filtering alike, so it is
// fetched with a point sampler; border addressing and comparison keep their own sampler, since
// they can read something other than the texel. Cube maps keep theirs: seamless filtering blends
// the faces.
GLuint Context::SamplerFor(const SamplerState* smp, const Texture2D* texture, GLenum target) const
{
    const GLuint own = smp ? smp->m_name : m_defaultSampler;
    if (target == GL_TEXTURE_CUBE_MAP)
        return own;
    if (texture && (texture->m_desc.Width != 1 || texture->m_desc.Height != 1 || texture->m_desc.MipLevels != 1))
        return own;
    if (smp)
    {
        const D3D11_SAMPLER_DESC& d = smp->m_desc;
        // Bit 0x80 marks Direct3D's comparison filters. Comparison returns a test result and
        // border addressing can return the border colour, so in both cases the point sampler would
        // give another answer.
        if ((d.Filter & 0x80) || d.AddressU == D3D11_TEXTURE_ADDRESS_BORDER ||
            d.AddressV == D3D11_TEXTURE_ADDRESS_BORDER || d.AddressW == D3D11_TEXTURE_ADDRESS_BORDER)
            return own;
    }
    return m_texelSampler;
}

// Brings GL up to the bound state and reports whether the draw can go ahead; on false the caller
// issues nothing. The order matters: program and targets first, then textures still held by a
// window, then the choice of framebuffer, and after that the viewport and scissor that depend on
// it.
bool Context::PrepareDraw(bool indexed)
{
    if (!m_vs || !m_ps || !GLTopology(m_topology) || m_numViewports == 0)
        return false;
    if (m_programDirty)
    {
        // The flag is cleared even if no program comes back, so a pair that cannot be used is not
        // looked up again at each draw; setting a different shader does that. Another program has
        // other blocks and samplers, hence the dirty resources.
        m_program = m_device->GetProgram(m_vs, m_ps);
        m_programDirty = false;
        m_resourcesDirty = true;
    }
    if (!m_program || !UpdateTargets())
        return false;
    // A window-backed buffer sampled while its picture is in the window: the texture first.
    for (UINT i = 0; i < m_program->numSamplers; ++i)
    {
        // This has to come before BindDrawTarget, whose choice rests on where the picture and
        // depth are at that point.
        if (const ShaderResourceView* v = m_srv[m_program->samplers[i].stage][m_program->samplers[i].texReg])
            NeedTexture(v->m_texture);
    }
    BindDrawTarget();
    if (m_gl.program != m_program->name)
    {
        glUseProgram(m_program->name);
        m_gl.program = m_program->name;
    }
    ApplyViewport();
    // Uniform values belong to the program, so the last one sent is remembered there and not in
    // m_gl. glUniform1f writes to the current program, which is why this follows glUseProgram.
    if (m_program->nudgeLocation >= 0 && m_program->nudge != m_ndcNudge)
    {
        glUniform1f(m_program->nudgeLocation, m_ndcNudge);
        m_program->nudge = m_ndcNudge;
    }
    ApplyRasterizer();
    ApplyBlendDepth();
    if (m_inputDirty)
        ApplyInput();
    if (indexed)
    {
        // An index buffer without a GL name, or in a format other than 16 or 32-bit unsigned,
        // stops the draw. The state applied so far agrees with the cache, so leaving here does no
        // harm to later draws.
        if (!m_ib || !m_ib->m_name || (m_ibFormat != DXGI_FORMAT_R16_UINT && m_ibFormat != DXGI_FORMAT_R32_UINT))
            return false;
        if (m_gl.elementBuffer != m_ib->m_name)
        {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ib->m_name);
            m_gl.elementBuffer = m_ib->m_name;
        }
    }
    if (m_resourcesDirty)
        ApplyResources();
    return true;
}

void Context::Draw(UINT vertexCount, UINT startVertex)
{
    // DrawCalls counts what the application asked for and DrawsIssued what reached GL. The
    // difference is the empty draws and those PrepareDraw turned down.
    ++m_stats.DrawCalls;
    if (vertexCount == 0 || !PrepareDraw(false))
        return;
    glDrawArrays(GLTopology(m_topology), GLint(startVertex), GLsizei(vertexCount));
    ++m_stats.DrawsIssued;
}

void Context::DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex)
{
    ++m_stats.DrawCalls;
    if (indexCount == 0 || !PrepareDraw(true))
        return;
    const UINT size = m_ibFormat == DXGI_FORMAT_R16_UINT ? 2 : 4;
    // glDrawElementsBaseVertex takes a byte offset into the bound index buffer in place of a
    // pointer. With 16-bit indices, an offset of 100 and start index 30 give 100 + 30 * 2 = 160.
    const uintptr_t offset = uintptr_t(m_ibOffset) + uintptr_t(startIndex) * size;
    glDrawElementsBaseVertex(GLTopology(m_topology), GLsizei(indexCount), size == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(offset), baseVertex);
    ++m_stats.DrawsIssued;
}

// Direct3D's clears ignore the write masks and the scissor.
void Context::ClearRenderTargetView(ID3D11RenderTargetView* p, const FLOAT color[4])
{
    RenderTargetView* v = Impl<RenderTargetView>(p);
    if (!v || !color)
        return;
    if (Texture2D* buffer = v->m_texture; buffer->m_backing.window)
    {
        // A new picture: in the window, unless the last frame had to move its picture back.
        buffer->m_backing.isInWindow = !buffer->m_backing.isTexturePreferred && WindowTakesPicture(buffer);
        // Clearing the window is enough: the texture's old contents are out of date from here on
        // and get replaced if the picture has to move back.
        if (buffer->m_backing.isInWindow)
        {
            BindDrawFramebuffer(0);
            UnmaskForCopy();
            glClearBufferfv(GL_COLOR, 0, color);
            return;
        }
    }
    // For a view that is bound, the clear goes through m_drawFbo, whose draw buffer i is colour
    // slot i, so the slot can be passed to glClearBufferfv as it stands.
    int index = -1;
    for (int i = 0; i < int(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT); ++i)
        if (m_rtv[i] == v)
            index = i;
    if (index >= 0)
        ApplyTargets();
    else
    {
        // A view that is not bound gets the spare framebuffer, with the depth points emptied, so
        // the bound targets and their records in m_fboColor stay as they are.
        BindDrawFramebuffer(m_clearFbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        AttachView(GL_COLOR_ATTACHMENT0, v->m_texture, v->m_mip, v->m_layer);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        index = 0;
    }
    UnmaskForCopy();
    glClearBufferfv(GL_COLOR, index, color);
    // m_clearFbo has no record of its attachments, so it is emptied after use. A texture left
    // there would stay attached without ForgetGLTexture knowing.
    if (m_gl.drawFbo == m_clearFbo)
        AttachView(GL_COLOR_ATTACHMENT0, nullptr, 0, -1);
}

void Context::ClearDepthStencilView(ID3D11DepthStencilView* p, UINT flags, FLOAT depth, UINT8 stencil)
{
    DepthStencilView* v = Impl<DepthStencilView>(p);
    if (!v || !(flags & (D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL)))
        return;
    // Depth without stencil can go to the window; a texture with stencil cannot, as
    // DepthSuitsWindow refuses it.
    Texture2D* texture = v->m_texture;
    const bool hasStencil = texture->m_storage->stencil;
    if ((flags & D3D11_CLEAR_DEPTH) && !hasStencil)
    {
        // The whole depth image is new: in the window's depth buffer while the frame's picture
        // is there.
        if (v == m_dsv && UpdateTargets() && DepthFitsWindow(v))
        {
            Texture2D* buffer = m_backedTarget;
            // The window has one depth buffer. If it holds another texture's depth, that is saved
            // to its texture before this clear wipes it.
            if (buffer->m_backing.depth && buffer->m_backing.depth != texture)
                MoveDepthToTexture(buffer->m_backing.depth);
            // A link to some other buffer is dropped without a copy, since the clear replaces the
            // whole image anyway.
            if (texture->m_depthInWindowOf != buffer)
                UnlinkDepth(texture);
            buffer->m_backing.depth = texture;
            texture->m_depthInWindowOf = buffer;
            BindDrawFramebuffer(0);
            UnmaskForCopy();
            // A depth clear obeys the depth write mask, so a draw state that turned writes off
            // would block it. The cache is updated as well, which lets ApplyBlendDepth set the
            // mask back.
            if (m_gl.depthMask != 1)
            {
                glDepthMask(GL_TRUE);
                m_gl.depthMask = 1;
            }
            glClearBufferfv(GL_DEPTH, 0, &depth);
            return;
        }
        // The depth is about to be overwritten in the texture, so what the window holds can be
        // forgotten rather than moved.
        UnlinkDepth(texture);
    }
    else if (texture->m_depthInWindowOf)
        MoveDepthToTexture(texture);
    const GLenum point = hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    if (v == m_dsv)
        ApplyTargets();
    else
    {
        // As with colour, a view that is not bound is cleared through the spare framebuffer. The
        // colour point is emptied and the draw buffer set to none, so depth stands alone in it.
        BindDrawFramebuffer(m_clearFbo);
        AttachView(GL_COLOR_ATTACHMENT0, nullptr, 0, -1);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        AttachView(point, v->m_texture, v->m_mip, v->m_layer);
        glDrawBuffer(GL_NONE);
    }
    UnmaskForCopy();
    if (flags & D3D11_CLEAR_DEPTH)
    {
        if (m_gl.depthMask != 1)
        {
            glDepthMask(GL_TRUE);
            m_gl.depthMask = 1;
        }
    }
    // Stencil clears obey the stencil write mask, so it is opened to the 8 bits here and recorded
    // in the cache for ApplyBlendDepth to restore.
    if ((flags & D3D11_CLEAR_STENCIL) && hasStencil && m_gl.stencilWriteMask != 0xff)
    {
        glStencilMask(0xff);
        m_gl.stencilWriteMask = 0xff;
    }
    const bool clearDepth = flags & D3D11_CLEAR_DEPTH;
    // A stencil request on a format that has none is dropped, and a call asking for nothing else
    // then clears nothing.
    const bool clearStencil = (flags & D3D11_CLEAR_STENCIL) && hasStencil;
    if (clearDepth && clearStencil)
        glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencil);
    else if (clearDepth)
        glClearBufferfv(GL_DEPTH, 0, &depth);
    else if (clearStencil)
    {
        const GLint s = stencil;
        glClearBufferiv(GL_STENCIL, 0, &s);
    }
    // Empties the spare framebuffer again, at the same point the view was attached to.
    if (m_gl.drawFbo == m_clearFbo)
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_2D, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Resources

bool Context::WriteToStream(Buffer* buffer)
{
    const UINT size = buffer->m_desc.ByteWidth;
    // Rounds up to the alignment so that the next range starts at a valid offset: with an
    // alignment of 256, 300 bytes take up 512.
    const UINT aligned = (size + m_streamAlign - 1) / m_streamAlign * m_streamAlign;
    // Nothing has been written at this point; the caller has to provide new storage and try again.
    if (m_streamUsed + aligned > m_streamSize)
        return false;
    // The whole CPU copy goes to a fresh range each time, even if a few bytes changed. Ranges
    // already handed out are not overwritten, so queued draws keep the values they were issued
    // with.
    if (m_streamMemory)
        std::memcpy(m_streamMemory + m_streamUsed, buffer->m_shadow.data(), size);
    else
    {
        BindCopyWriteBuffer(m_stream);
        // Unsynchronized: earlier ranges may still be read by queued draws; this one is fresh.
        void* p = glMapBufferRange(GL_COPY_WRITE_BUFFER, m_streamUsed, size,
            GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (!p)
            return false;
        std::memcpy(p, buffer->m_shadow.data(), size);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    }
    // ApplyResources binds the buffer at this offset. It is set after the copy, so on a failed
    // mapping the buffer still refers to its former range.
    buffer->m_streamOffset = m_streamUsed;
    m_streamUsed += aligned;
    ++m_stats.BufferUploads;
    m_stats.BufferUploadBytes += size;
    return true;
}

void Context::StreamBuffer(Buffer* buffer)
{
    if (!WriteToStream(buffer))
    {
        // Full: new storage (queued draws keep the old), then every live buffer moves over.
        NewStreamStorage();
        // The other buffers hold offsets into the storage just given up. They are written again
        // from their CPU copies, since the next draw binds m_stream at whatever offset each one
        // holds.
        for (Buffer* other : m_streamedBuffers)
            if (other != buffer)
                WriteToStream(other);
        WriteToStream(buffer);
    }
    // The buffer's offset has changed even though the GL name may not have, so ApplyResources must
    // compare the ranges again.
    m_resourcesDirty = true;
}

void Context::UnregisterStreamed(Buffer* buffer)
{
    // The last entry fills the gap, as order has no meaning in this list. A buffer must be taken
    // out before it is destroyed, or StreamBuffer would follow a dangling pointer. One that is not
    // listed is ignored.
    auto it = std::find(m_streamedBuffers.begin(), m_streamedBuffers.end(), buffer);
    if (it != m_streamedBuffers.end())
    {
        *it = m_streamedBuffers.back();
        m_streamedBuffers.pop_back();
    }
}

void Context::UploadBuffer(Buffer* buffer, UINT offset, UINT size, const void* data)
{
    // A streamed buffer has its CPU copy patched and is then written out whole, as each write
    // takes a new range. The caller has to keep offset + size within the buffer, as no check is
    // made here.
    if (buffer->m_streamed && size)
    {
        std::memcpy(buffer->m_shadow.data() + offset, data, size);
        StreamBuffer(buffer);
        return;
    }
    if (!buffer->m_name || size == 0)
        return;
    BindCopyWriteBuffer(buffer->m_name);
    // Replacing everything gives the buffer new storage, so the driver need not wait for draws
    // still using the old. A partial update has to keep the remaining bytes and so writes in
    // place.
    if (offset == 0 && size == buffer->m_desc.ByteWidth)
        glBufferData(GL_COPY_WRITE_BUFFER, size, data, buffer->m_desc.Usage == D3D11_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    else
        glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data);
    ++m_stats.BufferUploads;
    m_stats.BufferUploadBytes += size;
}

void Context::UploadTexture(Texture2D* tex, UINT subresource, UINT x, UINT y, UINT w, UINT h, const void* data, UINT rowPitch)
{
    const UINT mips = tex->m_desc.MipLevels;
    // Direct3D numbers the mips of slice 0 first, then those of slice 1: with 5 mips, subresource
    // 12 is mip 2 of slice 2. A slice is an array layer or a cube face.
    const UINT mip = subresource % mips, slice = subresource / mips;
    const FormatInfo* f = tex->m_storage;
    BindTextureForUpload(tex->m_target, tex->m_name);
    std::vector<BYTE> packed;
    if (f->blockBytes)
    {
        // Compressed data comes in blocks of 4 by 4 texels, rounded up: a width of 10 is 3 blocks,
        // which is 24 bytes a row at 8 bytes per block. Heights count in rows of blocks too.
        const UINT blocksW = std::max(1u, (w + 3) / 4), blocksH = std::max(1u, (h + 3) / 4);
        const UINT tight = blocksW * f->blockBytes;
        const UINT pitch = rowPitch ? rowPitch : tight;
        // The compressed upload below takes its rows of blocks without gaps, so a source with a
        // wider pitch is packed first. A rowPitch of 0 means the data is tight already.
        if (pitch != tight)
        {
            packed.resize(size_t(tight) * blocksH);
            for (UINT r = 0; r < blocksH; ++r)
                std::memcpy(packed.data() + size_t(r) * tight, static_cast<const BYTE*>(data) + size_t(r) * pitch, tight);
            data = packed.data();
        }
        const GLsizei size = GLsizei(tight * blocksH);
        if (tex->m_target == GL_TEXTURE_2D_ARRAY)
            glCompressedTexSubImage3D(GL_TEXTURE_2D_ARRAY, mip, x, y, slice, w, h, 1, f->internalFormat, size, data);
        else
            glCompressedTexSubImage2D(tex->FaceTarget(slice), mip, x, y, w, h, f->internalFormat, size, data);
        return;
    }
    const UINT bpp = f->bits / 8;
    const UINT pitch = rowPitch ? rowPitch : w * bpp;
    // GL counts the row length in texels, so the pitch has to be a whole number of them: with 4
    // bytes per texel, a pitch of 16 gives 4 even if just 3 are used. Any other pitch is packed
    // row by row.
    if (pitch % bpp == 0)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / bpp));
    else
    {
        packed.resize(size_t(w) * bpp * h);
        for (UINT r = 0; r < h; ++r)
            std::memcpy(packed.data() + size_t(r) * w * bpp, static_cast<const BYTE*>(data) + size_t(r) * pitch, size_t(w) * bpp);
        data = packed.data();
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    if (tex->m_target == GL_TEXTURE_2D_ARRAY)
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, mip, x, y, slice, w, h, 1, f->glFormat, f->glType, data);
    else
        glTexSubImage2D(tex->FaceTarget(slice), mip, x, y, w, h, f->glFormat, f->glType, data);
    // The row length is context state that other uploads would inherit, so it goes back to 0,
    // which means rows as wide as the image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

namespace {

// Every resource is one of ours: its dimension says which (cheaper than a dynamic_cast per Map).
D3D11_RESOURCE_DIMENSION Dimension(ID3D11Resource* r)
{
    // A null resource stays unknown, so AsBuffer and AsTexture2D both return null for it, and
    // callers can test their results without checking the argument first.
    D3D11_RESOURCE_DIMENSION d = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    if (r)
        r->GetType(&d);
    return d;
}

Buffer* AsBuffer(ID3D11Resource* r)
{
    return Dimension(r) == D3D11_RESOURCE_DIMENSION_BUFFER ? static_cast<Buffer*>(r) : nullptr;
}

Texture2D* AsTexture2D(ID3D11Resource* r)
{
    return Dimension(r) == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? static_cast<Texture2D*>(r) : nullptr;
}

// Decides which mappings go ahead. Dynamic resources can be written with discard, and buffers also
// with no-overwrite; staging resources follow their CPU access flags, with read-write needing
// both. Default and immutable resources cannot be mapped.
bool MapAllowed(D3D11_USAGE usage, UINT cpuAccess, D3D11_MAP type, bool isBuffer)
{
    switch (usage)
    {
    case D3D11_USAGE_DYNAMIC:
        return type == D3D11_MAP_WRITE_DISCARD || (isBuffer && type == D3D11_MAP_WRITE_NO_OVERWRITE);
    case D3D11_USAGE_STAGING:
        if (type == D3D11_MAP_READ)
            return cpuAccess & D3D11_CPU_ACCESS_READ;
        if (type == D3D11_MAP_WRITE)
            return cpuAccess & D3D11_CPU_ACCESS_WRITE;
        if (type == D3D11_MAP_READ_WRITE)
            return (cpuAccess & D3D11_CPU_ACCESS_READ) && (cpuAccess & D3D11_CPU_ACCESS_WRITE);
        return false;
    default:
        return false;
    }
}

} // namespace

HRESULT Context::Map(ID3D11Resource* pResource, UINT sub, D3D11_MAP type, UINT, D3D11_MAPPED_SUBRESOURCE* out)
{
    // Cleared up front, so a refused call leaves a null pointer behind instead of an old address.
    if (out)
        *out = {};
    if (Buffer* b = AsBuffer(pResource))
    {
        if (sub != 0 || b->m_mapped || !out || !MapAllowed(b->m_desc.Usage, b->m_desc.CPUAccessFlags, type, true))
            return D3D_REFUSE("Map: buffer cannot be mapped with %u", type), E_INVALIDARG;
        // The caller gets the CPU copy itself and not GPU memory, so mapping does not wait for the
        // GPU. What is written there reaches GL in Unmap. The flag refuses a second mapping until
        // then.
        b->m_mapped = true;
        *out = {b->m_shadow.data(), b->m_desc.ByteWidth, b->m_desc.ByteWidth};
        return S_OK;
    }
    if (Texture2D* t = AsTexture2D(pResource))
    {
        const UINT count = t->m_desc.MipLevels * t->m_desc.ArraySize;
        // The mapped flag is kept per subresource, so different mips or slices can be open at the
        // same time. A texture without a CPU copy has nothing to point to and is refused.
        if (sub >= count || !out || t->m_shadow.empty() || t->m_mapped[sub] ||
            !MapAllowed(t->m_desc.Usage, t->m_desc.CPUAccessFlags, type, false))
            return D3D_REFUSE("Map: texture cannot be mapped with %u", type), E_INVALIDARG;
        t->m_mapped[sub] = true;
        const UINT mip = sub % t->m_desc.MipLevels;
        *out = {t->m_shadow.data() + t->SubresourceOffset(sub), t->RowPitch(mip), t->SubresourceSize(mip)};
        return S_OK;
    }
    return E_INVALIDARG;
}

void Context::Unmap(ID3D11Resource* pResource, UINT sub)
{
    if (Buffer* b = AsBuffer(pResource))
    {
        // An Unmap without a matching Map is ignored, so nothing is uploaded twice. For staging
        // buffers the CPU copy is the storage, and no upload follows.
        if (!b->m_mapped || sub != 0)
            return;
        b->m_mapped = false;
        if (b->m_streamed)
            StreamBuffer(b);
        else if (b->m_desc.Usage == D3D11_USAGE_DYNAMIC)
            UploadBuffer(b, 0, b->m_desc.ByteWidth, b->m_shadow.data());
        return;
    }
    if (Texture2D* t = AsTexture2D(pResource))
    {
        if (sub >= t->m_mapped.size() || !t->m_mapped[sub])
            return;
        t->m_mapped[sub] = false;
        // The whole mip is uploaded, as there is no record of which rows were written. Staging
        // textures have just their flag cleared.
        if (t->m_desc.Usage == D3D11_USAGE_DYNAMIC)
        {
            const UINT mip = sub % t->m_desc.MipLevels;
            UploadTexture(t, sub, 0, 0, t->MipWidth(mip), t->MipHeight(mip), t->m_shadow.data() + t->SubresourceOffset(sub),
                t->RowPitch(mip));
        }
    }
}

void Context::UpdateSubresource(ID3D11Resource* pDst, UINT sub, const D3D11_BOX* box, const void* data, UINT rowPitch, UINT)
{
    if (!data)
        return;
    if (Buffer* b = AsBuffer(pDst))
    {
        // Other usages are ignored here: dynamic and staging resources get their data through Map,
        // and immutable ones do not change.
        if (b->m_desc.Usage != D3D11_USAGE_DEFAULT || sub != 0)
            return;
        UINT left = 0, right = b->m_desc.ByteWidth;
        if (box)
        {
            // An empty or overlong box leaves the buffer untouched; it is not clipped to fit.
            if (box->left >= box->right || box->right > b->m_desc.ByteWidth)
                return;
            left = box->left;
            right = box->right;
        }
        UploadBuffer(b, left, right - left, data);
        return;
    }
    if (Texture2D* t = AsTexture2D(pDst))
    {
        const UINT count = t->m_desc.MipLevels * t->m_desc.ArraySize;
        if (t->m_desc.Usage != D3D11_USAGE_DEFAULT || sub >= count)
            return;
        const UINT mip = sub % t->m_desc.MipLevels;
        UINT x = 0, y = 0, w = t->MipWidth(mip), h = t->MipHeight(mip);
        // Has to come before the upload: if the picture were still in the window, moving it back
        // later would overwrite the new texels.
        NeedTexture(t);
        if (box)
        {
            if (box->left >= box->right || box->top >= box->bottom || box->right > w || box->bottom > h)
                return;
            x = box->left, y = box->top, w = box->right - box->left, h = box->bottom - box->top;
        }
        UploadTexture(t, sub, x, y, w, h, data, rowPitch);
    }
}

void Context::CopyResource(ID3D11Resource* pDst, ID3D11Resource* pSrc)
{
    if (!pDst || !pSrc || pDst == pSrc)
        return;
    Buffer* db = AsBuffer(pDst);
    Buffer* sb = AsBuffer(pSrc);
    if (db && sb)
    {
        const UINT size = db->m_desc.ByteWidth;
        // Whole resources are copied, so the sizes must match; a mismatch leaves the destination
        // as it was.
        if (size != sb->m_desc.ByteWidth || db->m_desc.Usage == D3D11_USAGE_IMMUTABLE)
            return;
        // Dynamic and staging sources: their CPU copy is what the GPU holds.
        const BYTE* src = sb->m_shadow.empty() ? nullptr : sb->m_shadow.data();
        // The source lives on the GPU alone and the destination has a CPU copy, which must be kept
        // current, so the bytes are read back. This waits for the GPU to finish with the source.
        // GL_COPY_READ_BUFFER is not in the cache and is bound afresh.
        if (!src && sb->m_name && !db->m_shadow.empty())
        {
            glBindBuffer(GL_COPY_READ_BUFFER, sb->m_name);
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, db->m_shadow.data());
            if (db->m_streamed)
                StreamBuffer(db);
            else if (db->m_name)
                UploadBuffer(db, 0, size, db->m_shadow.data());
        }
        else if (!src && sb->m_name && db->m_name)
        {
            // Neither side has a CPU copy, so the data stays on the GPU.
            glBindBuffer(GL_COPY_READ_BUFFER, sb->m_name);
            BindCopyWriteBuffer(db->m_name);
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, size);
        }
        else if (src)
        {
            // Both copies of the destination are brought up to date: the CPU one that a later Map
            // would show, and the GL one that draws read.
            if (!db->m_shadow.empty())
                std::memcpy(db->m_shadow.data(), src, size);
            if (db->m_streamed)
                StreamBuffer(db);
            else if (db->m_name)
                UploadBuffer(db, 0, size, src);
        }
        return;
    }
    Texture2D* dt = AsTexture2D(pDst);
    Texture2D* st = AsTexture2D(pSrc);
    if (!dt || !st)
        return;
    const D3D11_TEXTURE2D_DESC& dd = dt->m_desc;
    const D3D11_TEXTURE2D_DESC& sd = st->m_desc;
    // The formats may differ as long as they share a group. Size, mip count and slice count must
    // match, which is why one subresource number can serve both sides below.
    if (dd.Width != sd.Width || dd.Height != sd.Height || dd.MipLevels != sd.MipLevels || dd.ArraySize != sd.ArraySize ||
        dd.Usage == D3D11_USAGE_IMMUTABLE || GetFormatInfo(dd.Format)->group != GetFormatInfo(sd.Format)->group)
        return;
    if (st->m_depthInWindowOf)
        NeedTexture(st);
    // The destination's depth is replaced in full, so the link is cut and the window's version
    // dropped.
    if (dt->m_depthInWindowOf)
        UnlinkDepth(dt);
    if (st->m_backing.isInWindow)
    {
        // A staging copy reads the window; any other takes the picture back into the texture.
        if (!dt->m_name && !dt->m_shadow.empty())
        {
            ReadWindowRows(st, 0, 0, sd.Width, sd.Height, st->m_storage->glFormat, st->m_storage->glType,
                st->m_storage->bits / 8, dt->m_shadow.data());
            return;
        }
        NeedTexture(st);
    }
    if (dt->m_backing.window)
    {
        // The whole picture is replaced, in the texture.
        dt->m_backing.isTextureNeeded = true;
        dt->m_backing.isInWindow = false;
    }
    const UINT count = dd.MipLevels * dd.ArraySize;
    std::vector<BYTE> scratch;
    for (UINT s = 0; s < count; ++s)
    {
        const UINT mip = s % dd.MipLevels, slice = s / dd.MipLevels;
        const UINT size = st->SubresourceSize(mip);
        const BYTE* src = nullptr;
        if (st->m_name)
        {
            // Read the source's mip (all slices for arrays) into memory.
            const FormatInfo* f = st->m_storage;
            // GL returns an array texture's mip with its slices one after another, so the buffer
            // has room for them all, and slice 2 at 4096 bytes each starts at 8192. A cube face or
            // a 2D level is read by itself.
            const size_t total = size_t(size) * (st->m_target == GL_TEXTURE_2D_ARRAY ? sd.ArraySize : 1);
            scratch.resize(total);
            BindTextureForUpload(st->m_target, st->m_name);
            const GLenum target = st->m_target == GL_TEXTURE_2D_ARRAY ? GL_TEXTURE_2D_ARRAY : st->FaceTarget(slice);
            if (f->blockBytes)
                glGetCompressedTexImage(target, mip, scratch.data());
            else
                glGetTexImage(target, mip, f->glFormat, f->glType, scratch.data());
            src = scratch.data() + (st->m_target == GL_TEXTURE_2D_ARRAY ? size_t(size) * slice : 0);
        }
        else
            src = st->m_shadow.data() + st->SubresourceOffset(s);
        // The destination may have a CPU copy, a GL texture or both, and each one present gets the
        // data.
        if (!dt->m_shadow.empty())
            std::memcpy(dt->m_shadow.data() + dt->SubresourceOffset(s), src, size);
        if (dt->m_name)
            UploadTexture(dt, s, 0, 0, dt->MipWidth(mip), dt->MipHeight(mip), src, dt->RowPitch(mip));
    }
}

void Context::GenerateMips(ID3D11ShaderResourceView* p)
{
    ShaderResourceView* v = Impl<ShaderResourceView>(p);
    if (!v || !(v->m_texture->m_desc.BindFlags & D3D11_BIND_RENDER_TARGET) || v->m_texture->m_storage->blockBytes)
        return;
    // The lower mips are built from level 0, so the newest picture has to be in the texture before
    // they are generated.
    NeedTexture(v->m_texture);
    BindTextureForUpload(v->m_texture->m_target, v->m_texture->m_name);
    glGenerateMipmap(v->m_texture->m_target);
}

bool Context::ReadWindowRows(Texture2D* buffer, UINT x, UINT y, UINT w, UINT h, GLenum format, GLenum type, UINT bpp,
    BYTE* out)
{
    // On false, out has not been touched, and callers must not use it as picture data. On success
    // it holds w * h * bpp bytes, top row first and without padding, so the caller has to supply
    // that much room.
    if (!MakeWindowCurrent(buffer->m_backing.window))
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The window's rows run bottom-up: read the block, then turn it over.
    const size_t row = size_t(w) * bpp;
    std::vector<BYTE> block(row * h);
    // y counts from the top and GL from the bottom: in a buffer 720 rows high, 50 rows from row
    // 100 start at 720 - 100 - 50 = 570.
    glReadPixels(GLint(x), GLint(buffer->m_desc.Height - y - h), GLsizei(w), GLsizei(h), format, type, block.data());
    for (UINT r = 0; r < h; ++r)
        std::memcpy(out + row * r, block.data() + row * (h - 1 - r), row);
    return true;
}

bool Context::ReadPixels(RenderTargetView* view, UINT x, UINT y, UINT w, UINT h, BYTE* rgba)
{
    Texture2D* t = view->m_texture;
    const UINT mw = t->MipWidth(view->m_mip), mh = t->MipHeight(view->m_mip);
    // The order of the tests matters: mw - x is formed once x is known to be below mw, so it
    // cannot wrap, whereas x + w could overflow and pass.
    if (x >= mw || y >= mh || w > mw - x || h > mh - y || w == 0 || h == 0)
        return false;
    // Reading straight from the window leaves the picture there, so a readback does not force
    // later draws into the texture.
    if (t->m_backing.isInWindow)
        return ReadWindowRows(t, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, 4, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
    // A layered view, marked by a negative layer, is read at layer 0.
    const INT layer = view->m_layer < 0 ? 0 : view->m_layer;
    if (t->m_target == GL_TEXTURE_2D)
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->m_name, view->m_mip);
    else if (t->m_target == GL_TEXTURE_CUBE_MAP)
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer, t->m_name, view->m_mip);
    else
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, t->m_name, view->m_mip, layer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Texture rows are stored top row first, as in Direct3D.
    glReadPixels(GLint(x), GLint(y), GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

} // namespace d3d11gl

// Reads a rectangle as 4 bytes per pixel, top row first and with no gaps, so pRGBA needs w * h * 4
// bytes. It returns false for null pointers and for an empty rectangle or one that leaves the
// view's mip.
bool D3D11ReadRenderTargetPixels(ID3D11RenderTargetView* pView, UINT x, UINT y, UINT w, UINT h, BYTE* pRGBA)
{
    if (!pView || !pRGBA)
        return false;
    auto* view = static_cast<d3d11gl::RenderTargetView*>(pView);
    d3d11gl::Device* device = view->GetDeviceImpl();
    // Stays alive until the function returns, so it spans the GL calls made by ReadPixels.
    d3d11gl::CurrentScope scope(device);
    return device->m_context->ReadPixels(view, x, y, w, h, pRGBA);
}

// Copies the running counters without resetting them, so a caller wanting the figures for one
// frame takes the difference of two calls. With either pointer null nothing is written.
void D3D11GetGLStats(ID3D11DeviceContext* pContext, D3D11_GL_STATS* pStats)
{
    if (pContext && pStats)
        *pStats = static_cast<d3d11gl::Context*>(pContext)->m_stats;
}
