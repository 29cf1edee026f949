// State shared between the audio kit's engine, effects and instances (not for callers).
// The engine owns its core; effects and instances hold it weakly, so once the engine is gone
// they find nothing to touch.
#pragma once

#include <F3DAudio.h>
#include <FAudio.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>

#include "audio/AudioKit.h"
#include "audio/WavReader.h"

namespace DirectX::Audio {

struct InstanceCore;

struct EngineCore : FAudioEngineCallback {
    FAudio* audio = nullptr;
    FAudioMasteringVoice* master = nullptr;
    F3DAUDIO_HANDLE x3d{};
    uint32_t channelMask = 0;
    int channels = 0;
    int sampleRate = 0;
    float masterVolume = 1.0f;
    std::atomic<bool> criticalError{false};
    // Instances with a voice; their voices end when the engine does.
    std::set<InstanceCore*> instances;

    bool HasDevice() const { return master != nullptr; }
    void Shutdown();
};

struct InstanceCore {
    std::weak_ptr<EngineCore> engine;
    std::shared_ptr<const WaveData> wave;
    SOUND_EFFECT_INSTANCE_FLAGS flags = SoundEffectInstance_Default;
    FAudioSourceVoice* voice = nullptr;
    SoundState state = STOPPED;
    bool looped = false;
    float volume = 1.0f;
    float pitchRatio = 1.0f;
    float doppler = 1.0f;
    float pan = 0.0f;

    ~InstanceCore();
    // Makes the voice on first use; false when there is nothing to play on.
    bool EnsureVoice();
    void DestroyVoice();
    void ApplyFrequency();
    void ApplyPan();
};

// Wide path to UTF-8 for the C library (wchar_t holds UTF-32 here; UTF-16 pairs are joined).
std::string WideToUtf8(const wchar_t* text);

}  // namespace DirectX::Audio
