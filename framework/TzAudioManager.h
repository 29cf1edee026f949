// The sound singleton: the kit's audio engine, the one 3D listener every placed sound is
// heard from, and the play list that keeps playing sounds alive until they end.
#pragma once

#include <map>
#include <memory>

#include "audio/AudioKit.h"

class TzSoundInstance;

class TzAudioManager {
public:
    static TzAudioManager& GetInstance();

    // False only when the engine cannot be made; without an output device it runs silent.
    bool Init();
    // Once a frame: the engine's work, then every listed sound that is not playing leaves the list.
    void Update();
    void Release();
    // Lists the instance under its address (replacing an earlier entry); an empty pointer adds nothing.
    void AddPlayList(const std::shared_ptr<TzSoundInstance>& instance);

    std::unique_ptr<DirectX::AudioEngine> m_engine;
    DirectX::AudioListener m_listener;
    std::map<TzSoundInstance*, std::shared_ptr<TzSoundInstance>> m_playList;

private:
    TzAudioManager() = default;
    ~TzAudioManager();
    TzAudioManager(const TzAudioManager&) = delete;
    TzAudioManager& operator=(const TzAudioManager&) = delete;
};
