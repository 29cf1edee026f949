// DXGI: the factory and the windowed swap chain, whose buffer 0 is a texture blitted to the
// window at Present, or, where the window allows, drawn in the window itself.
#include "D3D11Internal.h"

#include <cmath>
#include "win32/Win32Sdl.h"

namespace d3d11gl {
namespace {

// Whether the window's own back buffer can hold the buffer's picture: clip control (to draw
// with a lower-left origin), the same size, RGBA8 without multisampling, and contents that
// survive a swap, so that the picture can still be read after Present. The context is current
// on the window. The swap made here is the window's first, which costs what the first Present
// would otherwise. hasDepth: the window's depth buffer, too, has 24 bits or more and keeps its
// contents over a swap, so that it can hold a depth texture's from one frame to the next.
bool WindowCanHoldPicture(Device* device, SDL_Window* window, const D3D11_TEXTURE2D_DESC& desc, bool& hasDepth)
{
    hasDepth = false;
    if (!device->m_caps.clipControl ||
        (desc.Format != DXGI_FORMAT_R8G8B8A8_UNORM && desc.Format != DXGI_FORMAT_B8G8R8A8_UNORM))
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (UINT(w) != desc.Width || UINT(h) != desc.Height)
        return false;
    Context* context = device->m_context;
    context->BindDrawFramebuffer(0);
    const GLenum channels[4] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
        GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
    for (GLenum channel : channels)
    {
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT, channel, &bits);
        if (bits != 8)
            return false;
    }
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers != 0)
        return false;
    // A nearly black colour no fresh buffer holds, swapped, then looked for in two corners.
    const BYTE probe[4] = {1, 2, 3, 255};
    const float colour[4] = {probe[0] / 255.0f, probe[1] / 255.0f, probe[2] / 255.0f, probe[3] / 255.0f};
    GLint depthType = GL_NONE, depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    if (depthType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    const float depthProbe = 0.25f;
    context->UnmaskForCopy();
    glClearBufferfv(GL_COLOR, 0, colour);
    if (depthBits >= 24)
    {
        GLboolean depthMask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glDepthMask(GL_TRUE);
        glClearBufferfv(GL_DEPTH, 0, &depthProbe);
        glDepthMask(depthMask);
    }
    SDL_GL_SwapWindow(window);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    BYTE corners[2][4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corners[0]);
    glReadPixels(w - 1, h - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corners[1]);
    if (depthBits >= 24)
    {
        float depths[2] = {};
        glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depths[0]);
        glReadPixels(w - 1, h - 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depths[1]);
        hasDepth = std::fabs(depths[0] - depthProbe) < 1e-6f && std::fabs(depths[1] - depthProbe) < 1e-6f;
    }
    return std::memcmp(corners[0], probe, 4) == 0 && std::memcmp(corners[1], probe, 4) == 0;
}

class SwapChain final : public IDXGISwapChain
{
public:
    SwapChain(Device* device, SDL_Window* window, const DXGI_SWAP_CHAIN_DESC& desc, Texture2D* buffer)
        : m_device(device), m_window(window), m_desc(desc), m_buffer(buffer)
    {
        m_device->AddPrivate();
    }

    ~SwapChain() override
    {
        {
            CurrentScope scope(m_device);
            // The window may go before the buffer: a picture still in it moves back, if anyone
            // else holds the buffer (Release's count says).
            if (Texture2D* depth = m_buffer->m_backing.depth)
                m_device->m_context->MoveDepthToTexture(depth);
            m_buffer->AddRef();
            const bool isShared = m_buffer->Release() > 1;
            if (m_buffer->m_backing.isInWindow && isShared)
                m_device->m_context->MovePictureToTexture(m_buffer);
            m_buffer->m_backing = Texture2D::WindowBacking();
            m_buffer->Release();
        }
        // The window may go before the last GL object: this device draws on its hidden window
        // from now on.
        if (m_device->CurrentWindow() == m_window)
        {
            const bool wasCurrent = SDL_GL_GetCurrentWindow() == m_window;
            SDL_Window* other = SDL_GL_GetCurrentWindow();
            SDL_GLContext otherContext = SDL_GL_GetCurrentContext();
            m_device->MakeCurrentOn(nullptr);
            if (!wasCurrent && otherContext)
                SDL_GL_MakeCurrent(other, otherContext);
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryAs<IDXGISwapChain>(this,
            SameIid(riid, IID_IUnknown) || SameIid(riid, IID_IDXGIObject) || SameIid(riid, IID_IDXGIDeviceSubObject) ||
                SameIid(riid, IID_IDXGISwapChain),
            ppv);
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
        {
            Device* device = m_device;
            delete this;
            device->ReleasePrivate();
        }
        return refs;
    }

    HRESULT STDMETHODCALLTYPE Present(UINT, UINT flags) override
    {
        if (flags & DXGI_PRESENT_TEST)
            return S_OK;
        if (!Win32GetWindowFromSdl(m_window))
            return DXGI_ERROR_INVALID_CALL;
        if (m_device->CurrentWindow() != m_window || SDL_GL_GetCurrentContext() == nullptr)
            if (!m_device->MakeCurrentOn(m_window))
                return DXGI_ERROR_INVALID_CALL;
        // A picture drawn in the window is shown as it is; one in the texture is copied there.
        Texture2D::WindowBacking& backing = m_buffer->m_backing;
        if (!backing.isInWindow)
        {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(m_window, &dw, &dh);
            m_device->m_context->CopyPicture(m_buffer, m_window, dw, dh);
        }
        SDL_GL_SwapWindow(m_window);
        // A frame that had to move its picture back starts the next one in the texture.
        backing.isTexturePreferred = backing.isTextureNeeded;
        backing.isTextureNeeded = false;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetBuffer(UINT, REFIID riid, void** pp) override
    {
        if (!pp)
            return E_POINTER;
        return m_buffer->QueryInterface(riid, pp);
    }

    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* p) override
    {
        if (!p)
            return E_INVALIDARG;
        *p = m_desc;
        return S_OK;
    }

private:
    Device* m_device;
    SDL_Window* m_window;
    DXGI_SWAP_CHAIN_DESC m_desc;
    Texture2D* m_buffer;
    ULONG m_refs = 1;
};

class Factory final : public IDXGIFactory1
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryAs<IDXGIFactory1>(this,
            SameIid(riid, IID_IUnknown) || SameIid(riid, IID_IDXGIObject) || SameIid(riid, IID_IDXGIFactory) ||
                SameIid(riid, IID_IDXGIFactory1),
            ppv);
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

