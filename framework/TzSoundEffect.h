// One loaded WAV file, shared by every voice made from it.
#pragma once

#include <memory>
#include <string>

#include "audio/AudioKit.h"

class TzSoundInstance;

class TzSoundEffect : public std::enable_shared_from_this<TzSoundEffect> {
public:
    TzSoundEffect() = default;
    ~TzSoundEffect();
    TzSoundEffect(const TzSoundEffect&) = delete;
    TzSoundEffect& operator=(const TzSoundEffect&) = delete;

    // filename in code page 932. False (and the effect as it was) when there is no engine or
    // the file is missing or not a WAV file the kit reads.
    bool Load(const std::string& filename);
    // An empty pointer when there is no engine or nothing loaded.
    std::shared_ptr<TzSoundInstance> CreateInstance(bool is3D);

    // Shared with the voices made from it, so loading another file leaves their sound in place.
    std::shared_ptr<DirectX::SoundEffect> m_effect;
    std::string m_filename;
};
