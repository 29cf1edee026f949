// The tool kit's audio classes (engine, sound effects, their instances, the 3D listener and
// emitter) over FAudio and F3DAudio. Same names and defaults as the Windows kit.
//
// Where we differ from Windows, or chose where Windows leaves it open:
// - No output device: the engine is still made, in silent mode (IsAudioDevicePresent false,
//   Update false); effects load, instances play and report STOPPED, nothing is heard.
// - Destroying the engine detaches every effect and instance made from it: their voices end
//   and they no longer refer to the engine, so they may be destroyed later.
// - The wave data is shared by an effect and its instances, so an effect destroyed under a
//   live instance does not pull the data from under that voice.
// - WAV files: PCM 8 and 16 bit and 32-bit IEEE float, mono or stereo, plain or extensible
//   format chunk. Anything else, or a malformed file, throws std::runtime_error.
// - Environmental reverb is not provided: the reverb presets are accepted and change nothing.
// - Apply3D with an emitter whose channel count differs from the sound's places the sound
//   as one point (its channels mixed down), instead of refusing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "math/MathKit.h"

// The wave format as a RIFF "fmt " chunk holds it.
struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

constexpr uint16_t WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The 3D audio records, left-handed like the Windows 3D audio library.
typedef DirectX::XMFLOAT3 X3DAUDIO_VECTOR;

constexpr float X3DAUDIO_PI = 3.141592654f;
constexpr float X3DAUDIO_2PI = 6.283185307f;
constexpr int XAUDIO2_MAX_AUDIO_CHANNELS = 64;

struct X3DAUDIO_DISTANCE_CURVE_POINT {
    float Distance;    // normalised, 0..1
    float DSPSetting;
};

struct X3DAUDIO_DISTANCE_CURVE {
    X3DAUDIO_DISTANCE_CURVE_POINT* pPoints;
    uint32_t PointCount;
};

struct X3DAUDIO_CONE {
    float InnerAngle;
    float OuterAngle;
    float InnerVolume;
    float OuterVolume;
    float InnerLPF;
    float OuterLPF;
    float InnerReverb;
    float OuterReverb;
};

struct X3DAUDIO_LISTENER {
    X3DAUDIO_VECTOR OrientFront;
    X3DAUDIO_VECTOR OrientTop;
    X3DAUDIO_VECTOR Position;
    X3DAUDIO_VECTOR Velocity;
    X3DAUDIO_CONE* pCone;
};

struct X3DAUDIO_EMITTER {
    X3DAUDIO_CONE* pCone;
    X3DAUDIO_VECTOR OrientFront;
    X3DAUDIO_VECTOR OrientTop;
    X3DAUDIO_VECTOR Position;
    X3DAUDIO_VECTOR Velocity;
    float InnerRadius;
    float InnerRadiusAngle;
    uint32_t ChannelCount;
    float ChannelRadius;
    float* pChannelAzimuths;
    X3DAUDIO_DISTANCE_CURVE* pVolumeCurve;
    X3DAUDIO_DISTANCE_CURVE* pLFECurve;
    X3DAUDIO_DISTANCE_CURVE* pLPFDirectCurve;
    X3DAUDIO_DISTANCE_CURVE* pLPFReverbCurve;
    X3DAUDIO_DISTANCE_CURVE* pReverbCurve;
    float CurveDistanceScaler;
    float DopplerScaler;
};

