// The kit's sound-effect instance: one FAudio source voice, made on first play, with its
// volume, pitch, pan and 3D placement through F3DAudio.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "audio/AudioInternal.h"

namespace DirectX {
namespace Audio {

// The engine's set holds bare pointers, so an instance must leave it before it dies, or Shutdown
// and IsInUse would follow a dead one. Had the engine gone first, Shutdown would already have
// cleared the voice.
InstanceCore::~InstanceCore() {
    if (voice != nullptr) {
        if (const std::shared_ptr<EngineCore> e = engine.lock()) e->instances.erase(this);
        DestroyVoice();
    }
}

// On success the voice exists, is listed with the engine and carries the settings stored so far.
// On failure nothing has changed, so a later call can try again.
bool InstanceCore::EnsureVoice() {
    if (voice != nullptr) return true;
    const std::shared_ptr<EngineCore> e = engine.lock();
    if (!e || !e->HasDevice()) return false;

    const WAVEFORMATEX& w = wave->format;
    FAudioWaveFormatEx format{w.wFormatTag, w.nChannels, w.nSamplesPerSec, w.nAvgBytesPerSec,
                              w.nBlockAlign, w.wBitsPerSample, 0};
    // The filter has to be enabled when the voice is made, on the voice and on its send to the
    // master; Apply3D later sets the filter of that send.
    const bool filtered = (flags & SoundEffectInstance_ReverbUseFilters) != 0;
    FAudioSendDescriptor send{filtered ? uint32_t(FAUDIO_SEND_USEFILTER) : 0u, e->master};
    FAudioVoiceSends sends{1, &send};
    uint32_t voiceFlags = filtered ? FAUDIO_VOICE_USEFILTER : 0;
    float maxRatio = FAUDIO_DEFAULT_FREQ_RATIO;
    if (flags & SoundEffectInstance_NoSetPitch) {
        // Such a voice is fixed at its own rate, which is why ApplyFrequency leaves it alone.
        voiceFlags |= FAUDIO_VOICE_NOPITCH;
        maxRatio = 1.0f;
    }
    if (FAudio_CreateSourceVoice(e->audio, &voice, &format, voiceFlags, maxRatio, nullptr, &sends, nullptr) != 0) {
        voice = nullptr;
        return false;
    }
    e->instances.insert(this);
    // Volume, pitch and pan may have been set before there was a voice; the stored values take
    // effect here, before the first sample is heard.
    FAudioVoice_SetVolume(voice, volume, FAUDIO_COMMIT_NOW);
    ApplyFrequency();
    ApplyPan();
    return true;
}

// Does not remove the instance from the engine's set. Both callers see to that first: the
// destructor erases it, and Shutdown empties the set.
void InstanceCore::DestroyVoice() {
    if (voice != nullptr) {
        FAudioVoice_DestroyVoice(voice);
        voice = nullptr;
    }
    state = STOPPED;
}

void InstanceCore::ApplyFrequency() {
    if (voice == nullptr || (flags & SoundEffectInstance_NoSetPitch)) return;
    // Pitch and Doppler are kept apart and multiplied here, so changing one does not lose the
    // other: a pitch ratio of 2 with Doppler 0.9 plays at 1.8.
    FAudioSourceVoice_SetFrequencyRatio(voice, pitchRatio * doppler, FAUDIO_COMMIT_NOW);
}

void InstanceCore::ApplyPan() {
    if (voice == nullptr || pan == 0.0f || (flags & SoundEffectInstance_Use3D)) return;
    const std::shared_ptr<EngineCore> e = engine.lock();
    // With a single output channel there is no left and right to balance.
    if (!e || e->channels < 2) return;
    const int src = wave->format.nChannels;
    const int dst = e->channels;
    // Only the side away from the pan is turned down: pan 0.5 gives left 0.5 and right 1, pan
    // -0.25 gives left 1 and right 0.75.
    const float left = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float right = pan < 0.0f ? 1.0f + pan : 1.0f;
    // One row for each output, one column for each source channel. Outputs beyond the front pair
    // stay at zero.
    std::vector<float> matrix(static_cast<size_t>(src) * dst, 0.0f);
    // Destination 0 is front left, 1 front right; a mono source feeds both.
    if (src == 1) {
        matrix[0] = left;
        matrix[1] = right;
    } else {
        matrix[0] = left;
        // Row 1, column 1: for a stereo source that is index 3, so right feeds right and nothing
        // crosses over.
        matrix[src + 1] = right;
    }
    FAudioVoice_SetOutputMatrix(voice, e->master, src, dst, matrix.data(), FAUDIO_COMMIT_NOW);
}

}  // namespace Audio

namespace {

// Negating z turns a right-handed vector into a left-handed one: (1, 2, -5) becomes (1, 2, 5).
F3DAUDIO_VECTOR ToF3D(const X3DAUDIO_VECTOR& v, bool flipZ) { return {v.x, v.y, flipZ ? -v.z : v.z}; }

F3DAUDIO_CONE ToF3D(const X3DAUDIO_CONE& c) {
    return {c.InnerAngle, c.OuterAngle, c.InnerVolume, c.OuterVolume, c.InnerLPF, c.OuterLPF, c.InnerReverb, c.OuterReverb};
}

// Where a listener or an emitter stands, faces and moves, and its cone (copied into cone).
template <class To, class From>
void CopyPlacement(To& to, const From& from, F3DAUDIO_CONE& cone, bool flipZ) {
    // Directions and velocity are flipped along with the position; flipping only some of them
    // would swap left and right or reverse the Doppler shift.
    to.OrientFront = ToF3D(from.OrientFront, flipZ);
    to.OrientTop = ToF3D(from.OrientTop, flipZ);
    to.Position = ToF3D(from.Position, flipZ);
    to.Velocity = ToF3D(from.Velocity, flipZ);
    // Without a cone, to.pCone stays as the caller initialised it, which is null in Apply3D. With
    // one, it points at the caller's cone record, which must outlive the calculation.
    if (from.pCone != nullptr) {
        cone = ToF3D(*from.pCone);
        to.pCone = &cone;
    }
}

// A curve the library can read, copied out of the caller's.
struct CurveCopy {
    std::vector<F3DAUDIO_DISTANCE_CURVE_POINT> points;
    F3DAUDIO_DISTANCE_CURVE curve{};

