// Bullets and charge glows on a run without a device: removal on the stage and past 400, the
// player down at exactly 8, the katana's cut and clear, the glow's 67 updates, the billboards
// from the last view, and the listener placed on the player along the camera's own axes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EnemyBullet.h"
#include "EnemyBulletManager.h"
#include "EnemyEnergy.h"
#include "Player.h"
#include "TestGame.h"
#include "TzAudioManager.h"
#include "TzShaderManager.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr float kDegToRad = 0.017453292f;

void ExpectNear(const Vector3& got, const Vector3& want, float eps)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// An enemy's world matrix facing yaw degrees at pos.
Matrix Facing(float yaw, const Vector3& pos)
{
    return Matrix::CreateRotationY(yaw * kDegToRad) * Matrix::CreateTranslation(pos);
}

class EnemyBullets : public ::testing::Test {
protected:
    // A wall whose face towards -z stands at z = 50.
    TzModel m_wall = qmtest::BoxModel(Vector3(100.0f, 100.0f, 5.0f), Vector3(0.0f, 0.0f, 55.0f));
    EnemyBulletManager& Bullets(qmtest::TestGame& game) { return *game->m_enemyBulletManager; }
};

TEST_F(EnemyBullets, ABulletIsRemovedInTheUpdateThatBringsItWithin4OfTheStage)
{
    qmtest::TestGame game(&m_wall);
    EnemyBulletManager& bullets = Bullets(game);
    bullets.AddBullet(Facing(0.0f, Vector3::Zero));
    // 4.5 a frame: at 45 the face is 5 away, at 49.5 within 4.
    for (int update = 1; update <= 10; ++update) {
        bullets.Update();
        ASSERT_EQ(bullets.m_bullets.size(), 1u) << "update " << update;
    }
    EXPECT_EQ(bullets.m_bullets[0]->m_pos, Vector3(0.0f, 0.0f, 45.0f));
    // From the first update on, m_dir is one frame's step.
    EXPECT_EQ(bullets.m_bullets[0]->m_dir, Vector3(0.0f, 0.0f, 4.5f));
    bullets.Update();
    EXPECT_TRUE(bullets.m_bullets.empty());
}

TEST_F(EnemyBullets, ABulletGoesJustPast400FromItsStartAndNotAt400)
{
    qmtest::TestGame game;
    EnemyBulletManager& bullets = Bullets(game);
    struct Case {
        float speed;
        int lastAliveUpdate;
    };
    // 5 a frame is exactly 400 after 80 updates (kept), 405 after 81; 4.5 is 400.5 after 89.
    for (const Case c : {Case{5.0f, 80}, Case{4.5f, 88}}) {
        SCOPED_TRACE(c.speed);
        const Vector3 start(10.0f, 197.5f, 700.0f);
        bullets.AddBullet(Facing(-90.0f, start));
        bullets.m_bullets[0]->m_speed = c.speed;
        for (int update = 1; update <= c.lastAliveUpdate; ++update) {
            bullets.Update();
            ASSERT_EQ(bullets.m_bullets.size(), 1u) << "update " << update;
        }
        if (c.speed == 5.0f) {
            EXPECT_EQ(Vector3::Distance(start, bullets.m_bullets[0]->m_pos), 400.0f);
        }
        bullets.Update();
        EXPECT_TRUE(bullets.m_bullets.empty());
    }
}

TEST_F(EnemyBullets, ABulletExactly8FromThePlayerDownsIt)
{
    // The player's radius 2 and the bullet's 6, inclusive; tested on last frame's positions.
    for (const float away : {8.0f, 8.001f}) {
        SCOPED_TRACE(away);
        qmtest::TestGame game;
        const Vector3 eye = game->m_player->m_pos;
        Bullets(game).AddBullet(Facing(90.0f, eye + Vector3(away, 0.0f, 0.0f)));
        EXPECT_EQ(Bullets(game).Hit(eye, game->m_player->m_radius), away == 8.0f);
        game->Update();
        EXPECT_EQ(game->m_isDown, away == 8.0f);
        // Flying away from the player, the bullet is farther in the next test.
        game->Update();
        EXPECT_EQ(game->m_isDown, away == 8.0f) << "down stays down";
    }
}

TEST_F(EnemyBullets, TheCutTakesTheFirstBulletWithinReachAndTheClearTakesAll)
{
    qmtest::TestGame game;
    EnemyBulletManager& bullets = Bullets(game);
    for (const float z : {30.0f, 10.0f, -21.0f}) bullets.AddBullet(Facing(0.0f, Vector3(0.0f, 0.0f, z)));
    bullets.AddEnergy(Vector3(0.0f, 0.0f, 5.0f));
    // Within 15 + 6: the second and the third; only the second (first in order) is marked.
    EXPECT_TRUE(bullets.HitAndMark(Vector3::Zero, 15.0f));
    EXPECT_FALSE(bullets.m_bullets[0]->m_isDead);
    EXPECT_TRUE(bullets.m_bullets[1]->m_isDead);
    EXPECT_FALSE(bullets.m_bullets[2]->m_isDead);
    EXPECT_FALSE(bullets.HitAndMark(Vector3(0.0f, 0.0f, 100.0f), 15.0f));
    // Marked bullets go right after their own update, with the one behind still updated.
    EnemyBullet* third = bullets.m_bullets[2];
    bullets.Update();
    ASSERT_EQ(bullets.m_bullets.size(), 2u);
    EXPECT_EQ(bullets.m_bullets[1], third);
    EXPECT_EQ(third->m_pos, Vector3(0.0f, 0.0f, -16.5f));
    EXPECT_EQ(bullets.m_energies.size(), 1u);

    bullets.Clear();
    EXPECT_TRUE(bullets.m_bullets.empty());
    EXPECT_TRUE(bullets.m_energies.empty());
}

