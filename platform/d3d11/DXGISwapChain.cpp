// DXGI: the factory and the windowed swap chain, whose buffer 0 is a texture blitted to the
// window at Present.
#include "D3D11Internal.h"
#include "win32/Win32Sdl.h"

namespace d3d11gl {
namespace {

class SwapChain final : public IDXGISwapChain
{
public:
    SwapChain(Device* device, SDL_Window* window, const DXGI_SWAP_CHAIN_DESC& desc, Texture2D* buffer)
        : m_device(device), m_window(window), m_desc(desc), m_buffer(buffer)
    {
        m_device->AddPrivate();
        glGenFramebuffers(1, &m_fbo);
    }

    ~SwapChain() override
    {
        {
            CurrentScope scope(m_device);
            glDeleteFramebuffers(1, &m_fbo);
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
        Context* context = m_device->m_context;
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(m_window, &dw, &dh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        if (!m_attached)
        {
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_buffer->m_name, 0);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            m_attached = true;
        }
        context->BindDrawFramebuffer(0);
        context->DisableScissorForCopy();
        const GLint w = GLint(m_desc.BufferDesc.Width), h = GLint(m_desc.BufferDesc.Height);
        // Row 0 of the buffer is the top of the picture; row 0 of the window is its bottom.
        glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, (w == dw && h == dh) ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(m_window);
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
    GLuint m_fbo = 0;
    bool m_attached = false;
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
        *pp = new SwapChain(device, window, d, static_cast<Texture2D*>(texture));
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