    // The returned pointer leads into this object, so the copy must stay alive and in place until
    // the calculation is done. A missing or empty curve gives null, which selects the library's
    // default.
    F3DAUDIO_DISTANCE_CURVE* From(const X3DAUDIO_DISTANCE_CURVE* source) {
        if (source == nullptr || source->pPoints == nullptr || source->PointCount == 0) return nullptr;
        points.resize(source->PointCount);
        for (uint32_t i = 0; i < source->PointCount; ++i) points[i] = {source->pPoints[i].Distance, source->pPoints[i].DSPSetting};
        curve = {points.data(), source->PointCount};
        return &curve;
    }
};

}  // namespace

SoundEffectInstance::SoundEffectInstance(std::shared_ptr<Audio::InstanceCore> core) : m_core(std::move(core)) {}

SoundEffectInstance::~SoundEffectInstance() = default;

void SoundEffectInstance::Play(bool loop) {
    Audio::InstanceCore& c = *m_core;
    // GetState rather than the stored state: it turns a drained one-shot to STOPPED, so that
    // playing it again starts it afresh.
    if (GetState() == PLAYING) return;
    // A paused sound carries on with the looping it was started with; the loop argument is
    // ignored.
    if (c.state == PAUSED) {
        Resume();
        return;
    }
    // Without a device or an engine the state simply stays STOPPED.
    if (!c.EnsureVoice()) return;
    FAudioSourceVoice_Stop(c.voice, 0, FAUDIO_COMMIT_NOW);
    // Whatever is still queued is dropped, so that the new buffer starts at once and from its
    // beginning.
    FAudioSourceVoice_FlushSourceBuffers(c.voice);
    FAudioBuffer buffer{};
    buffer.Flags = FAUDIO_END_OF_STREAM;
    buffer.AudioBytes = static_cast<uint32_t>(c.wave->samples.size());
    // The voice reads these samples in place. The core's share of the wave keeps them alive, and
    // the core's destructor ends the voice before that share is released.
    buffer.pAudioData = c.wave->samples.data();
    buffer.LoopCount = loop ? FAUDIO_LOOP_INFINITE : 0;
    if (FAudioSourceVoice_SubmitSourceBuffer(c.voice, &buffer, nullptr) != 0) return;
    if (FAudioSourceVoice_Start(c.voice, 0, FAUDIO_COMMIT_NOW) != 0) return;
    c.looped = loop;
    // Set only after submit and start have both succeeded, so a failure does not report a sound
    // that is not running.
    c.state = PLAYING;
}

void SoundEffectInstance::Stop(bool immediate) {
    Audio::InstanceCore& c = *m_core;
    if (c.voice == nullptr) {
        c.state = STOPPED;
        return;
    }
    if (!immediate && c.looped && c.state == PLAYING) {
        // Let the current pass of the loop finish.
        FAudioSourceVoice_ExitLoop(c.voice, FAUDIO_COMMIT_NOW);
        // With the flag cleared, GetState watches the queue again: it reads PLAYING until the last
        // pass has drained, then STOPPED.
        c.looped = false;
        return;
    }
    // Reached by each immediate stop, and by a gentle one when no loop is playing; the latter lets
    // effect tails ring out.
    FAudioSourceVoice_Stop(c.voice, immediate ? 0 : FAUDIO_PLAY_TAILS, FAUDIO_COMMIT_NOW);
    FAudioSourceVoice_FlushSourceBuffers(c.voice);
    c.state = STOPPED;
}

void SoundEffectInstance::Pause() {
    Audio::InstanceCore& c = *m_core;
    // Also keeps a one-shot that has already drained from being marked PAUSED. PLAYING implies a
    // voice, so c.voice needs no check of its own.
    if (GetState() != PLAYING) return;
    // The buffer stays queued, so Resume goes on from the same place.
    FAudioSourceVoice_Stop(c.voice, 0, FAUDIO_COMMIT_NOW);
    c.state = PAUSED;
}

void SoundEffectInstance::Resume() {
    Audio::InstanceCore& c = *m_core;
    if (c.voice == nullptr || c.state != PAUSED) return;
    if (FAudioSourceVoice_Start(c.voice, 0, FAUDIO_COMMIT_NOW) == 0) c.state = PLAYING;
}

void SoundEffectInstance::SetVolume(float volume) {
    Audio::InstanceCore& c = *m_core;
    // Negative volumes are allowed down to the same limit and invert the signal. The negated test
    // makes NaN throw too.
    if (!(std::fabs(volume) <= FAUDIO_MAX_VOLUME_LEVEL)) throw std::out_of_range("SoundEffectInstance::SetVolume");
    c.volume = volume;
    if (c.voice != nullptr) FAudioVoice_SetVolume(c.voice, volume, FAUDIO_COMMIT_NOW);
}

void SoundEffectInstance::SetPitch(float pitch) {
    Audio::InstanceCore& c = *m_core;
    // The range is checked before the flag, so a bad value throws even for an instance whose pitch
    // is fixed.
    if (!(pitch >= -1.0f && pitch <= 1.0f)) throw std::out_of_range("SoundEffectInstance::SetPitch");
    if (c.flags & SoundEffectInstance_NoSetPitch) return;
    // Octaves to ratio: 1 gives 2, 0 gives 1 and -1 gives 0.5.
    c.pitchRatio = std::exp2(pitch);
    c.ApplyFrequency();
}

void SoundEffectInstance::SetPan(float pan) {
    Audio::InstanceCore& c = *m_core;
    if (!(pan >= -1.0f && pan <= 1.0f)) throw std::out_of_range("SoundEffectInstance::SetPan");
    c.pan = pan;
    c.ApplyPan();
}

// Copies both records into the library's form, lets it compute levels, Doppler and filter, and
// applies them to the voice only once the results have been checked. The copies are locals because
// the library's records point into them.
void SoundEffectInstance::Apply3D(const X3DAUDIO_LISTENER& listener, const X3DAUDIO_EMITTER& emitter, bool rhcoords) {
    Audio::InstanceCore& c = *m_core;
    if (!(c.flags & SoundEffectInstance_Use3D)) throw std::runtime_error("Apply3D: instance was not created for 3D");
    const std::shared_ptr<Audio::EngineCore> e = c.engine.lock();
    // Placing a voice that has not played yet makes it, so that it starts where it was put.
    if (!e || !c.EnsureVoice()) return;

    F3DAUDIO_CONE listenerCone{};
    F3DAUDIO_LISTENER l{};
    CopyPlacement(l, listener, listenerCone, rhcoords);

    const uint32_t sourceChannels = c.wave->format.nChannels;
    // A point source unless the emitter describes each of the sound's channels.
    const bool perChannel = emitter.ChannelCount == sourceChannels && sourceChannels > 1 && emitter.pChannelAzimuths != nullptr;
    // A point source sits in the middle, so its one azimuth is zero.
    float pointAzimuth[1] = {0.0f};
    F3DAUDIO_CONE emitterCone{};
    CurveCopy volume, lfe, lpfDirect, lpfReverb, reverb;
    F3DAUDIO_EMITTER m{};
    CopyPlacement(m, emitter, emitterCone, rhcoords);
    m.InnerRadius = emitter.InnerRadius;
    m.InnerRadiusAngle = emitter.InnerRadiusAngle;
    m.ChannelCount = perChannel ? sourceChannels : 1;
    m.ChannelRadius = emitter.ChannelRadius;
    m.pChannelAzimuths = perChannel ? emitter.pChannelAzimuths : pointAzimuth;
    m.pVolumeCurve = volume.From(emitter.pVolumeCurve);
    m.pLFECurve = lfe.From(emitter.pLFECurve);
    m.pLPFDirectCurve = lpfDirect.From(emitter.pLPFDirectCurve);
    m.pLPFReverbCurve = lpfReverb.From(emitter.pLPFReverbCurve);
    m.pReverbCurve = reverb.From(emitter.pReverbCurve);
    m.CurveDistanceScaler = emitter.CurveDistanceScaler;
    m.DopplerScaler = emitter.DopplerScaler;

    const uint32_t dst = static_cast<uint32_t>(e->channels);
    // One row for each output and one column for each emitter channel, the layout SetOutputMatrix
    // takes.
    std::vector<float> computed(static_cast<size_t>(m.ChannelCount) * dst, 0.0f);
    F3DAUDIO_DSP_SETTINGS dsp{};
    dsp.pMatrixCoefficients = computed.data();
    dsp.SrcChannelCount = m.ChannelCount;
    dsp.DstChannelCount = dst;
    uint32_t calc = F3DAUDIO_CALCULATE_MATRIX | F3DAUDIO_CALCULATE_DOPPLER | F3DAUDIO_CALCULATE_LPF_DIRECT;
    // The low-frequency redirect is asked for only when the speaker layout has such a channel to
    // receive it.
    if ((c.flags & SoundEffectInstance_UseRedirectLFE) && (e->channelMask & SPEAKER_LOW_FREQUENCY)) calc |= F3DAUDIO_CALCULATE_REDIRECT_TO_LFE;
    F3DAudioCalculate(e->x3d, &l, &m, calc, &dsp);

    // Degenerate input (a zero orientation, a zero scaler) can give non-numbers, which would
    // poison the whole mix: keep the last placement instead.
    for (float v : computed) {
        if (!std::isfinite(v)) return;
    }
    // All checks come before the first change to the voice, so matrix, pitch and filter stay from
    // the same placement.
    if (!std::isfinite(dsp.DopplerFactor) || !std::isfinite(dsp.LPFDirectCoefficient)) return;

    std::vector<float> matrix;
    // Holds for a mono sound as well: one point, one channel, and the matrix fits as computed.
    if (m.ChannelCount == sourceChannels) {
        matrix = std::move(computed);
    } else {
        // The sound's channels mixed down to the one point.
        matrix.assign(static_cast<size_t>(sourceChannels) * dst, 0.0f);
        for (uint32_t d = 0; d < dst; ++d) {
            // Each source channel takes an equal share: a stereo sound with 0.8 for one speaker
            // sends 0.4 from each channel, so identical channels add up to 0.8 again.
            for (uint32_t s = 0; s < sourceChannels; ++s) matrix[d * sourceChannels + s] = computed[d] / float(sourceChannels);
        }
    }
    FAudioVoice_SetOutputMatrix(c.voice, e->master, sourceChannels, dst, matrix.data(), FAUDIO_COMMIT_NOW);

    // Kept in the core so that a later SetPitch still includes the last Doppler shift.
    c.doppler = dsp.DopplerFactor;
    c.ApplyFrequency();

    if (c.flags & SoundEffectInstance_ReverbUseFilters) {
        // Turns the coefficient into the filter's frequency setting: 1 gives 2 sin(30 degrees) =
        // 1, and 0.5 gives 2 sin(15 degrees), about 0.52.
        FAudioFilterParameters filter{FAudioLowPassFilter, 2.0f * std::sin(X3DAUDIO_PI / 6.0f * dsp.LPFDirectCoefficient), 1.0f};
        FAudioVoice_SetOutputFilterParameters(c.voice, e->master, &filter, FAUDIO_COMMIT_NOW);
    }
}

bool SoundEffectInstance::IsLooped() const { return m_core->looped; }

SoundState SoundEffectInstance::GetState() {
    Audio::InstanceCore& c = *m_core;
    // Covers silent mode, an instance not yet played and one whose engine is gone.
    if (c.voice == nullptr) return STOPPED;
    // A looping buffer never leaves the queue and a paused one is not moving, so only a running
    // one-shot is asked.
    if (c.state == PLAYING && !c.looped) {
        FAudioVoiceState state{};
        // Only the queue length matters here, so the library is told to skip the count of samples
        // played.
        FAudioSourceVoice_GetState(c.voice, &state, FAUDIO_VOICE_NOSAMPLESPLAYED);
        if (state.BuffersQueued == 0) {
            // A voice with an empty queue is still started; it is stopped here to match the state
            // reported.
            FAudioSourceVoice_Stop(c.voice, 0, FAUDIO_COMMIT_NOW);
            c.state = STOPPED;
        }
    }
    return c.state;
}

int SoundEffectInstance::GetChannelCount() const { return m_core->wave->format.nChannels; }

}  // namespace DirectX