namespace DirectX {

enum AUDIO_ENGINE_FLAGS : uint32_t {
    AudioEngine_Default = 0x0,
    AudioEngine_EnvironmentalReverb = 0x1,
    AudioEngine_ReverbUseFilters = 0x2,
    AudioEngine_UseMasteringLimiter = 0x4,
    AudioEngine_Debug = 0x10000,
    AudioEngine_ThrowOnNoAudioHW = 0x20000,
    AudioEngine_DisableVoiceReuse = 0x40000,
};
inline AUDIO_ENGINE_FLAGS operator|(AUDIO_ENGINE_FLAGS a, AUDIO_ENGINE_FLAGS b) {
    return static_cast<AUDIO_ENGINE_FLAGS>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

enum SOUND_EFFECT_INSTANCE_FLAGS : uint32_t {
    SoundEffectInstance_Default = 0x0,
    SoundEffectInstance_Use3D = 0x1,
    SoundEffectInstance_ReverbUseFilters = 0x2,
    SoundEffectInstance_NoSetPitch = 0x4,
    SoundEffectInstance_UseRedirectLFE = 0x10000,
};
inline SOUND_EFFECT_INSTANCE_FLAGS operator|(SOUND_EFFECT_INSTANCE_FLAGS a, SOUND_EFFECT_INSTANCE_FLAGS b) {
    return static_cast<SOUND_EFFECT_INSTANCE_FLAGS>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

enum AUDIO_ENGINE_REVERB : unsigned int {
    Reverb_Off,
    Reverb_Default,
    Reverb_Generic,
    Reverb_Forest,
    Reverb_PaddedCell,
    Reverb_Room,
    Reverb_Bathroom,
    Reverb_LivingRoom,
    Reverb_StoneRoom,
    Reverb_Auditorium,
    Reverb_ConcertHall,
    Reverb_Cave,
    Reverb_Arena,
    Reverb_Hangar,
    Reverb_CarpetedHallway,
    Reverb_Hallway,
    Reverb_StoneCorridor,
    Reverb_Alley,
    Reverb_City,
    Reverb_Mountains,
    Reverb_Quarry,
    Reverb_Plain,
    Reverb_ParkingLot,
    Reverb_SewerPipe,
    Reverb_Underwater,
    Reverb_SmallRoom,
    Reverb_MediumRoom,
    Reverb_LargeRoom,
    Reverb_MediumHall,
    Reverb_LargeHall,
    Reverb_Plate,
    Reverb_MAX
};

enum AUDIO_STREAM_CATEGORY : unsigned int {
    AudioCategory_Other = 0,
    AudioCategory_ForegroundOnlyMedia,
    AudioCategory_BackgroundCapableMedia,
    AudioCategory_Communications,
    AudioCategory_Alerts,
    AudioCategory_SoundEffects,
    AudioCategory_GameEffects,
    AudioCategory_GameMedia,
    AudioCategory_GameChat,
    AudioCategory_Speech,
    AudioCategory_Movie,
    AudioCategory_Media,
};

enum SoundState { STOPPED = 0, PLAYING, PAUSED };

class SoundEffect;
class SoundEffectInstance;
struct AudioListener;
struct AudioEmitter;

namespace Audio {
struct EngineCore;
}

class AudioEngine {
public:
    // Throws std::runtime_error when the engine cannot be made. No output device is not such a
    // failure unless AudioEngine_ThrowOnNoAudioHW is given: the engine then runs silent.
    // deviceId names the output device; only the default device (null) is offered.
    explicit AudioEngine(AUDIO_ENGINE_FLAGS flags = AudioEngine_Default, const WAVEFORMATEX* wfx = nullptr,
                         const wchar_t* deviceId = nullptr,
                         AUDIO_STREAM_CATEGORY category = AudioCategory_GameEffects);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Per-frame work. False in silent mode or after a critical error.
    bool Update();

    void Suspend();
    void Resume();
    float GetMasterVolume() const;
    void SetMasterVolume(float volume);
    void SetReverb(AUDIO_ENGINE_REVERB reverb);

    bool IsAudioDevicePresent() const;
    bool IsCriticalError() const;
    int GetOutputChannels() const;    // 0 in silent mode
    uint32_t GetChannelMask() const;  // speaker mask; 0 in silent mode
    int GetOutputSampleRate() const;  // 0 in silent mode

    // The shared engine state the effects and instances hold on to.
    const std::shared_ptr<Audio::EngineCore>& GetCore() const { return m_core; }

private:
    std::shared_ptr<Audio::EngineCore> m_core;
};

namespace Audio {
struct WaveData;
struct InstanceCore;
}

class SoundEffect {
public:
    // Reads a WAV file. Throws std::runtime_error when the file is missing or malformed, or is
    // not a format listed at the top of this header; std::invalid_argument for a null engine.
    SoundEffect(AudioEngine* engine, const wchar_t* waveFileName);
    // The same from a wave file already in memory.
    SoundEffect(AudioEngine* engine, const uint8_t* wavFile, size_t size);
    ~SoundEffect();
    SoundEffect(const SoundEffect&) = delete;
    SoundEffect& operator=(const SoundEffect&) = delete;

    std::unique_ptr<SoundEffectInstance> CreateInstance(SOUND_EFFECT_INSTANCE_FLAGS flags = SoundEffectInstance_Default);

    bool IsInUse() const;                // an instance made from this effect is playing
    size_t GetSampleSizeInBytes() const;
    size_t GetSampleDuration() const;    // frames
    size_t GetSampleDurationMS() const;
    const WAVEFORMATEX* GetFormat() const;

private:
    std::weak_ptr<Audio::EngineCore> m_engine;
    std::shared_ptr<const Audio::WaveData> m_wave;
};

class SoundEffectInstance {
public:
    ~SoundEffectInstance();
    SoundEffectInstance(const SoundEffectInstance&) = delete;
    SoundEffectInstance& operator=(const SoundEffectInstance&) = delete;

    // From STOPPED starts at the beginning; resumes a paused instance; a playing one goes on.
    void Play(bool loop = false);
    void Stop(bool immediate = true);
    void Pause();
    void Resume();

    void SetVolume(float volume);
    void SetPitch(float pitch);  // -1..1 octaves
    void SetPan(float pan);      // -1 left .. 1 right, for sounds not placed in 3D

    // Places the voice: output matrix, Doppler and, for instances made with
    // SoundEffectInstance_ReverbUseFilters, the direct low-pass filter. rhcoords converts
    // right-handed positions; false takes them as given (left-handed). Throws
    // std::runtime_error for an instance made without SoundEffectInstance_Use3D. Called
    // before Play, the voice starts where it was placed.
    void Apply3D(const X3DAUDIO_LISTENER& listener, const X3DAUDIO_EMITTER& emitter, bool rhcoords = true);

    bool IsLooped() const;
    // A one-shot that has drained reads STOPPED.
    SoundState GetState();
    int GetChannelCount() const;

private:
    friend class SoundEffect;
    explicit SoundEffectInstance(std::shared_ptr<Audio::InstanceCore> core);
    std::shared_ptr<Audio::InstanceCore> m_core;
};

struct AudioListener : public X3DAUDIO_LISTENER {
    X3DAUDIO_CONE ListenerCone;

    AudioListener();
    AudioListener(const AudioListener& other);
    AudioListener& operator=(const AudioListener& other);

    void SetPosition(const XMFLOAT3& pos) { Position = pos; }
    void SetVelocity(const XMFLOAT3& vel) { Velocity = vel; }
    // Normalises both directions.
    void SetOrientation(const XMFLOAT3& forward, const XMFLOAT3& up);
    // Moves to newPos, taking velocity and facing from the step over dt seconds.
    void Update(const XMFLOAT3& newPos, const XMFLOAT3& upDir, float dt);
    void SetOmnidirectional() { pCone = nullptr; }
    void SetCone(const X3DAUDIO_CONE& cone);
    bool IsValid() const;
};

struct AudioEmitter : public X3DAUDIO_EMITTER {
    X3DAUDIO_CONE EmitterCone;
    float EmitterAzimuths[XAUDIO2_MAX_AUDIO_CHANNELS];

    // Front (0, 0, -1), top (0, 1, 0), at rest at the origin, one channel of radius 1 with its
    // azimuths in EmitterAzimuths, inner radius 0 and angle pi / 4, the library's default
    // curves, scalers 1, no cone.
    AudioEmitter();
    AudioEmitter(const AudioEmitter& other);
    AudioEmitter& operator=(const AudioEmitter& other);

    void SetPosition(const XMFLOAT3& pos) { Position = pos; }
    void SetVelocity(const XMFLOAT3& vel) { Velocity = vel; }
    void SetOrientation(const XMFLOAT3& forward, const XMFLOAT3& up);
    void Update(const XMFLOAT3& newPos, const XMFLOAT3& upDir, float dt);
    void SetOmnidirectional() { pCone = nullptr; }
    void SetCone(const X3DAUDIO_CONE& cone);
    // The library's inverse-square fall-off (the default).
    void EnableDefaultCurves();
    // Linear fall-off to silence at CurveDistanceScaler.
    void EnableLinearCurves();
    bool IsValid() const;
};

}  // namespace DirectX
