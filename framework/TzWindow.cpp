// The game window: Escape or a close request destroys it and clears the handle, which is how
// the program ends.
#include "TzWindow.h"

#include <vector>

namespace {

// Create registers a window class and makes one window, and WindowProcedure turns that window's
// messages into changes on the TzWindow object. The two meet through a window property:
// CreateWindowExW carries the object's address to WM_CREATE, which stores it under this name for
// later messages to look up. ProcessMessage drives this from the frame loop, and callers read the
// outcome from m_hWnd and m_mouseWheelVal. The object must stay at its address while the window
// lives.
const wchar_t* const kInstanceProperty = L"GameWindowInstance";

}  // namespace

bool TzWindow::Create(int clientWidth, int clientHeight, const std::string& title, const std::string& className)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring wideClassName = TzConvertToWide(className, 932);

    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.style = 0;
    windowClass.lpfnWndProc = TzWindow::WindowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = wideClassName.c_str();
    windowClass.hIconSm = LoadIconW(nullptr, IDI_APPLICATION);
    // Registering fails when the module already has a class of this name, so a second Create with
    // the same className returns false.
    if (RegisterClassExW(&windowClass) == 0)
    {
        return false;
    }

    const std::wstring wideTitle = TzConvertToWide(title, 932);
    // No sizing border: the client area stays as asked.
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    m_hWnd = CreateWindowExW(0, wideClassName.c_str(), wideTitle.c_str(), style, 0, 0, clientWidth, clientHeight,
        nullptr, nullptr, instance, this);
    if (m_hWnd == nullptr)
    {
        return false;
    }

    // The size given above was the outer size: grow it by the frame so the client is exact.
    RECT windowRect {};
    RECT clientRect {};
    GetWindowRect(m_hWnd, &windowRect);
    GetClientRect(m_hWnd, &clientRect);
    // With a frame 16 wide and 39 high, asking for 1280 x 720 first gives a client area of 1264 x
    // 681; the window then grows to 1296 x 759.
    MoveWindow(m_hWnd, windowRect.left, windowRect.top,
        clientWidth + (windowRect.right - windowRect.left) - (clientRect.right - clientRect.left),
        clientHeight + (windowRect.bottom - windowRect.top) - (clientRect.bottom - clientRect.top), TRUE);

    ShowWindow(m_hWnd, SW_SHOW);
    UpdateWindow(m_hWnd);

    // 1 ms resolution for timeGetTime and Sleep, for the rest of the process.
    timeBeginPeriod(1);
    return true;
}

bool TzWindow::ProcessMessage()
{
    // Wheel messages overwrite each other rather than add up: two of 120 in one pump leave 120.
    m_mouseWheelVal = 0;
    MSG msg {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void TzWindow::Release()
{
    if (m_hWnd != nullptr)
    {
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
}

LRESULT CALLBACK TzWindow::WindowProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = static_cast<TzWindow*>(GetPropW(hWnd, kInstanceProperty));
    if (window == nullptr)
    {
        // Messages sent ahead of WM_CREATE, such as WM_NCCREATE, find no property and take the
        // default handling below.
        if (message == WM_CREATE)
        {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetPropW(hWnd, kInstanceProperty, create->lpCreateParams);
            return 0;
        }
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }

    switch (message)
    {
    case WM_DESTROY:
        // With the property gone, a later message such as WM_NCDESTROY takes the default handling
        // and no longer reaches the object.
        RemovePropW(hWnd, kInstanceProperty);
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        // The game polls its own keys; only Escape is taken from messages.
        if (wParam != VK_ESCAPE)
        {
            return 0;
        }
        [[fallthrough]];
    case WM_CLOSE:
        if (window->m_hWnd != nullptr)
        {
            // DestroyWindow sends WM_DESTROY before it returns, so the handle is cleared only
            // after the quit message is posted.
            DestroyWindow(window->m_hWnd);
            window->m_hWnd = nullptr;
        }
        return 0;
    case WM_MOUSEWHEEL:
        window->m_mouseWheelVal = GET_WHEEL_DELTA_WPARAM(wParam);
        return 0;
    default:
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }
}

std::wstring TzConvertToWide(const std::string& text, UINT codePage)
{
    // The first call only measures. Empty text skips it because the function rejects a length of
    // 0. No terminator is counted, so the two bytes 81 79 in page 932 give a length of 1.
    const int length = text.empty()
        ? 0
        : MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
    {
        return std::wstring();
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), buffer.data(), length);
    return std::wstring(buffer.begin(), buffer.end());
}
