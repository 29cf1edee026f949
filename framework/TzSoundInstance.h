// One voice of a TzSoundEffect: played once or looped, stopped, paused, given a volume, and
// for voices made for 3D, placed against the audio manager's listener. Every operation on a
// voice without a sound does nothing.
#pragma once

#include <memory>

#include "audio/AudioKit.h"
#include "math/MathKit.h"

class TzSoundEffect;

class TzSoundInstance : public std::enable_shared_from_this<TzSoundInstance> {
public:
    TzSoundInstance() = default;
    ~TzSoundInstance();
    TzSoundInstance(const TzSoundInstance&) = delete;
    TzSoundInstance& operator=(const TzSoundInstance&) = delete;

    // Restarts from the beginning; addToPlayList keeps the voice alive until it ends.
    void Play(bool loop, bool addToPlayList);
    void Play3D(const DirectX::SimpleMath::Vector3& pos, bool loop, bool addToPlayList);
    void Stop();
    void Pause();
    void SetVolume(float volume);
    void SetPos(const DirectX::SimpleMath::Vector3& pos);
    void SetCurveDistanceScaler(float scaler);
    void Apply3D();
    bool IsPlaying() const;

    std::unique_ptr<DirectX::SoundEffectInstance> m_instance;
    std::shared_ptr<TzSoundEffect> m_source;
    // The kit's sound this voice was made from, which a later Load of m_source replaces there.
    std::shared_ptr<DirectX::SoundEffect> m_sound;
    DirectX::AudioEmitter m_emitter;
    bool m_is3D = false;
};
