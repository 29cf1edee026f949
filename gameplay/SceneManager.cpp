// Scene switching: a request is taken at the next Update, so the old scene finishes its frame.
#include "SceneManager.h"

#include "Scene.h"

SceneManager::~SceneManager()
{
    Release();
}

void SceneManager::ChangeScene(Scene* scene)
{
    // A request replaced before the switch would otherwise be lost with nobody to delete it.
    if (m_nextScene != nullptr && m_nextScene != m_currentScene && m_nextScene != scene)
    {
        delete m_nextScene;
    }
    m_nextScene = scene;
}

void SceneManager::Update()
{
    if (m_nextScene != m_currentScene)
    {
        delete m_currentScene;
        m_currentScene = m_nextScene;
    }
    if (m_currentScene != nullptr)
    {
        m_currentScene->Frame();
    }
}

void SceneManager::Release()
{
    // The running scene first, then a requested one that never ran.
    Scene* const pending = m_nextScene != m_currentScene ? m_nextScene : nullptr;
    delete m_currentScene;
    delete pending;
    m_currentScene = nullptr;
    m_nextScene = nullptr;
}
