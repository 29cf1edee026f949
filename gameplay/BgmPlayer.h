// The one piece of background music that plays at a time: title or game music, looped.
#pragma once

#include <memory>

class TzSoundEffect;
class TzSoundInstance;

class BgmPlayer {
public:
    // Made on the heap by the first call and never destroyed: the music outlives every scene.
    static BgmPlayer& GetInstance();

    void PlayTitleBgm();
    void PlayGameBgm();

    // The game music has been started since the last title.
    bool m_isGameBgmStarted = false;
    std::shared_ptr<TzSoundEffect> m_bgmEffect;
    // The only holder of the playing voice: replacing it stops the old music.
    std::shared_ptr<TzSoundInstance> m_bgmInstance;

private:
    BgmPlayer() = default;
    BgmPlayer(const BgmPlayer&) = delete;
    BgmPlayer& operator=(const BgmPlayer&) = delete;

    void Play(const char* filename);
};
