// The kit's audio engine over FAudio: one mastering voice on the default device, or silent
// mode when there is no device; the 3D library is set up for the device's speakers.
#include <stdexcept>

#include "audio/AudioInternal.h"

namespace DirectX {
namespace Audio {

namespace {
constexpr float kSpeedOfSound = 343.5f;  // the Windows 3D library's X3DAUDIO_SPEED_OF_SOUND

// The library hands back the callback record it was registered with; EngineCore derives from that
// record, so the cast recovers the core. The flag is atomic because the call may come from another
// thread than the one reading it.
void FAUDIOCALL OnCriticalError(FAudioEngineCallback* callback, uint32_t) {
    static_cast<EngineCore*>(callback)->criticalError = true;
}
}  // namespace

// Tears down from the voices up to the engine. Each step checks for null and clears its pointer,
// so it can run on a half-built core from the constructor and again from the destructor.
void EngineCore::Shutdown() {
    // Detach every instance first: a voice must end before the engine it plays on.
    auto live = std::move(instances);
    // A moved-from set has no promised content, so it is emptied outright. DestroyVoice does not
    // touch the set, and the loop walks the local copy.
    instances.clear();
    for (InstanceCore* instance : live) instance->DestroyVoice();
    if (master != nullptr) {
        FAudioVoice_DestroyVoice(master);
        // HasDevice reads this pointer, so from here on the core counts as having no device.
        master = nullptr;
    }
    if (audio != nullptr) {
        FAudio_UnregisterForCallbacks(audio, this);
        FAudio_StopEngine(audio);
        FAudio_Release(audio);
        audio = nullptr;
    }
}

}  // namespace Audio

AudioEngine::AudioEngine(AUDIO_ENGINE_FLAGS flags, const WAVEFORMATEX* wfx, const wchar_t* deviceId,
                         AUDIO_STREAM_CATEGORY category)
    : m_core(std::make_shared<Audio::EngineCore>()) {
    Audio::EngineCore& core = *m_core;
    core.OnCriticalError = Audio::OnCriticalError;
    core.OnProcessingPassEnd = nullptr;
    core.OnProcessingPassStart = nullptr;

    if (FAudioCreate(&core.audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0 || core.audio == nullptr) {
        core.audio = nullptr;
        throw std::runtime_error("AudioEngine: the audio library could not be created");
    }
    // The library keeps this raw address until Shutdown unregisters it. The core lives on the heap
    // behind m_core, so the address does not move.
    FAudio_RegisterForCallbacks(core.audio, &core);

    // Only the channel count and rate of wfx are used; without it the library's defaults stand in.
    const uint32_t channels = wfx != nullptr ? wfx->nChannels : FAUDIO_DEFAULT_CHANNELS;
    const uint32_t rate = wfx != nullptr ? wfx->nSamplesPerSec : FAUDIO_DEFAULT_SAMPLERATE;
    const uint32_t hr = FAudio_CreateMasteringVoice(core.audio, &core.master, channels, rate, 0, 0, nullptr);
    if (hr != 0 || core.master == nullptr) {
        core.master = nullptr;
        // Needed before both ways out: a constructor that throws gets no destructor call, and in
        // silent mode a null audio pointer turns Suspend and Resume into no-ops.
        core.Shutdown();
        // FAudio reports a missing device as an invalid call: that is silent mode.
        if (hr == FAUDIO_E_INVALID_CALL && !(flags & AudioEngine_ThrowOnNoAudioHW)) return;
        throw std::runtime_error("AudioEngine: no mastering voice");
    }

    // Asks the voice what it really got, since the defaults requested above are not actual numbers
    // of channels or samples. Panning and 3D matrices are sized from this count.
    FAudioVoiceDetails details{};
    FAudioVoice_GetVoiceDetails(core.master, &details);
    core.channels = static_cast<int>(details.InputChannels);
    core.sampleRate = static_cast<int>(details.InputSampleRate);
    FAudioMasteringVoice_GetChannelMask(core.master, &core.channelMask);
    // The 3D setup needs a speaker layout, so an empty mask is replaced by a plain one: mono for
    // one channel, stereo otherwise.
    if (core.channelMask == 0) core.channelMask = core.channels == 1 ? SPEAKER_MONO : SPEAKER_STEREO;
    if (F3DAudioInitialize8(core.channelMask, Audio::kSpeedOfSound, core.x3d) != 0) {
        core.Shutdown();
        throw std::runtime_error("AudioEngine: 3D audio could not be set up");
    }
    if (FAudio_StartEngine(core.audio) != 0) {
        core.Shutdown();
        throw std::runtime_error("AudioEngine: the engine could not be started");
    }
    (void)deviceId;
    (void)category;
}

// Called outright because EngineCore has no destructor that would end the voices or release the
// library.
AudioEngine::~AudioEngine() { m_core->Shutdown(); }

bool AudioEngine::Update() { return m_core->HasDevice() && !m_core->criticalError; }

void AudioEngine::Suspend() {
    if (m_core->audio != nullptr) FAudio_StopEngine(m_core->audio);
}

void AudioEngine::Resume() {
    if (m_core->audio != nullptr) FAudio_StartEngine(m_core->audio);
}

float AudioEngine::GetMasterVolume() const { return m_core->masterVolume; }

void AudioEngine::SetMasterVolume(float volume) {
    // Stored even without a device, so GetMasterVolume returns what was set in silent mode too.
    m_core->masterVolume = volume;
    if (m_core->master != nullptr) FAudioVoice_SetVolume(m_core->master, volume, FAUDIO_COMMIT_NOW);
}

void AudioEngine::SetReverb(AUDIO_ENGINE_REVERB reverb) {
    if (reverb >= Reverb_MAX) throw std::invalid_argument("AudioEngine::SetReverb: unknown preset");
}

bool AudioEngine::IsAudioDevicePresent() const { return m_core->HasDevice(); }
bool AudioEngine::IsCriticalError() const { return m_core->criticalError; }
int AudioEngine::GetOutputChannels() const { return m_core->channels; }
uint32_t AudioEngine::GetChannelMask() const { return m_core->HasDevice() ? m_core->channelMask : 0; }
int AudioEngine::GetOutputSampleRate() const { return m_core->sampleRate; }

}  // namespace DirectX
