// What the audio kit mixes to the device, captured with SDL's disk audio driver (float stereo
// written in real time to a file): pan, pitch, and a stereo sound placed in 3D as one point.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "WavFile.h"
#include "audio/AudioKit.h"

using namespace DirectX;
using namespace std::chrono_literals;

namespace {

class AudioKitOutput : public ::testing::Test {
protected:
    qmtest::TempDir m_dir{"audiokit-out"};
    qmtest::AudioDriverOverride m_driver;
    int m_runs = 0;

    void SetUp() override {
        for (uint16_t channels : {1, 2}) {
            const auto tone = qmtest::Tone(22050 * 150 / 1000, channels, 440.0f, 22050, 0.5f);
            qmtest::WriteBytes(m_dir / ("tone" + std::to_string(channels) + ".wav"),
                               qmtest::MakeWav({1, channels, 22050, 16}, tone));
        }
    }

    // Plays the tone file through an instance that setup() prepares, to its end, and returns
    // what reached the device.
    qmtest::StereoLevel Capture(int channels, SOUND_EFFECT_INSTANCE_FLAGS flags,
                                const std::function<void(SoundEffectInstance&)>& setup) {
        const auto file = m_dir / ("out" + std::to_string(m_runs++) + ".raw");
        m_driver.UseDisk(file);
        {
            AudioEngine engine;
            EXPECT_TRUE(engine.IsAudioDevicePresent());
            const std::string path = (m_dir / ("tone" + std::to_string(channels) + ".wav")).string();
            SoundEffect effect(&engine, std::wstring(path.begin(), path.end()).c_str());
            auto instance = effect.CreateInstance(flags);
            setup(*instance);
            instance->Play();
            const auto start = std::chrono::steady_clock::now();
            while (instance->GetState() == PLAYING && std::chrono::steady_clock::now() - start < 3s) {
                std::this_thread::sleep_for(5ms);
            }
            std::this_thread::sleep_for(100ms);
        }
        return qmtest::MeasureStereoF32(qmtest::ReadBytes(file));
    }
};

}  // namespace

TEST_F(AudioKitOutput, PanMovesAPlainSoundBetweenTheSpeakers) {
    const auto hardLeft = Capture(1, SoundEffectInstance_Default, [](SoundEffectInstance& i) { i.SetPan(-1.0f); });
    EXPECT_NEAR(hardLeft.peakLeft, 0.5f, 0.06f);
    EXPECT_LT(hardLeft.peakRight, 1e-3f);
    const auto halfRight = Capture(2, SoundEffectInstance_Default, [](SoundEffectInstance& i) { i.SetPan(0.5f); });
    EXPECT_NEAR(halfRight.peakRight, 0.5f, 0.06f);
    EXPECT_NEAR(halfRight.peakLeft, 0.25f, 0.04f);
}

TEST_F(AudioKitOutput, PitchOneOctaveUpDoublesTheFrequency) {
    const auto level = Capture(1, SoundEffectInstance_Default, [](SoundEffectInstance& i) { i.SetPitch(1.0f); });
    // 440 Hz played at 880 Hz for 75 ms: about 132 sign changes, as many as at the original pitch.
    EXPECT_NEAR(double(level.leftZeroCrossings), 2.0 * 880.0 * 0.075, 12.0);
}

TEST_F(AudioKitOutput, StereoSoundPlacedIn3DComesFromOnePoint) {
    AudioListener listener;
    listener.OrientFront = XMFLOAT3(0, 0, 1);
    AudioEmitter emitter;
    emitter.Position = XMFLOAT3(1, 0, 0);
    const auto level = Capture(2, SoundEffectInstance_Use3D, [&](SoundEffectInstance& i) {
        i.Apply3D(listener, emitter, false);
    });
    // Both channels of the identical-channel tone land on the right, mixed down at full level.
    EXPECT_NEAR(level.peakRight, 0.5f, 0.06f);
    EXPECT_LT(level.peakLeft, 1e-3f);
}

TEST_F(AudioKitOutput, RightHandedCoordinatesAreTurnedByTheKit) {
    // Right-handed, the listener faces -z; +x is still its right.
    AudioListener listener;
    AudioEmitter emitter;
    emitter.Position = XMFLOAT3(1, 0, 0);
    const auto level = Capture(1, SoundEffectInstance_Use3D, [&](SoundEffectInstance& i) {
        i.Apply3D(listener, emitter, true);
    });
    EXPECT_GT(level.peakRight, 0.3f);
    EXPECT_LT(level.peakLeft, 1e-3f);
}
