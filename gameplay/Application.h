// The top of the program: owns the game window, brings the framework up, runs the frame loop
// capped at m_fpsLimit frames per second until the window goes away, and brings it all down.
#pragma once

#include "TzWindow.h"

class Scene;

class Application
{
public:
    TzWindow m_window;
    // Frames per second over the last sample of at least 500 ms; nothing reads it.
    int m_measuredFps = 0;
    int m_fpsLimit = 60;
    // Ends the loop when set; the game itself ends through the window.
    bool m_quitRequested = false;

    static Application& GetInstance();

    // Creates the window and starts the framework; on failure a message box has been shown.
    bool Init(int width, int height);
    // Init, the frame loop with the title scene first, then shut-down.
    void Execute();

    // The frame loop alone: makeFirstScene (may be null: no scene) is handed to the scene
    // manager, the clock seeds rand, and passes run until the window is gone or a quit is asked.
    void RunFrameLoop(Scene* (*makeFirstScene)());
    // Releases the scenes, the framework and the window, in that order.
    void Shutdown();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application() = default;
    ~Application();
};
