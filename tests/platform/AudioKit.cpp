// The audio kit on SDL's dummy driver (real FAudio mixing in real time, no sound card): the
// engine, sound effects read from files, instance states, 3D records and lifetimes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "WavFile.h"
#include "audio/AudioKit.h"

using namespace DirectX;
using namespace std::chrono_literals;

namespace {

// Widens byte by byte, so the result is right only for ASCII paths: a character of several UTF-8
// bytes would become several wide characters. FileNamesAreReadAsUnicode therefore adds its own
// wide name after the folder.
std::wstring Wide(const std::filesystem::path& p) {
    const std::string s = p.string();
    return std::wstring(s.begin(), s.end());
}

// Waits (up to a limit) until the instance leaves PLAYING.
bool WaitUntilStopped(SoundEffectInstance& i, std::chrono::milliseconds limit) {
    // Measured on the steady clock, so a change of the system time can neither shorten nor stretch
    // the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // PAUSED also counts as having left PLAYING, so callers that need a drained sound must not
        // pause it meanwhile.
        if (i.GetState() != PLAYING) return true;
        std::this_thread::sleep_for(5ms);
    }
    // Asked once more, so a sound that ended during the last sleep is not reported as still
    // playing.
    return i.GetState() != PLAYING;
}

// gtest builds a new fixture for each test, so each has its own folder object. As a member it
// outlives the engines and effects, which are locals of the test bodies.
class AudioKit : public ::testing::Test {
protected:
    qmtest::TempDir m_dir{"audiokit"};

    // Length is given in frames at 22050 a second, whatever the channel count: 2205 frames last
    // 100 ms in mono and in stereo. The returned path is ready for the SoundEffect constructor.
    std::wstring WriteTone(const std::string& name, int frames, uint16_t channels = 1) {
        const qmtest::WavSpec spec{1, channels, 22050, 16};
        const auto path = m_dir / name;
        qmtest::WriteBytes(path, qmtest::MakeWav(spec, qmtest::Tone(frames, channels, 440.0f, 22050, 0.5f)));
        return Wide(path);
    }
};

}  // namespace

TEST_F(AudioKit, EngineOnTheDummyDeviceHasStereoOutput) {
    AudioEngine engine(AudioEngine_ReverbUseFilters);
    EXPECT_TRUE(engine.IsAudioDevicePresent());
    EXPECT_FALSE(engine.IsCriticalError());
    EXPECT_TRUE(engine.Update());
    EXPECT_EQ(engine.GetOutputChannels(), 2);
    // Bits 0 and 1 are the front left and front right speakers, which agrees with the two channels
    // above.
    EXPECT_EQ(engine.GetChannelMask(), 0x3u);
    EXPECT_NO_THROW(engine.SetReverb(Reverb_Default));
    // Reverb_MAX ends the list of presets and is none itself, so it is the first value to be
    // refused.
    EXPECT_THROW(engine.SetReverb(Reverb_MAX), std::invalid_argument);
}

TEST_F(AudioKit, SoundEffectReportsWhatTheFileHolds) {
    AudioEngine engine;
    SoundEffect effect(&engine, WriteTone("a.wav", 2205, 2).c_str());
    EXPECT_EQ(effect.GetFormat()->nChannels, 2);
    EXPECT_EQ(effect.GetFormat()->nSamplesPerSec, 22050u);
    EXPECT_EQ(effect.GetSampleDuration(), 2205u);
    // 2205 frames / 22050 per second = 0.1 s.
    EXPECT_EQ(effect.GetSampleDurationMS(), 100u);
    // A stereo frame of 16-bit samples takes 2 x 2 = 4 bytes, so the data is 8820 bytes.
    EXPECT_EQ(effect.GetSampleSizeInBytes(), 2205u * 4);
    EXPECT_FALSE(effect.IsInUse());
}

