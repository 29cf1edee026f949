// The sound layer on SDL's dummy driver (real FAudio mixing in real time): the play list
// that keeps sounds alive, empty voices, loading and its failures, calls the kit refuses, and
// lifetimes around the engine's release.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "TzAudioManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"
#include "WavFile.h"

using namespace std::chrono_literals;
using DirectX::SimpleMath::Vector3;

namespace {

// Every test here works on the manager that GetInstance hands out, so state would carry over from
// test to test if SetUp did not start the engine and TearDown did not release it. The tests look
// straight into members such as m_playList and m_emitter, and a rename or a change of meaning
// there has to be followed here.
class TzSound : public ::testing::Test {
protected:
    TzAudioManager& m_audio = TzAudioManager::GetInstance();
    // One folder per test, since gtest builds a new fixture object for each. It is destroyed after
    // TearDown, so the files outlast the engine.
    qmtest::TempDir m_dir{"tzsound"};

    // A fatal failure in SetUp makes gtest skip the test body, which would otherwise use a missing
    // engine; TearDown still runs.
    void SetUp() override { ASSERT_TRUE(m_audio.Init()); }
    void TearDown() override { m_audio.Release(); }

    // A 440 Hz mono tone of the given length, as a file.
    std::string Tone(const std::string& name, int milliseconds) {
        // Multiplying before dividing keeps lengths under a second from becoming 0: 50 ms gives
        // 1102500 / 1000 = 1102 frames, the half frame being cut off.
        const int frames = 22050 * milliseconds / 1000;
        const auto path = m_dir / name;
        qmtest::WriteBytes(path, qmtest::MakeWav({}, qmtest::Tone(frames, 1, 440.0f, 22050, 0.5f)));
        return path.string();
    }

    // The effect has to live in a shared_ptr, because its voices hold it through m_source. A
    // failed load is reported with EXPECT, as gtest's ASSERT macros cannot be used in a function
    // that returns a value; the caller then gets an effect that gives no voices.
    std::shared_ptr<TzSoundEffect> Loaded(const std::string& path) {
        auto effect = std::make_shared<TzSoundEffect>();
        EXPECT_TRUE(effect->Load(path)) << path;
        return effect;
    }

    // The list is searched by the voice's address. The const_cast serves just to match the key
    // type; nothing is written through the pointer.
    bool Listed(const TzSoundInstance* instance) const {
        return m_audio.m_playList.count(const_cast<TzSoundInstance*>(instance)) == 1;
    }
};

}  // namespace

TEST_F(TzSound, InitFacesTheListenerTowardsPlusZ) {
    EXPECT_TRUE(m_audio.m_engine);
    EXPECT_EQ(m_audio.m_listener.OrientFront.x, 0.0f);
    EXPECT_EQ(m_audio.m_listener.OrientFront.y, 0.0f);
    EXPECT_EQ(m_audio.m_listener.OrientFront.z, 1.0f);
    EXPECT_EQ(m_audio.m_listener.OrientTop.y, 1.0f);
    EXPECT_TRUE(m_audio.m_playList.empty());
}

TEST_F(TzSound, LoadBeforeInitFailsAndGivesNoVoice) {
    const std::string path = Tone("a.wav", 50);
    // Undoes the Init of SetUp, so that the rest runs without an engine. The file was written
    // before and is good, which leaves the missing engine as the one reason for the load to fail.
    m_audio.Release();
    // Without an engine Update leaves the list alone, even an entry that is not playing.
    auto idle = std::make_shared<TzSoundInstance>();
    m_audio.AddPlayList(idle);
    m_audio.Update();
    EXPECT_TRUE(Listed(idle.get()));
    // Update did not drop the entry, so it is taken out by hand before the effect is tried.
    m_audio.m_playList.clear();
    auto effect = std::make_shared<TzSoundEffect>();
    EXPECT_FALSE(effect->Load(path));
    EXPECT_TRUE(effect->m_filename.empty());
    EXPECT_EQ(effect->CreateInstance(false), nullptr);
    EXPECT_EQ(effect->CreateInstance(true), nullptr);
}

