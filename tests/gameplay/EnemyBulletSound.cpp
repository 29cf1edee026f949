// A bullet's shot sound as it reaches the output (SDL's disk audio driver): heard from the
// side of the player it flies on, at any heading, since the listener turns with the camera.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "EnemyBulletManager.h"
#include "Player.h"
#include "TestGame.h"
#include "TzAudioManager.h"
#include "WavFile.h"

using namespace std::chrono_literals;
using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr float kDegToRad = 0.017453292f;

class EnemyBulletSound : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new qmtest::TempDir("bulletsound");
        std::filesystem::create_directories(*s_dir / "Data/Sound");
        // The shot as a plain 300 ms tone, so that its level is easy to read.
        const std::vector<float> tone = qmtest::Tone(22050 * 300 / 1000, 1, 440.0f, 22050, 0.8f);
        qmtest::WriteBytes(*s_dir / "Data/Sound/EnemyBullet.Wav", qmtest::MakeWav({}, tone));
        s_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(s_dir->Path());
    }
    static void TearDownTestSuite()
    {
        std::filesystem::current_path(s_oldDir);
        delete s_dir;
        s_dir = nullptr;
    }
    void TearDown() override { m_audio.Release(); }

    // A run on the disk driver whose player looks along yaw and pitch; a bullet starts side
    // units to the player's right (negative: left) and flies on away to that side, its update
    // run every frame until its sound has ended. Returns what the output received.
    qmtest::StereoLevel ShotHeard(float yaw, float pitch, float side)
    {
        const auto file = *s_dir / ("out" + std::to_string(m_runs++) + ".raw");
        m_driver.UseDisk(file);
        EXPECT_TRUE(m_audio.Init());
        {
            qmtest::TestGame game;
            Player& player = *game->m_player;
            player.m_yaw = yaw;
            player.m_pitch = pitch;
            game->SetCamera();
            const float y = yaw * kDegToRad;
            const Vector3 right(std::cos(y), 0.0f, -std::sin(y));
            const float away = side > 0.0f ? yaw + 90.0f : yaw - 90.0f;
            EnemyBulletManager& bullets = *game->m_enemyBulletManager;
            bullets.AddBullet(Matrix::CreateRotationY(away * kDegToRad) * Matrix::CreateTranslation(player.m_pos + right * side));
            const auto start = std::chrono::steady_clock::now();
            do {
                bullets.Update();
                m_audio.Update();
                std::this_thread::sleep_for(16ms);
            } while (!m_audio.m_playList.empty() && std::chrono::steady_clock::now() - start < 3s);
            EXPECT_TRUE(m_audio.m_playList.empty());
        }
        std::this_thread::sleep_for(100ms);
        m_audio.Release();
        return qmtest::MeasureStereoF32(qmtest::ReadBytes(file));
    }

    inline static qmtest::TempDir* s_dir = nullptr;
    inline static std::filesystem::path s_oldDir;
    TzAudioManager& m_audio = TzAudioManager::GetInstance();
    qmtest::AudioDriverOverride m_driver;
    int m_runs = 0;
};

TEST_F(EnemyBulletSound, ABulletOnThePlayersRightIsHeardOnTheRightAtAnyHeading)
{
    struct Case {
        float yaw;
        float pitch;
    };
    // At yaw 0 the view's rows and columns agree; turned, only the camera's own axes keep the
    // sides where they are.
    for (const Case c : {Case{90, 0}, Case{-135, 0}, Case{200, 30}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        const qmtest::StereoLevel right = ShotHeard(c.yaw, c.pitch, 20.0f);
        EXPECT_GT(right.right, 0.002);
        EXPECT_GT(right.right, 3.0 * right.left);
        const qmtest::StereoLevel left = ShotHeard(c.yaw, c.pitch, -20.0f);
        EXPECT_GT(left.left, 0.002);
        EXPECT_GT(left.left, 3.0 * left.right);
    }
}

}  // namespace
