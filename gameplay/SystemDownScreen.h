// The game-over overlay: fades a full-screen image in over the frozen run; once it is in, a
// click starts the run again from the last checkpoint and counts one retry.
#pragma once

#include <memory>

class TzTexture;
class TzSoundEffect;
class TzSoundInstance;

class SystemDownScreen {
public:
    // Plays the game-over sound once.
    SystemDownScreen();
    // Cuts the sound off.
    ~SystemDownScreen();
    SystemDownScreen(const SystemDownScreen&) = delete;
    SystemDownScreen& operator=(const SystemDownScreen&) = delete;

    void Update();
    // Inside the 2D pass.
    void Draw();

    float m_alpha = 0.0f;
    TzTexture* m_texScreen = nullptr;
    std::shared_ptr<TzSoundEffect> m_soundEffect;
    std::shared_ptr<TzSoundInstance> m_soundInstance;
};
