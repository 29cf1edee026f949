// Start-up, the capped frame loop and shut-down.
#include "Application.h"

#include "GameManager.h"
#include "Scene.h"
#include "TitleScene.h"
#include "TzAudioManager.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"

#include <string>

namespace {

// Texts in code page 932, as the platform's ANSI calls read them.
const char kTitle[] = "Quellmark\x81\x79Ver.1.02\x81\x7A";                                      // Quellmark【Ver.1.02】
const char kWindowFailed[] = "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73";  // ウィンドウ作成に失敗
const char kErrorCaption[] = "\x83\x47\x83\x89\x81\x5B";                                         // エラー
const char kDirect3DFailedCaption[] = "Direct3D\x8F\x89\x8A\xFA\x89\xBB\x8E\xB8\x94\x73";                  // Direct3D初期化失敗
const char kSoundFailedCaption[] = "\x83\x54\x83\x45\x83\x93\x83\x68\x8F\x89\x8A\xFA\x89\xBB\x8E\xB8\x94\x73";  // サウンド初期化失敗

}  // namespace

Application& Application::GetInstance()
{
    static Application instance;
    return instance;
}

Application::~Application()
{
    m_window.Release();
}

bool Application::Init(int width, int height)
{
    if (!m_window.Create(width, height, kTitle, "Window"))
    {
        MessageBoxA(nullptr, kWindowFailed, kErrorCaption, MB_OK);
        return false;
    }
    std::string errMsg;
    if (!TzDirect3D::GetInstance().Init(m_window.m_hWnd, width, height, false, errMsg))
    {
        MessageBoxA(m_window.m_hWnd, errMsg.c_str(), kDirect3DFailedCaption, MB_ICONERROR);
        return false;
    }
    TzShaderManager::GetInstance().Init();
    // Fails only when no engine can be made at all; without a device the game runs silent.
    if (!TzAudioManager::GetInstance().Init())
    {
        MessageBoxA(m_window.m_hWnd, errMsg.c_str(), kSoundFailedCaption, MB_ICONERROR);
        return false;
    }
    return true;
}

void Application::Execute()
{
    TitleScene::DecodeAhead();
    if (!Init(1280, 720))
    {
        // Whatever was made is cleaned up by the singletons' exit-time destruction.
        return;
    }
    RunFrameLoop([]() -> Scene* { return new TitleScene(); });
    Shutdown();
}

void Application::RunFrameLoop(Scene* (*makeFirstScene)())
{
    DWORD lastSample = timeGetTime();
    DWORD frames = 0;
    if (makeFirstScene != nullptr)
    {
        // The first scene is built before the game-wide state is asked for: its constructor
        // is what creates that state, so the singletons are made (and destroyed) in order.
        Scene* first = makeFirstScene();
        GameManager::GetInstance().m_sceneManager.ChangeScene(first);
    }
    // The only seeding of rand: every random choice of the game draws from it.
    srand(timeGetTime());
    DWORD frameStart = timeGetTime();

    while (!m_quitRequested)
    {
        m_window.ProcessMessage();
        if (m_window.m_hWnd == nullptr)
        {
            break;
        }

        TzAudioManager::GetInstance().Update();
        GameManager::GetInstance().m_sceneManager.Update();
        // No wait for vertical sync: the sleep below paces the loop.
        TzDirect3D::GetInstance().m_pGISwapChain->Present(0, 0);

        // Sleep away what is left of the budget; all differences are unsigned, so the clock may wrap.
        const DWORD now = timeGetTime();
        const DWORD budget = static_cast<DWORD>(1000 / m_fpsLimit);
        const DWORD elapsed = now - frameStart;
        if (elapsed < budget)
        {
            Sleep(budget - elapsed);
        }

        ++frames;
        const DWORD sampleSpan = frameStart - lastSample;
        if (sampleSpan >= 500)
        {
            m_measuredFps = static_cast<int>(frames * 1000u / sampleSpan);
            lastSample = frameStart;
            frames = 0;
        }
        frameStart = timeGetTime();
    }
}

void Application::Shutdown()
{
    GameManager::GetInstance().m_sceneManager.Release();
    TzShaderManager::GetInstance().Release();
    TzDirect3D::GetInstance().Release();
    TzAudioManager::GetInstance().Release();
    m_window.Release();
}