    HRESULT STDMETHODCALLTYPE CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc, IDXGISwapChain** pp) override
    {
        if (pp)
            *pp = nullptr;
        Device* device = pDevice ? dynamic_cast<Device*>(pDevice) : nullptr;
        if (!device || !pDesc || !pp)
            return D3D_REFUSE("CreateSwapChain: device, description and out-pointer needed"), DXGI_ERROR_INVALID_CALL;
        DXGI_SWAP_CHAIN_DESC d = *pDesc;
        SDL_Window* window = Win32GetSdlWindow(d.OutputWindow);
        if (!window)
            return D3D_REFUSE("CreateSwapChain: no window behind the HWND"), DXGI_ERROR_INVALID_CALL;
        if (d.SampleDesc.Count != 1 || d.BufferCount == 0 || d.BufferCount > 16)
            return D3D_REFUSE("CreateSwapChain: %u samples, %u buffers", d.SampleDesc.Count, d.BufferCount), DXGI_ERROR_INVALID_CALL;
        if (d.BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM && d.BufferDesc.Format != DXGI_FORMAT_B8G8R8A8_UNORM &&
            d.BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM_SRGB && d.BufferDesc.Format != DXGI_FORMAT_B8G8R8A8_UNORM_SRGB)
            return D3D_REFUSE("CreateSwapChain: format %u", d.BufferDesc.Format), DXGI_ERROR_INVALID_CALL;
        if (d.BufferDesc.Width == 0 || d.BufferDesc.Height == 0)
        {
            // As in DXGI: zero takes the window's client size.
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window, &w, &h);
            d.BufferDesc.Width = d.BufferDesc.Width ? d.BufferDesc.Width : UINT(w);
            d.BufferDesc.Height = d.BufferDesc.Height ? d.BufferDesc.Height : UINT(h);
        }
        if (!device->MakeCurrentOn(window))
            return D3D_REFUSE("CreateSwapChain: GL cannot draw to the window: %s", SDL_GetError()), DXGI_ERROR_INVALID_CALL;
        SDL_GL_SetSwapInterval(0);

        D3D11_TEXTURE2D_DESC td = {};
        td.Width = d.BufferDesc.Width;
        td.Height = d.BufferDesc.Height;
        td.MipLevels = 1;
        td.ArraySize = 1;
        td.Format = d.BufferDesc.Format;
        td.SampleDesc = {1, 0};
        td.Usage = D3D11_USAGE_DEFAULT;
        td.BindFlags = D3D11_BIND_RENDER_TARGET;
        if (d.BufferUsage & DXGI_USAGE_SHADER_INPUT)
            td.BindFlags |= D3D11_BIND_SHADER_RESOURCE;
        ID3D11Texture2D* texture = nullptr;
        if (FAILED(device->CreateTexture2D(&td, nullptr, &texture)))
        {
            device->MakeCurrentOn(nullptr);
            return DXGI_ERROR_INVALID_CALL;
        }
        d.BufferDesc.Width = td.Width;
        d.BufferDesc.Height = td.Height;
        Texture2D* buffer = static_cast<Texture2D*>(texture);
        bool hasDepth = false;
        if (WindowCanHoldPicture(device, window, td, hasDepth))
        {
            buffer->m_backing.window = window;
            buffer->m_backing.hasDepth = hasDepth;
        }
        *pp = new SwapChain(device, window, d, buffer);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE MakeWindowAssociation(HWND, UINT) override { return S_OK; }

private:
    ULONG m_refs = 1;
};

HRESULT MakeFactory(REFIID riid, void** pp)
{
    if (!pp)
        return E_POINTER;
    *pp = nullptr;
    Factory* factory = new Factory();
    const HRESULT hr = factory->QueryInterface(riid, pp);
    factory->Release();
    return hr;
}

} // namespace
} // namespace d3d11gl

HRESULT CreateDXGIFactory1(REFIID riid, void** ppFactory) { return d3d11gl::MakeFactory(riid, ppFactory); }
HRESULT CreateDXGIFactory(REFIID riid, void** ppFactory) { return d3d11gl::MakeFactory(riid, ppFactory); }
