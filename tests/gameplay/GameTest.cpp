// The game scene's rules over a small stage: the checkpoints and the spawn point they move,
// the clear past z 2000, the fall below y -150, the play seconds, the freeze once a run is down
// or cleared, and the aim distance handed to the reticle. No device: nothing is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameWorld.h"
#include "TestWorld.h"

using DirectX::SimpleMath::Vector3;
using qmtest::GameWorld;

namespace {

// A level floor along the whole run, eye height 11.25 over y = 0.
TzModel RunFloor()
{
    return qmtest::WorldBuilder().Floor(0, -100, 100, -100, 2200).Build();
}

constexpr float kEye = 11.25f;

TEST(Game, CheckpointsMoveTheSpawnPointAndTheLastOneWins)
{
    const TzModel world = RunFloor();
    struct Case {
        float z;
        bool cp1;
        bool cp2;
        Vector3 spawn;
    };
    const Vector3 start(0, 8, 0);
    for (const Case& c : {Case{499.9f, false, false, start}, Case{500, true, false, {0, 200, 520}},
                          Case{1049.9f, true, false, {0, 200, 520}}, Case{1050, true, true, {0, 135, 1050}}}) {
        SCOPED_TRACE(c.z);
        GameManager::GetInstance().m_spawnPos = start;
        GameWorld w(world, {0, kEye, c.z});
        GameManager::GetInstance().m_spawnPos = start;
        w.game().Update();
        EXPECT_EQ(w.game().m_checkpoint1Reached, c.cp1);
        EXPECT_EQ(w.game().m_checkpoint2Reached, c.cp2);
        EXPECT_EQ(GameManager::GetInstance().m_spawnPos, c.spawn);
    }
}

TEST(Game, WalkingBackBelowACheckpointKeepsIt)
{
    const TzModel world = RunFloor();
    GameWorld w(world, {0, kEye, 1051});
    w.game().Update();
    ASSERT_TRUE(w.game().m_checkpoint2Reached);
    w.player().m_pos = Vector3(0, kEye, 100);
    w.game().Update();
    EXPECT_TRUE(w.game().m_checkpoint1Reached);
    EXPECT_TRUE(w.game().m_checkpoint2Reached);
    EXPECT_EQ(GameManager::GetInstance().m_spawnPos, Vector3(0, 135, 1050));
}

TEST(Game, ARetryFromACheckpointSetsItAgainAtOnce)
{
    const TzModel world = RunFloor();
    GameWorld w(world, {0, 200, 520});
    EXPECT_FALSE(w.game().m_checkpoint1Reached);
    w.game().Update();
    EXPECT_TRUE(w.game().m_checkpoint1Reached);
}

TEST(Game, PassingZTwoThousandClearsTheRunInTheNextUpdateAndFreezesIt)
{
    const TzModel world = RunFloor();
    GameWorld w(world, {0, kEye, 1998});
    GameWorld::Hold('W', true);
    // 1998 -> 1999.25 -> 2000.5: the update that crosses the line is played in full.
    w.game().Update();
    w.game().Update();
    EXPECT_FLOAT_EQ(w.player().m_pos.z, 2000.5f);
    EXPECT_FALSE(w.game().m_isCleared);
    w.game().Update();
    EXPECT_TRUE(w.game().m_isCleared);
    EXPECT_FALSE(w.game().m_isDown);
    // Frozen: the player no longer moves, the play seconds stop.
    const int seconds = GameManager::GetInstance().m_playSeconds;
    const int frameCount = w.game().m_frameCount;
    for (int i = 0; i < 120; ++i) w.game().Update();
    EXPECT_FLOAT_EQ(w.player().m_pos.z, 2000.5f);
    EXPECT_EQ(GameManager::GetInstance().m_playSeconds, seconds);
    EXPECT_EQ(w.game().m_frameCount, frameCount);
    EXPECT_TRUE(w.game().m_isCleared);
}

TEST(Game, ExactlyTwoThousandIsNotPastTheLine)
{
    const TzModel world = RunFloor();
    GameWorld w(world, {0, kEye, 2000});
    w.game().Update();
    w.game().Update();
    EXPECT_FALSE(w.game().m_isCleared);
}

TEST(Game, FallingBelowMinusOneFiftyPutsThePlayerDown)
{
    const TzModel nothing;
    GameWorld w(nothing, {0, 0, 0});
    int frames = 0;
    while (!w.game().m_isDown && frames < 200) {
        w.game().Update();
        ++frames;
    }
    ASSERT_TRUE(w.game().m_isDown);
    // The update that saw it tested the position the previous update left, below -150.
    EXPECT_LT(w.player().m_pos.y, -150.0f);
    const float y = w.player().m_pos.y;
    w.game().Update();
    EXPECT_EQ(w.player().m_pos.y, y) << "frozen";
    EXPECT_FALSE(w.game().m_isCleared);
}

TEST(Game, SixtyPlayingFramesMakeAPlaySecond)
{
    const TzModel world = RunFloor();
    GameWorld w(world, {0, kEye, 0});
    GameManager& gm = GameManager::GetInstance();
    gm.m_playSeconds = 7;
    for (int frame = 1; frame <= 150; ++frame) {
        w.game().Update();
        EXPECT_EQ(gm.m_playSeconds, 7 + frame / 60) << frame;
        EXPECT_EQ(w.game().m_frameCount, frame % 60) << frame;
    }
}

TEST(Game, TheAimDistanceIsTheStageHitAndOutOfReachWhenTheLookMeetsNothing)
{
    const TzModel world = qmtest::WorldBuilder().Floor(0, -20, 20, -20, 20).WallFacingMinusZ(150, -50, 50, -50, 50).Build();
    GameWorld w(world, {0, kEye, 0});
    EXPECT_NEAR(w.game().AimDistance(), 150.0f, 1e-3f);
    // Over the wall's top: the sky.
    w.player().m_pitch = -60.0f;
    const float sky = w.game().AimDistance();
    EXPECT_GT(sky, 200.0f);
    EXPECT_FALSE(std::isnan(sky));
}

}  // namespace