TEST_F(EnemyBullets, RemovingSpentOnesSkipsNone)
{
    qmtest::TestGame game;
    EnemyBulletManager& bullets = Bullets(game);
    for (int i = 0; i < 5; ++i) {
        bullets.AddBullet(Facing(0.0f, Vector3(0.0f, 0.0f, 10.0f * i)));
        bullets.AddEnergy(Vector3(0.0f, 0.0f, 10.0f * i));
    }
    for (int i : {0, 1, 3}) {
        bullets.m_bullets[i]->m_isDead = true;
        bullets.m_energies[i]->m_scale = 0.01f;
    }
    EnemyBullet* keptBullets[2] = {bullets.m_bullets[2], bullets.m_bullets[4]};
    EnemyEnergy* keptEnergies[2] = {bullets.m_energies[2], bullets.m_energies[4]};
    bullets.Update();
    ASSERT_EQ(bullets.m_bullets.size(), 2u);
    ASSERT_EQ(bullets.m_energies.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(bullets.m_bullets[i], keptBullets[i]);
        EXPECT_EQ(bullets.m_energies[i], keptEnergies[i]);
        // Each updated exactly once.
        EXPECT_EQ(keptBullets[i]->m_pos.z, 10.0f * (2 + 2 * i) + 4.5f);
        EXPECT_EQ(keptEnergies[i]->m_scale, 1.0f - 0.015f);
    }
}

TEST_F(EnemyBullets, AGlowLives67Updates)
{
    qmtest::TestGame game;
    EnemyBulletManager& bullets = Bullets(game);
    bullets.AddEnergy(Vector3(1.0f, 2.0f, 3.0f));
    int updates = 0;
    while (!bullets.m_energies.empty() && updates < 100) {
        bullets.Update();
        ++updates;
        if (updates == 1) {
            EXPECT_EQ(bullets.m_energies[0]->m_scale, 0.985f);
        }
        if (updates == 62) {
            EXPECT_NEAR(bullets.m_energies[0]->m_scale, 0.07f, 1e-4f) << "when the enemy fires";
        }
    }
    // Drawn for the last time after its 66th update, removed in its 67th.
    EXPECT_EQ(updates, 67);
}

TEST_F(EnemyBullets, BillboardsFaceTheCameraOfTheLastView)
{
    qmtest::TestGame game;
    Player& player = *game->m_player;
    player.m_yaw = 30.0f;
    player.m_pitch = 20.0f;
    game->SetCamera();
    EnemyBulletManager& bullets = Bullets(game);
    const Vector3 at(5.0f, 10.0f, 60.0f);
    bullets.AddBullet(Facing(0.0f, at));
    bullets.AddEnergy(at);
    bullets.Update();
    const Vector3 forward = player.GetForward();
    // The quads' plane turned to the camera: their local z is the look.
    const EnemyBullet& bullet = *bullets.m_bullets[0];
    ExpectNear(Vector3::TransformNormal(Vector3(0.0f, 0.0f, 1.0f), bullet.m_mWorld), forward, 1e-5f);
    EXPECT_EQ(bullet.m_mWorld.Translation(), bullet.m_pos);
    const EnemyEnergy& glow = *bullets.m_energies[0];
    // Shrunk about its centre, 5 in front of the enemy towards the camera.
    ExpectNear(Vector3::TransformNormal(Vector3(0.0f, 0.0f, 1.0f), glow.m_mWorld), forward * 0.985f, 1e-5f);
    ExpectNear(glow.m_mWorld.Translation(), at - forward * 5.0f, 1e-4f);
}

// Where the listener hears from after a bullet's update, at several headings and pitches: the
// player's eye, facing the camera's forward with the camera's up.
TEST_F(EnemyBullets, TheListenerFacesWhereTheCameraLooks)
{
    struct Case {
        float yaw;
        float pitch;
    };
    for (const Case c : {Case{0, 0}, Case{90, 0}, Case{-90, 0}, Case{180, 0}, Case{37, -25}, Case{-120, 45}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        qmtest::TestGame game;
        Player& player = *game->m_player;
        player.m_yaw = c.yaw;
        player.m_pitch = c.pitch;
        game->SetCamera();
        Bullets(game).AddBullet(Facing(0.0f, Vector3(0.0f, 0.0f, 50.0f)));
        Bullets(game).Update();
        const DirectX::AudioListener& listener = TzAudioManager::GetInstance().m_listener;
        EXPECT_EQ(Vector3(listener.Position), player.m_pos);
        const Vector3 front(listener.OrientFront);
        const Vector3 top(listener.OrientTop);
        ExpectNear(front, player.GetForward(), 1e-5f);
        // Up at right angles to the look, and the right hand (up x front, left-handed) level.
        EXPECT_NEAR(front.Dot(top), 0.0f, 1e-5f);
        EXPECT_GT(top.y, 0.0f);
        const float y = c.yaw * kDegToRad;
        ExpectNear(top.Cross(front), Vector3(std::cos(y), 0.0f, -std::sin(y)), 1e-5f);
    }
}

}  // namespace