TEST_F(TzSound, BadFilesFailToLoadAndKeepTheSoundBefore) {
    qmtest::WriteBytes(m_dir / "empty.wav", {});
    std::vector<uint8_t> truncated = qmtest::MakeWav({}, qmtest::Tone(1000, 1, 440.0f, 22050, 0.5f));
    // Half of the bytes still hold the whole header, which now announces more sample data than
    // follows it.
    truncated.resize(truncated.size() / 2);
    qmtest::WriteBytes(m_dir / "truncated.wav", truncated);
    std::vector<uint8_t> badSize = qmtest::MakeWav({}, qmtest::Tone(100, 1, 440.0f, 22050, 0.5f));
    // Byte 16 is the low byte of the little-endian size that follows the 12-byte RIFF header and
    // the 4-byte "fmt " id.
    badSize[16] = 0xF0;  // the format chunk's size runs past the file
    qmtest::WriteBytes(m_dir / "badsize.wav", badSize);
    qmtest::WriteBytes(m_dir / "24bit.wav", qmtest::MakeWav({1, 1, 22050, 24}, {}));
    qmtest::WriteBytes(m_dir / "text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e'});

    const std::string good = Tone("good.wav", 50);
    auto effect = Loaded(good);
    // Kept for comparison: a load that cleared or replaced the sound before finding the fault
    // would show up as a different m_effect.
    const auto sound = effect->m_effect;
    for (const char* name : {"missing.wav", "empty.wav", "truncated.wav", "badsize.wav", "24bit.wav", "text.wav", ""}) {
        // The last name is passed as an empty path. Joined to m_dir it would name the folder,
        // which is another case. All seven failures hit the same effect in turn, so the sound and
        // name must survive each of them.
        EXPECT_FALSE(effect->Load(name[0] ? (m_dir / name).string() : std::string())) << name;
        EXPECT_EQ(effect->m_effect, sound) << name;
        EXPECT_EQ(effect->m_filename, good) << name;
    }
    // A failed first load leaves an empty effect; a later good load works.
    auto fresh = std::make_shared<TzSoundEffect>();
    EXPECT_FALSE(fresh->Load((m_dir / "missing.wav").string()));
    EXPECT_EQ(fresh->CreateInstance(false), nullptr);
    // The same object is used again, so a failed load must leave nothing behind that blocks a
    // later one.
    EXPECT_TRUE(fresh->Load(good));
    EXPECT_EQ(fresh->m_filename, good);
    EXPECT_NE(fresh->CreateInstance(false), nullptr);
}

TEST_F(TzSound, FileNamesAreCodePage932) {
    // "音.wav" as the game would spell it in code page 932; the file system holds it as UTF-8.
    const auto onDisk = m_dir.Path() / std::filesystem::path(u8"\u97f3.wav");
    qmtest::WriteBytes(onDisk, qmtest::MakeWav({}, qmtest::Tone(100, 1, 440.0f, 22050, 0.5f)));
    auto effect = std::make_shared<TzSoundEffect>();
    // The two bytes 89 B9 are the character's code page 932 form; each hex escape ends at the next
    // character that is no hex digit, here the backslash and the dot. Opening these bytes
    // unconverted would miss the file, whose name on disk is UTF-8.
    const std::string name = m_dir.Path().string() + "/\x89\xB9.wav";
    EXPECT_TRUE(effect->Load(name));
    // The name is kept in the caller's bytes, not in the converted form used to open the file.
    EXPECT_EQ(effect->m_filename, name);
}

TEST_F(TzSound, CreateInstanceSharesTheEffectAndSetsTheEmitterDefaults) {
    auto effect = Loaded(Tone("a.wav", 50));
    auto plain = effect->CreateInstance(false);
    auto placed = effect->CreateInstance(true);
    ASSERT_TRUE(plain && placed);
    // This shared reference is what keeps the effect alive below, once the test has let go of its
    // own.
    EXPECT_EQ(plain->m_source, effect);
    EXPECT_FALSE(plain->m_is3D);
    EXPECT_TRUE(placed->m_is3D);
    EXPECT_TRUE(plain->m_instance);
    // The pointer has to lead to the array inside this voice's own emitter; one that led into
    // another emitter would dangle when that one is destroyed.
    EXPECT_EQ(placed->m_emitter.pChannelAzimuths, placed->m_emitter.EmitterAzimuths);
    EXPECT_EQ(placed->m_emitter.CurveDistanceScaler, 1.0f);
    // The effect lives as long as its longest-lived voice.
    std::weak_ptr<TzSoundEffect> weak = effect;
    effect.reset();
    plain.reset();
    EXPECT_FALSE(weak.expired());
    placed.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TzSound, ListedOneShotOutlivesItsOwnerAndLeavesAtTheFirstUpdateAfterItStops) {
    auto effect = Loaded(Tone("shot.wav", 150));
    auto owner = effect->CreateInstance(false);
    // The first argument asks for a loop, the second for a place in the play list. The list then
    // holds a shared reference, without which the reset below would end the sound at once.
    owner->Play(false, true);
    EXPECT_TRUE(owner->IsPlaying());
    EXPECT_TRUE(Listed(owner.get()));
    std::weak_ptr<TzSoundInstance> weak = owner;
    owner.reset();  // the owner drops it at once
    const auto start = std::chrono::steady_clock::now();

    bool heardPlaying = false;
    // The deadline turns a voice that is never dropped into a failed check instead of an endless
    // loop. The lock inside cannot come back empty, because the list lets go of the voice in
    // Update, on this same thread.
    while (!weak.expired() && std::chrono::steady_clock::now() - start < 3s) {
        bool playing;
        {
            // The locked reference must be gone before Update runs. Held any longer, it would keep
            // the voice alive after the list dropped it, and the expired check would fail.
            auto instance = weak.lock();
            playing = instance->IsPlaying();
        }
        heardPlaying = heardPlaying || playing;
        m_audio.Update();
        // The state was read before Update, so a voice already stopped by then must be gone now.
        // One that stops between the two calls may stay until the next round, and nothing is
        // checked for it.
        if (!playing) {
            EXPECT_TRUE(weak.expired()) << "a stopped one-shot stays listed";
        }
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(heardPlaying);
    EXPECT_TRUE(weak.expired());
    // Less the mixer's read-ahead.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 110ms) << "destroyed before it played to its end";
    EXPECT_TRUE(m_audio.m_playList.empty());
}

TEST_F(TzSound, ListedLoopKeepsPlayingUntilStopped) {
    auto effect = Loaded(Tone("loop.wav", 20));
    std::weak_ptr<TzSoundInstance> weak;
    {
        auto instance = effect->CreateInstance(false);
        instance->Play(true, true);
        weak = instance;
    }
    // At least 30 x 5 = 150 ms pass, more than seven rounds of the 20 ms tone, so a voice that did
    // not loop would have ended and been dropped by an Update.
    for (int i = 0; i < 30; ++i) {
        m_audio.Update();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_FALSE(weak.expired());
    EXPECT_TRUE(weak.lock()->IsPlaying());
    // The temporary from lock() dies with the statement, which leaves the list as the last holder
    // when Update runs.
    weak.lock()->Stop();
    m_audio.Update();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TzSound, PausedListedVoiceIsErasedAndDestroyed) {
    auto effect = Loaded(Tone("long.wav", 1000));
    auto instance = effect->CreateInstance(true);
    instance->Play(true, true);
    // A paused voice counts as not playing, and that is the test Update goes by. Whoever wants to
    // resume a listed voice must therefore hold a reference of their own.
    instance->Pause();
    EXPECT_FALSE(instance->IsPlaying());
    std::weak_ptr<TzSoundInstance> weak = instance;
    instance.reset();
    // Pausing by itself removes nothing; the list still holds the voice until the next Update.
    EXPECT_FALSE(weak.expired());
    m_audio.Update();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(m_audio.m_playList.empty());
}

TEST_F(TzSound, PlayingTwiceRestartsAndListsOnce) {
    auto effect = Loaded(Tone("twice.wav", 150));
    auto instance = effect->CreateInstance(false);
    instance->Play(false, true);
    std::this_thread::sleep_for(100ms);
    instance->Play(false, true);
    const auto restart = std::chrono::steady_clock::now();
    // The list is keyed by the voice, so the second Play finds it already there. Two entries would
    // mean two references to the same voice.
    EXPECT_EQ(m_audio.m_playList.size(), 1u);
    m_audio.Update();
    EXPECT_TRUE(Listed(instance.get()));
    // Restarted from the beginning: a whole 150 ms from the second start (less the mixer's
    // read-ahead), where going on would end after 50.
    while (instance->IsPlaying() && std::chrono::steady_clock::now() - restart < 3s) std::this_thread::sleep_for(2ms);
    // The limit lies between the two outcomes: about 50 ms if the first run went on, about 150 ms
    // after a restart.
    EXPECT_GE(std::chrono::steady_clock::now() - restart, 110ms);
}

TEST_F(TzSound, UnlistedVoiceStopsWithItsOwner) {
    auto effect = Loaded(Tone("music.wav", 1000));
    auto instance = effect->CreateInstance(false);
    // A loop outside the list has its owner as the sole holder, so the reset below destroys it
    // while it is playing, with no Update needed.
    instance->Play(true, false);
    EXPECT_TRUE(m_audio.m_playList.empty());
    EXPECT_TRUE(instance->IsPlaying());
    std::weak_ptr<TzSoundInstance> weak = instance;
    instance.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TzSound, EveryOperationOnAnEmptyVoiceDoesNothing) {
    // A voice built without an effect has no m_instance behind it. The game can hold one in place
    // of a sound and call it without checking.
    auto empty = std::make_shared<TzSoundInstance>();
    empty->SetVolume(0.5f);
    empty->Play(false, true);
    empty->Play(true, true);
    empty->Play3D(Vector3(1, 2, 3), false, true);
    empty->SetPos(Vector3(4, 5, 6));
    empty->SetCurveDistanceScaler(6.0f);
    empty->Apply3D();
    empty->Pause();
    empty->Stop();
    EXPECT_FALSE(empty->IsPlaying());
    // Play and Play3D were asked to list the voice and did not: an entry that cannot play would
    // serve nothing.
    EXPECT_TRUE(m_audio.m_playList.empty());
    // Neither Play3D nor SetPos reached the emitter, which still has its starting values. A voice
    // that has an instance but no 3D does record them.
    EXPECT_EQ(empty->m_emitter.Position.x, 0.0f);
    EXPECT_EQ(empty->m_emitter.CurveDistanceScaler, 1.0f);
    m_audio.AddPlayList(nullptr);
    EXPECT_TRUE(m_audio.m_playList.empty());
}

TEST_F(TzSound, Play3DPlacesTheEmitterAndKeepsTheVolumeGiven) {
    auto effect = Loaded(Tone("bullet.wav", 200));
    auto instance = effect->CreateInstance(true);
    // Volume and distance scale are set before the start, as the game does it, so Play3D must not
    // put either back to its default.
    instance->SetVolume(0.2f);
    instance->SetCurveDistanceScaler(15.0f);
    instance->Play3D(Vector3(5, 0, 3), false, true);
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_TRUE(Listed(instance.get()));
    EXPECT_EQ(instance->m_emitter.Position.x, 5.0f);
    EXPECT_EQ(instance->m_emitter.Position.z, 3.0f);
    EXPECT_EQ(instance->m_emitter.CurveDistanceScaler, 15.0f);
    // Moves the voice while it plays; the new position replaces the one given to Play3D.
    instance->SetPos(Vector3(-1, 0, 0));
    EXPECT_EQ(instance->m_emitter.Position.x, -1.0f);
    // What reaches the output at that volume is measured with the disk driver (TzSoundOutput).
}

TEST_F(TzSound, PlacingAVoiceMadeWithout3DThrowsNothingAndItStillPlays) {
    auto effect = Loaded(Tone("plain.wav", 200));
    auto instance = effect->CreateInstance(false);
    // An empty voice ignores every call, so without this check the no-throw tests below could pass
    // without reaching the kit.
    ASSERT_TRUE(instance && instance->m_instance);
    // The kit refuses 3D on such a voice; the framework keeps that refusal to itself.
    EXPECT_NO_THROW(instance->Apply3D());
    EXPECT_NO_THROW(instance->SetPos(Vector3(4, 0, 0)));
    EXPECT_NO_THROW(instance->SetCurveDistanceScaler(6.0f));
    // The refusal must be caught inside Play3D, around the placing alone. If it ended the call,
    // the sound would not start and the voice would not be listed.
    EXPECT_NO_THROW(instance->Play3D(Vector3(5, 0, 3), false, true));
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_TRUE(Listed(instance.get()));
    // Where it would have been placed is still recorded; it sounds unplaced (TzSoundOutput).
    EXPECT_EQ(instance->m_emitter.Position.x, 5.0f);
    EXPECT_EQ(instance->m_emitter.CurveDistanceScaler, 6.0f);
}

TEST_F(TzSound, VolumesTheKitRefusesThrowNothing) {
    auto effect = Loaded(Tone("volume.wav", 200));
    // Not-a-number, both infinities and finite values of either sign that are far too large. NaN
    // needs a case of its own, since it compares false with any limit and slips through a plain
    // range check.
    const float refused[] = {std::nanf(""), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 3.4e7f};
    for (bool is3D : {false, true}) {
        auto instance = effect->CreateInstance(is3D);
        ASSERT_TRUE(instance && instance->m_instance);
        for (float volume : refused) {
            EXPECT_NO_THROW(instance->SetVolume(volume)) << volume << (is3D ? " (3D)" : "");
        }
        // The voice is still whole: it plays, and takes a good volume afterwards.
        EXPECT_NO_THROW(instance->SetVolume(0.5f));
        // Played outside the list, so the voice ends with this round of the loop and nothing is
        // left over for the next.
        instance->Play(false, false);
        EXPECT_TRUE(instance->IsPlaying());
        instance->Stop();
    }
    // What a refused volume leaves on the output is measured with the disk driver (TzSoundOutput).
}

TEST_F(TzSound, LoadingAnotherFileLeavesTheSoundUnderEarlierVoices) {
    auto effect = Loaded(Tone("short.wav", 60));
    auto early = effect->CreateInstance(false);
    // The effect takes on a new sound while a voice of the old one exists. That voice must keep
    // the old samples alive, because the effect no longer does.
    ASSERT_TRUE(effect->Load(Tone("long.wav", 2000)));
    auto late = effect->CreateInstance(false);
    early->Play(false, false);
    late->Play(false, false);
    // The early voice plays the 60 ms file to its end (reading nothing freed: ASan build)
    // while the late one is still early in the 2 s one.
    const auto start = std::chrono::steady_clock::now();
    while (early->IsPlaying() && std::chrono::steady_clock::now() - start < 3s) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(early->IsPlaying());
    EXPECT_TRUE(late->IsPlaying());
    // Playing again after the end still finds the first file's samples, although the effect has
    // moved on.
    early->Play(false, true);
    EXPECT_TRUE(early->IsPlaying());
}

TEST_F(TzSound, SoundsOutlivingTheEngineTouchNothingOfIt) {
    auto effect = Loaded(Tone("bgm.wav", 1000));
    auto music = effect->CreateInstance(false);  // held like the music holder, never freed before exit
    music->Play(true, false);
    auto listed = effect->CreateInstance(true);
    std::weak_ptr<TzSoundInstance> weakListed = listed;
    listed->Play3D(Vector3(1, 0, 0), true, true);
    // From here the list is the sole holder, so this voice has to go with Release, while music is
    // held by the test and stays as an object without an engine.
    listed.reset();
    m_audio.Release();
    EXPECT_TRUE(weakListed.expired());
    EXPECT_FALSE(music->IsPlaying());
    // After the release every operation is harmless.
    music->SetVolume(0.3f);
    // This must not bring the sound back or reach for the released engine, even though the voice
    // still exists.
    music->Play(true, false);
    EXPECT_FALSE(music->IsPlaying());
    music->Pause();
    music->Stop();
    m_audio.Update();
    // The effect was loaded and is still held, yet without an engine it gives null, so callers
    // have to check for that.
    auto late = effect->CreateInstance(true);
    EXPECT_EQ(late, nullptr);
    EXPECT_FALSE(effect->Load(Tone("other.wav", 50)));
    // The voice and then the effect are destroyed while no engine exists, so their destructors run
    // without one too.
    music.reset();
    effect.reset();
    // And the manager comes up again.
    EXPECT_TRUE(m_audio.Init());
    // Loaded anew for the new engine; the effect of the old one is not carried over.
    auto again = Loaded(Tone("again.wav", 50));
    auto voice = again->CreateInstance(false);
    voice->Play(false, false);
    EXPECT_TRUE(voice->IsPlaying());
}

TEST_F(TzSound, InitAgainDropsVoicesHeldOnlyByTheList) {
    auto effect = Loaded(Tone("loop.wav", 50));
    std::weak_ptr<TzSoundInstance> weak;
    {
        auto instance = effect->CreateInstance(false);
        instance->Play(true, true);
        weak = instance;
    }
    // Init is called with the engine still up. A looping voice would not leave the list by itself,
    // so Init has to clear it, or the voice would outlive the engine it was made on.
    EXPECT_TRUE(m_audio.Init());
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(m_audio.m_playList.empty());
}

// Stands outside the fixture because the driver must be chosen before Init, and SetUp would
// already have started the engine. It therefore does its own releases at both ends.
TEST(TzSoundNoDevice, InitSucceedsAndTheGameRunsSilently) {
    TzAudioManager& audio = TzAudioManager::GetInstance();
    // An engine left up by other code would still be on its old driver.
    audio.Release();
    qmtest::AudioDriverOverride driver;
    driver.Use("no-such-driver");
    qmtest::TempDir dir("tzsound-silent");
    qmtest::WriteBytes(dir / "s.wav", qmtest::MakeWav({}, qmtest::Tone(2000, 1, 440.0f, 22050, 0.5f)));

    EXPECT_TRUE(audio.Init());
    // Init reports success although there is no device: the engine exists in a silent state, and
    // the game needs no branch of its own for machines without sound.
    EXPECT_FALSE(audio.m_engine->IsAudioDevicePresent());
    auto effect = std::make_shared<TzSoundEffect>();
    EXPECT_TRUE(effect->Load((dir / "s.wav").string()));
    auto instance = effect->CreateInstance(true);
    ASSERT_NE(instance, nullptr);
    instance->SetVolume(0.2f);
    instance->Play3D(Vector3(3, 0, 0), false, true);
    instance->SetPos(Vector3(4, 0, 0));
    // Without a device the voice does not count as playing, so Update leaves no entry behind.
    // Silent one-shots cannot pile up in the list.
    EXPECT_FALSE(instance->IsPlaying());
    audio.Update();
    EXPECT_TRUE(audio.m_playList.empty());
    instance.reset();
    effect.reset();
    audio.Release();
}