TEST_F(AudioKit, MissingOrMalformedFilesThrowRuntimeError) {
    AudioEngine engine;
    EXPECT_THROW(SoundEffect(&engine, Wide(m_dir / "missing.wav").c_str()), std::runtime_error);
    EXPECT_THROW(SoundEffect(&engine, Wide(m_dir.Path()).c_str()), std::runtime_error);  // a folder
    EXPECT_THROW(SoundEffect(&engine, L""), std::runtime_error);
    // Five bytes are shorter than the 12-byte RIFF/WAVE header, so reading has to stop before any
    // chunk.
    qmtest::WriteBytes(m_dir / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_THROW(SoundEffect(&engine, Wide(m_dir / "text.wav").c_str()), std::runtime_error);
    // The file itself is good here, which leaves the null engine as the cause; a wrong argument
    // has another exception type than a wrong file.
    EXPECT_THROW(SoundEffect(nullptr, WriteTone("ok.wav", 100).c_str()), std::invalid_argument);
}

TEST_F(AudioKit, FileNamesAreReadAsUnicode) {
    AudioEngine engine;
    // "音" (U+97F3): wide text as the window layer makes it.
    const std::filesystem::path path = m_dir.Path() / std::filesystem::path(u8"\u97f3.wav");
    qmtest::WriteBytes(path, qmtest::MakeWav({}, qmtest::Tone(100, 1, 440.0f, 22050, 0.5f)));
    // The hex escape takes in every hex digit that follows; the dot ends it after 97f3.
    const std::wstring name = Wide(m_dir.Path()) + L"/\x97f3.wav";
    EXPECT_NO_THROW(SoundEffect(&engine, name.c_str()));
}

TEST_F(AudioKit, OneShotReadsPlayingAtOnceAndStoppedWhenDrained) {
    AudioEngine engine;
    SoundEffect effect(&engine, WriteTone("short.wav", 3308).c_str());  // 150 ms
    auto instance = effect.CreateInstance();
    EXPECT_EQ(instance->GetState(), STOPPED);
    // The state is read straight after Play, before the mixer need have taken any of the sound,
    // and must already be PLAYING.
    instance->Play();
    EXPECT_EQ(instance->GetState(), PLAYING);
    EXPECT_FALSE(instance->IsLooped());
    EXPECT_TRUE(effect.IsInUse());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitUntilStopped(*instance, 2000ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 110ms);  // less the mixer's read-ahead
    // The instance still exists but has drained: what counts as use is playing, not having
    // instances.
    EXPECT_FALSE(effect.IsInUse());
    // Playing again starts over.
    instance->Play();
    EXPECT_EQ(instance->GetState(), PLAYING);
    EXPECT_TRUE(WaitUntilStopped(*instance, 2000ms));
}

TEST_F(AudioKit, LoopedInstancePlaysOnUntilStopped) {
    AudioEngine engine;
    SoundEffect effect(&engine, WriteTone("loop.wav", 441).c_str());  // 20 ms
    auto instance = effect.CreateInstance();
    instance->Play(true);
    EXPECT_TRUE(instance->IsLooped());
    // More than seven passes of the 20 ms tone; without the loop it would have drained long before
    // the check.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(instance->GetState(), PLAYING);
    instance->Stop();
    EXPECT_EQ(instance->GetState(), STOPPED);
}

TEST_F(AudioKit, PauseHoldsThePlaceAndResumeGoesOn) {
    AudioEngine engine;
    SoundEffect effect(&engine, WriteTone("mid.wav", 2205).c_str());  // 100 ms
    auto instance = effect.CreateInstance();
    instance->Play();
    // Paused right after the start, so nearly all of the 100 ms is left. The 200 ms sleep below
    // would outlast it if the pause did not hold.
    instance->Pause();
    EXPECT_EQ(instance->GetState(), PAUSED);
    // A paused one-shot does not drain.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(instance->GetState(), PAUSED);
    instance->Resume();
    EXPECT_EQ(instance->GetState(), PLAYING);
    EXPECT_TRUE(WaitUntilStopped(*instance, 2000ms));
    // Play on a paused instance resumes it.
    instance->Play();
    instance->Pause();
    instance->Play();
    EXPECT_EQ(instance->GetState(), PLAYING);
    instance->Stop();
    EXPECT_EQ(instance->GetState(), STOPPED);
    instance->Pause();  // nothing to pause
    EXPECT_EQ(instance->GetState(), STOPPED);
}

// The setters are tried on an instance that has never played, so the range checks cannot depend on
// a running sound. A pitch of -1 is still accepted, 1.5 is not.
TEST_F(AudioKit, ValueRangesAreCheckedAsTheKitDoes) {
    AudioEngine engine;
    SoundEffect effect(&engine, WriteTone("v.wav", 100).c_str());
    auto instance = effect.CreateInstance();
    EXPECT_NO_THROW(instance->SetVolume(0.2f));
    EXPECT_THROW(instance->SetVolume(1e30f), std::out_of_range);
    EXPECT_NO_THROW(instance->SetPitch(-1.0f));
    EXPECT_THROW(instance->SetPitch(1.5f), std::out_of_range);
    EXPECT_NO_THROW(instance->SetPan(0.5f));
    EXPECT_THROW(instance->SetPan(-2.0f), std::out_of_range);
}

TEST_F(AudioKit, Apply3DNeedsAnInstanceMadeFor3D) {
    AudioEngine engine;
    SoundEffect effect(&engine, WriteTone("3d.wav", 2205, 2).c_str());
    AudioListener listener;
    AudioEmitter emitter;
    emitter.Position = XMFLOAT3(3.0f, 0.0f, 1.0f);
    auto plain = effect.CreateInstance();
    // Both instances are playing when Apply3D is called, so the creation flags are what tells the
    // refused one from the accepted one.
    plain->Play();
    EXPECT_THROW(plain->Apply3D(listener, emitter, false), std::runtime_error);
    auto placed = effect.CreateInstance(SoundEffectInstance_Use3D | SoundEffectInstance_ReverbUseFilters);
    placed->Play();
    EXPECT_NO_THROW(placed->Apply3D(listener, emitter, false));
    // The last argument chooses right-handed coordinates; both settings must work on the same
    // instance.
    EXPECT_NO_THROW(placed->Apply3D(listener, emitter, true));
    // Degenerate records place nothing but break nothing.
    AudioListener broken;
    // Zero vectors have no direction and cannot be normalised, and the distance scaler of 0 below
    // cannot serve as a divisor. The call must neither throw nor stop the sound.
    broken.OrientFront = XMFLOAT3(0, 0, 0);
    broken.OrientTop = XMFLOAT3(0, 0, 0);
    emitter.CurveDistanceScaler = 0.0f;
    EXPECT_NO_THROW(placed->Apply3D(broken, emitter, false));
    EXPECT_EQ(placed->GetState(), PLAYING);
}

TEST(AudioKit3D, ListenerAndEmitterHaveTheKitDefaults) {
    const AudioListener l;
    EXPECT_EQ(l.OrientFront.z, -1.0f);
    EXPECT_EQ(l.OrientFront.x, 0.0f);
    EXPECT_EQ(l.OrientTop.y, 1.0f);
    EXPECT_EQ(l.Position.x + l.Position.y + l.Position.z, 0.0f);
    EXPECT_EQ(l.pCone, nullptr);
    EXPECT_TRUE(l.IsValid());

    const AudioEmitter e;
    EXPECT_EQ(e.OrientFront.z, -1.0f);
    EXPECT_EQ(e.OrientTop.y, 1.0f);
    EXPECT_EQ(e.InnerRadius, 0.0f);
    // Pi / 4, that is 45 degrees in radians.
    EXPECT_FLOAT_EQ(e.InnerRadiusAngle, 0.7853982f);
    EXPECT_EQ(e.ChannelCount, 1u);
    EXPECT_EQ(e.ChannelRadius, 1.0f);
    // The pointer leads into the record itself, which is why copying needs the care checked in
    // CopiesPointAtTheirOwnTables.
    EXPECT_EQ(e.pChannelAzimuths, e.EmitterAzimuths);
    for (float a : e.EmitterAzimuths) EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(e.pVolumeCurve, nullptr);
    EXPECT_EQ(e.pLFECurve, nullptr);
    EXPECT_EQ(e.pLPFDirectCurve, nullptr);
    EXPECT_EQ(e.pLPFReverbCurve, nullptr);
    EXPECT_EQ(e.pReverbCurve, nullptr);
    EXPECT_EQ(e.CurveDistanceScaler, 1.0f);
    EXPECT_EQ(e.DopplerScaler, 1.0f);
    EXPECT_EQ(e.pCone, nullptr);
    EXPECT_TRUE(e.IsValid());
}

// A plain memberwise copy would keep pointers into the source record, which dangle once that is
// gone. Construction and assignment are separate code paths, so the emitter is checked through
// both.
TEST(AudioKit3D, CopiesPointAtTheirOwnTables) {
    AudioEmitter a;
    a.SetCone(X3DAUDIO_CONE{1, 2, 1, 0.5f, 1, 1, 1, 1});
    a.EmitterAzimuths[0] = 0.25f;
    const AudioEmitter b(a);
    EXPECT_EQ(b.pChannelAzimuths, b.EmitterAzimuths);
    EXPECT_EQ(b.pCone, &b.EmitterCone);
    EXPECT_EQ(b.EmitterAzimuths[0], 0.25f);
    AudioEmitter c;
    c = a;
    EXPECT_EQ(c.pChannelAzimuths, c.EmitterAzimuths);
    EXPECT_EQ(c.pCone, &c.EmitterCone);

    AudioListener l;
    l.SetCone(X3DAUDIO_CONE{1, 2, 1, 0.5f, 1, 1, 1, 1});
    const AudioListener m(l);
    EXPECT_EQ(m.pCone, &m.ListenerCone);
}

// From the origin to x = 2 in 0.5 s gives a velocity of 2 / 0.5 = 4, and the front is the step
// scaled to length 1. SetOrientation also normalises: lengths 3 and 2 come back as 1.
TEST(AudioKit3D, UpdateFacesAlongTheStep) {
    AudioListener l;
    l.Update(XMFLOAT3(2.0f, 0.0f, 0.0f), XMFLOAT3(0.0f, 1.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(l.Position.x, 2.0f);
    EXPECT_FLOAT_EQ(l.Velocity.x, 4.0f);
    EXPECT_FLOAT_EQ(l.OrientFront.x, 1.0f);
    EXPECT_NEAR(l.OrientTop.y, 1.0f, 1e-6f);
    EXPECT_TRUE(l.IsValid());
    l.SetOrientation(XMFLOAT3(0.0f, 0.0f, 3.0f), XMFLOAT3(0.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(l.OrientFront.z, 1.0f);
    EXPECT_FLOAT_EQ(l.OrientTop.y, 1.0f);
}

TEST_F(AudioKit, EngineDestroyedFirstDetachesEffectsAndInstances) {
    auto engine = std::make_unique<AudioEngine>();
    auto effect = std::make_unique<SoundEffect>(engine.get(), WriteTone("long.wav", 22050).c_str());
    auto playing = effect->CreateInstance(SoundEffectInstance_Use3D);
    auto idle = effect->CreateInstance();
    // Looped, so it cannot have drained by itself: STOPPED after the reset comes from losing the
    // engine.
    playing->Play(true);
    engine.reset();
    // Everything below would reach freed engine state if it were still attached (ASan build).
    EXPECT_EQ(playing->GetState(), STOPPED);
    playing->Play();
    EXPECT_EQ(playing->GetState(), STOPPED);
    playing->SetVolume(0.5f);
    // This instance was made with the 3D flag, so the exception for plain instances does not come
    // into play.
    playing->Apply3D(AudioListener(), AudioEmitter(), false);
    playing->Pause();
    playing->Stop();
    idle->Play();
    EXPECT_EQ(idle->GetState(), STOPPED);
    EXPECT_FALSE(effect->IsInUse());
    // An effect without its engine still hands out instances, but they never start.
    auto late = effect->CreateInstance();
    late->Play();
    EXPECT_EQ(late->GetState(), STOPPED);
    // The effect goes before its three instances, so their destructors must manage without it as
    // well as without the engine.
    effect.reset();
    playing.reset();
    idle.reset();
    late.reset();
}

TEST_F(AudioKit, EffectDestroyedUnderAPlayingInstanceLeavesItsSound) {
    AudioEngine engine;
    auto effect = std::make_unique<SoundEffect>(&engine, WriteTone("shared.wav", 2205).c_str());
    auto instance = effect->CreateInstance();
    instance->Play();
    // The voice is still reading the samples, so they have to outlive the effect that loaded them.
    effect.reset();
    EXPECT_EQ(instance->GetState(), PLAYING);
    EXPECT_TRUE(WaitUntilStopped(*instance, 2000ms));
}

TEST(AudioKitNoDevice, EngineRunsSilentWithoutAnOutputDevice) {
    qmtest::TempDir dir("audiokit-silent");
    qmtest::WriteBytes(dir / "s.wav", qmtest::MakeWav({}, qmtest::Tone(1000, 1, 440.0f, 22050, 0.5f)));
    {
        // Declared before the engine and so destroyed after it: the override stays in force for
        // the engine's whole life and ends with this block.
        qmtest::AudioDriverOverride driver;
        driver.Use("no-such-driver");
        AudioEngine engine(AudioEngine_ReverbUseFilters);
        EXPECT_FALSE(engine.IsAudioDevicePresent());
        EXPECT_FALSE(engine.Update());
        EXPECT_EQ(engine.GetOutputChannels(), 0);
        const std::string p = (dir / "s.wav").string();
        // Loading the file does not depend on a device; only playing does.
        SoundEffect effect(&engine, std::wstring(p.begin(), p.end()).c_str());
        auto instance = effect.CreateInstance(SoundEffectInstance_Use3D);
        instance->SetVolume(0.5f);
        // A looped sound would stay PLAYING if it had started, so STOPPED below cannot be a sound
        // that merely ran out.
        instance->Play(true);
        instance->Apply3D(AudioListener(), AudioEmitter(), false);
        EXPECT_EQ(instance->GetState(), STOPPED);
        // With this flag a missing device is an error instead of a silent engine. The braces
        // matter: with parentheses the statement would declare a default-made engine named after
        // the flag, and the flag would never be passed.
        EXPECT_THROW(AudioEngine{AudioEngine_ThrowOnNoAudioHW}, std::runtime_error);
    }
    // Back on the real driver once the silent engines are gone.
    AudioEngine engine;
    EXPECT_TRUE(engine.IsAudioDevicePresent());
}
