// What the sound layer sends to the output device, captured with SDL's disk audio driver
// (the mix written in real time to a file as float stereo): a played file is heard, a sound
// to the listener's right is louder on the right, a voice's volume survives Play3D and a refused
// one, and a voice made without 3D plays unplaced.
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

constexpr float kToneHz = 440.0f;

class TzSoundOutput : public ::testing::Test {
protected:
    qmtest::TempDir m_dir{"tzsound-out"};
    TzAudioManager& m_audio = TzAudioManager::GetInstance();
    qmtest::AudioDriverOverride m_driver;
    int m_runs = 0;

    void SetUp() override {
        m_audio.Release();
        const std::vector<float> tone = qmtest::Tone(22050 * 150 / 1000, 1, kToneHz, 22050, 0.5f);  // 150 ms
        qmtest::WriteBytes(m_dir / "tone.wav", qmtest::MakeWav({}, tone));
    }

    void TearDown() override { m_audio.Release(); }

    // Brings the manager up on the disk driver, lets play() start sounds, runs frames until
    // the list is empty and the tail has reached the device, and returns what was written.
    template <typename Play>
    qmtest::StereoLevel Capture(Play play) {
        const auto file = m_dir / ("out" + std::to_string(m_runs++) + ".raw");
        m_driver.UseDisk(file);
        EXPECT_TRUE(m_audio.Init());
        EXPECT_TRUE(m_audio.m_engine->IsAudioDevicePresent());
        play();
        const auto start = std::chrono::steady_clock::now();
        while (!m_audio.m_playList.empty() && std::chrono::steady_clock::now() - start < 3s) {
            m_audio.Update();
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(m_audio.m_playList.empty());
        std::this_thread::sleep_for(100ms);
        m_audio.Release();
        return qmtest::MeasureStereoF32(qmtest::ReadBytes(file));
    }

    // A voice of the tone file (the engine must be up).
    std::shared_ptr<TzSoundInstance> ToneVoice(bool is3D) {
        auto effect = std::make_shared<TzSoundEffect>();
        EXPECT_TRUE(effect->Load((m_dir / "tone.wav").string()));
        auto instance = effect->CreateInstance(is3D);
        return instance ? instance : std::make_shared<TzSoundInstance>();
    }
};

}  // namespace

TEST_F(TzSoundOutput, NothingPlayedIsSilence) {
    const qmtest::StereoLevel level = Capture([] {
        std::this_thread::sleep_for(100ms);
    });
    EXPECT_GT(level.frames, 0u);
    EXPECT_EQ(level.peakLeft, 0.0f);
    EXPECT_EQ(level.peakRight, 0.0f);
}

TEST_F(TzSoundOutput, APlayedFileReachesTheOutput) {
    const qmtest::StereoLevel level = Capture([&] { ToneVoice(false)->Play(false, true); });
    // The 0.5 tone on both channels, at its own pitch: 440 Hz over 150 ms changes sign ~132 times.
    EXPECT_NEAR(level.peakLeft, 0.5f, 0.06f);
    EXPECT_NEAR(level.peakRight, 0.5f, 0.06f);
    EXPECT_NEAR(double(level.leftZeroCrossings), 2.0 * kToneHz * 0.150, 12.0);
}

TEST_F(TzSoundOutput, AnEmitterToTheListenersRightIsLouderOnTheRight) {
    // Init faces the listener towards +z with +y up, at the origin: +x is its right.
    const qmtest::StereoLevel right = Capture([&] { ToneVoice(true)->Play3D(Vector3(2, 0, 0), false, true); });
    EXPECT_GT(right.right, 0.01);
    EXPECT_GT(right.right, 4.0 * right.left);
    // Placed before it starts: not one sample reaches the far side.
    EXPECT_LT(right.peakLeft, 1e-3f);

    const qmtest::StereoLevel left = Capture([&] { ToneVoice(true)->Play3D(Vector3(-2, 0, 0), false, true); });
    EXPECT_GT(left.left, 0.01);
    EXPECT_GT(left.left, 4.0 * left.right);
    EXPECT_LT(left.peakRight, 1e-3f);
}

TEST_F(TzSoundOutput, ListenerWrittenByTheGameTurnsTheSound) {
    // Facing -z instead, +x is on the left.
    const qmtest::StereoLevel level = Capture([&] {
        m_audio.m_listener.OrientFront = DirectX::XMFLOAT3(0, 0, -1);
        ToneVoice(true)->Play3D(Vector3(2, 0, 0), false, true);
    });
    EXPECT_GT(level.left, 4.0 * level.right);
}

TEST_F(TzSoundOutput, SetVolumeThenPlay3DPlaysAtThatVolume) {
    const qmtest::StereoLevel full = Capture([&] { ToneVoice(true)->Play3D(Vector3(0, 0, 0.5f), false, true); });
    const qmtest::StereoLevel reduced = Capture([&] {
        auto instance = ToneVoice(true);
        instance->SetVolume(0.2f);
        instance->Play3D(Vector3(0, 0, 0.5f), false, true);
    });
    ASSERT_GT(full.peakLeft + full.peakRight, 0.1f);
    EXPECT_NEAR((reduced.peakLeft + reduced.peakRight) / (full.peakLeft + full.peakRight), 0.2f, 0.03f);
}

TEST_F(TzSoundOutput, ARefusedVolumeLeavesTheOneSetBefore) {
    const qmtest::StereoLevel full = Capture([&] { ToneVoice(false)->Play(false, true); });
    const float refused[] = {std::nanf(""), std::numeric_limits<float>::infinity(), 1e30f};
    for (float volume : refused) {
        const qmtest::StereoLevel level = Capture([&] {
            auto instance = ToneVoice(false);
            instance->SetVolume(0.2f);
            instance->SetVolume(volume);
            instance->Play(false, true);
        });
        ASSERT_GT(full.peakLeft, 0.1f);
        EXPECT_NEAR(level.peakLeft / full.peakLeft, 0.2f, 0.03f) << volume;
        EXPECT_NEAR(level.peakRight / full.peakRight, 0.2f, 0.03f) << volume;
    }
}

TEST_F(TzSoundOutput, Play3DOnAVoiceMadeWithout3DPlaysItUnplaced) {
    // Asked to stand to the listener's right, it sounds on both sides as a plain Play does.
    const qmtest::StereoLevel level = Capture([&] { ToneVoice(false)->Play3D(Vector3(2, 0, 0), false, true); });
    EXPECT_NEAR(level.peakLeft, 0.5f, 0.06f);
    EXPECT_NEAR(level.peakRight, 0.5f, 0.06f);
}
