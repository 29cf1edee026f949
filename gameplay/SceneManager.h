// Owns the running scene and switches to a requested one at the start of the next frame.
#pragma once

class Scene;

class SceneManager
{
public:
    Scene* m_currentScene = nullptr;
    // Owned from the request on.
    Scene* m_nextScene = nullptr;

    SceneManager() = default;
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Takes a scene the caller has just created; the running scene finishes its frame first.
    void ChangeScene(Scene* scene);
    // Switches if a scene was requested (the old one is destroyed), then runs the current frame.
    void Update();
    // Destroys the current scene and a requested one that never ran.
    void Release();
};
