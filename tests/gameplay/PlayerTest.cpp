// The player's steps frame by frame against small stages made for each test: walking, gravity
// and landing, jumps and the Space latch, the slope test, the wire's reach, hanging, the wall
// jump, the drift after a release and the z limit. Keys come through the window layer's key
// state; the sounds are short tones played on SDL's dummy driver.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "SoundFolderSuite.h"
#include "TestWorld.h"
#include "TzSoundInstance.h"

using DirectX::SimpleMath::Vector3;
using qmtest::GameWorld;
using qmtest::WorldBuilder;

namespace {

constexpr float kEye = 11.25f;

class PlayerTest : public SoundFolderSuite {
protected:
    // Long enough to still play a few frames after it starts.
    static void SetUpTestSuite()
    {
        OpenFolder("player", {"Jump.Wav", "Land.Wav", "WindWire.wav", "ShotWire.wav", "Sliding.Wav"}, 1.0f, 440.0f);
    }

    static bool IsPlaying(const std::shared_ptr<TzSoundInstance>& voice) { return voice && voice->IsPlaying(); }
};

// A level floor at y = 0 wide enough for every test.
TzModel FlatWorld()
{
    return WorldBuilder().Floor(0, -500, 500, -500, 500).Build();
}

TEST_F(PlayerTest, WalksOneAndAQuarterAlongTheKeysTurnedByTheYaw)
{
    struct Case {
        std::set<int> keys;
        float right;    // expected direction in the player's frame: right, forward
        float forward;
    };
    const float d = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {{'W'}, 0, 1},      {{'S'}, 0, -1},     {{'A'}, -1, 0},         {{'D'}, 1, 0},
        {{'W', 'D'}, d, d}, {{'W', 'A'}, -d, d}, {{'S', 'D'}, d, -d},   {{'W', 'S'}, 0, 0},
        {{'A', 'D'}, 0, 0}, {{'W', 'S', 'A', 'D'}, 0, 0}, {{'W', 'S', 'D'}, 1, 0},
    };
    const TzModel world = FlatWorld();
    const float yaw = 30.0f * 0.017453292f;
    const Vector3 forward(std::sin(yaw), 0, std::cos(yaw));
    const Vector3 right(std::cos(yaw), 0, -std::sin(yaw));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys.begin(), c.keys.end()));
        GameWorld w(world, {10, kEye, 20});
        w.player().m_yaw = 30.0f;
        for (int key : c.keys) GameWorld::Hold(key, true);
        w.Step();
        const Vector3 moved = w.player().m_pos - Vector3(10, kEye, 20);
        const Vector3 expected = (right * c.right + forward * c.forward) * 1.25f;
        EXPECT_NEAR(moved.x, expected.x, 1e-5f);
        EXPECT_NEAR(moved.z, expected.z, 1e-5f);
        EXPECT_EQ(moved.y, 0.0f) << "the eye stays on the floor";
        EXPECT_NEAR(Vector3(moved.x, 0, moved.z).Length(), c.right == 0 && c.forward == 0 ? 0.0f : 1.25f, 1e-5f);
    }
}

TEST_F(PlayerTest, WalkingIntoAWallStopsFourFromIt)
{
    const TzModel world = WorldBuilder().Floor(0, -50, 50, -50, 50).WallFacingMinusZ(10, -50, 50, -10, 40).Build();
    GameWorld w(world, {0, kEye, 0});
    GameWorld::Hold('W', true);
    w.Step(20);
    EXPECT_NEAR(w.player().m_pos.z, 6.0f, 1e-4f);
    EXPECT_EQ(w.player().m_pos.x, 0.0f);
}

TEST_F(PlayerTest, FallsUnderGravityAndLandsExactlyElevenAndAQuarterAboveALevelFloor)
{
    const TzModel world = FlatWorld();
    GameWorld w(world, {0, 30, 0});
    Player& p = w.player();
    // The first update only gathers speed: the velocity moves the position before it drops.
    const float heights[] = {30.0f, 29.9f, 29.7f, 29.4f, 29.0f};
    for (float h : heights) {
        w.Step();
        EXPECT_NEAR(p.m_pos.y, h, 1e-4f);
        EXPECT_TRUE(p.m_isAirborne);
    }
    int frames = 0;
    while (p.m_isAirborne && frames < 100) {
        w.Step();
        ++frames;
    }
    ASSERT_FALSE(p.m_isAirborne);
    EXPECT_FLOAT_EQ(p.m_pos.y, kEye);
    EXPECT_EQ(p.m_velocity, Vector3::Zero);
    EXPECT_TRUE(IsPlaying(p.m_landInstance));
    // It stays there.
    w.Step(30);
    EXPECT_FLOAT_EQ(p.m_pos.y, kEye);
    EXPECT_FALSE(p.m_isAirborne);
}

TEST_F(PlayerTest, LandingWhileTheSlideFlagIsSetPlaysNoLandSound)
{
    const TzModel world = FlatWorld();
    GameWorld w(world, {0, 14, 0});
    w.player().m_isSliding = true;
    w.Step(12);
    ASSERT_FALSE(w.player().m_isAirborne);
    EXPECT_FALSE(IsPlaying(w.player().m_landInstance));
}

TEST_F(PlayerTest, JumpStartsAtTwoOrAtThreeWithASlideSpeedAboveTwo)
{
    struct Case {
        float slideSpeed;
        float rise;
    };
    const TzModel world = FlatWorld();
    for (const Case& c : {Case{1.5f, 2.0f}, Case{2.0f, 2.0f}, Case{2.01f, 3.0f}, Case{2.2f, 3.0f}, Case{4.0f, 3.0f}}) {
        SCOPED_TRACE(c.slideSpeed);
        GameWorld w(world, {0, kEye, 0});
        Player& p = w.player();
        p.m_slideSpeed = c.slideSpeed;
        GameWorld::Hold(VK_SPACE, true);
        w.Step();
        EXPECT_EQ(p.m_velocity.y, c.rise);
        EXPECT_TRUE(p.m_isAirborne);
        EXPECT_TRUE(IsPlaying(p.m_jumpInstance));
        // The jump's speed first moves the eye in the next update.
        EXPECT_FLOAT_EQ(p.m_pos.y, kEye);
        w.Step();
        EXPECT_FLOAT_EQ(p.m_pos.y, kEye + c.rise);
    }
}

TEST_F(PlayerTest, SpaceHeldThroughALandingDoesNotJumpAgainUntilPressedAgain)
{
    const TzModel world = FlatWorld();
    GameWorld w(world, {0, kEye, 0});
    Player& p = w.player();
    GameWorld::Hold(VK_SPACE, true);
    w.Step();
    ASSERT_EQ(p.m_velocity.y, 2.0f);
    int frames = 0;
    do {
        w.Step();
    } while (p.m_isAirborne && ++frames < 100);
    ASSERT_FALSE(p.m_isAirborne) << "landed";
    // Still held: standing, no new jump.
    w.Step(10);
    EXPECT_FALSE(p.m_isAirborne);
    EXPECT_FLOAT_EQ(p.m_pos.y, kEye);
    // Released for one update, pressed again: a jump.
    GameWorld::Hold(VK_SPACE, false);
    w.Step();
    EXPECT_FALSE(GameManager::GetInstance().m_spaceLatch);
    GameWorld::Hold(VK_SPACE, true);
    w.Step();
    EXPECT_EQ(p.m_velocity.y, 2.0f);
    EXPECT_TRUE(p.m_isAirborne);
}

TEST_F(PlayerTest, AStepDownOfLessThanTwoJustAheadStartsASlideAlongTheLook)
{
    struct Case {
        float drop;
        bool slides;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.5f, true}, Case{1.5f, true}, Case{1.99f, true},
                          Case{2.0f, false}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.drop);
        // Level floors: the upper one under the eye, the lower one from half a unit ahead.
        const TzModel world = WorldBuilder().Floor(0, -50, 50, -50, 0.5f).Floor(-c.drop, -50, 50, 0.5f, 50).Build();
        GameWorld w(world, {0, kEye, 0});
        Player& p = w.player();
        w.Step();
        EXPECT_EQ(p.m_isSliding, c.slides);
        if (c.slides) {
            EXPECT_FLOAT_EQ(p.m_slideSpeed, 1.7f);
            // The slide goes along the look with the drop's downward component...
            Vector3 dir = p.m_slideVector;
            dir.Normalize();
            Vector3 want(0, -c.drop, 1);
            want.Normalize();
            EXPECT_NEAR(dir.x, want.x, 1e-5f);
            EXPECT_NEAR(dir.y, want.y, 1e-5f);
            EXPECT_NEAR(dir.z, want.z, 1e-5f);
            // ...and already moved the eye at the slide speed.
            EXPECT_NEAR(p.m_slideVector.Length(), 1.7f, 1e-5f);
            EXPECT_GT(p.m_pos.z, 0.0f);
        } else {
            EXPECT_EQ(p.m_slideSpeed, 1.5f);
            EXPECT_EQ(p.m_pos, Vector3(0, kEye, 0));
        }
    }
}

TEST_F(PlayerTest, StandingStillOnLevelGroundNeverSlides)
{
    const TzModel world = FlatWorld();
    GameWorld w(world, {0, kEye, 0});
    for (int i = 0; i < 120; ++i) {
        w.Step();
        ASSERT_FALSE(w.player().m_isSliding) << i;
        ASSERT_EQ(w.player().m_slideSpeed, 1.5f) << i;
    }
    EXPECT_EQ(w.player().m_pos, Vector3(0, kEye, 0));
}

TEST_F(PlayerTest, TheWireAttachesAtExactlyTwoHundredAndNotAtTwoHundredPointZeroOne)
{
    struct Case {
        float wallZ;
        bool attaches;
    };
    for (const Case& c : {Case{150.0f, true}, Case{200.0f, true}, Case{200.01f, false}, Case{300.0f, false}}) {
        SCOPED_TRACE(c.wallZ);
        const TzModel world = WorldBuilder().Floor(0, -20, 20, -20, 20).WallFacingMinusZ(c.wallZ, -300, 300, -300, 300).Build();
        GameWorld w(world, {0, kEye, 0});
        Player& p = w.player();
        GameWorld::Hold(VK_LBUTTON, true);
        w.Step();
        EXPECT_EQ(p.m_isAttached, c.attaches);
        // Either way the anchor is the point the shot met.
        EXPECT_NEAR(p.m_anchorPos.z, c.wallZ, 1e-3f);
        EXPECT_FLOAT_EQ(p.m_anchorPos.y, kEye);
        EXPECT_EQ(IsPlaying(p.m_windWireInstance), !c.attaches);
        EXPECT_TRUE(GameManager::GetInstance().m_clickLatch);
    }
}

TEST_F(PlayerTest, AShotAtTheSkyMissesAndAHeldButtonFiresOnce)
{
    const TzModel world = WorldBuilder().Floor(0, -20, 20, -20, 20).WallFacingMinusZ(100, -300, 300, -300, 300).Build();
    GameWorld w(world, {0, kEye, 0});
    Player& p = w.player();
    p.m_pitch = -60.0f;
    GameWorld::Hold(VK_LBUTTON, true);
    w.Step();
    EXPECT_FALSE(p.m_isAttached);
    EXPECT_TRUE(IsPlaying(p.m_windWireInstance));
    // Still held and looking at the wall: nothing until released and pressed again.
    p.m_pitch = 0.0f;
    w.Step(3);
    EXPECT_FALSE(p.m_isAttached);
    GameWorld::Hold(VK_LBUTTON, false);
    w.Step();
    GameWorld::Hold(VK_LBUTTON, true);
    w.Step();
    EXPECT_TRUE(p.m_isAttached);
}

// Shoots at a wall 50 ahead and rides the wire (reached from the first frame) until it holds.
// Returns the frames it took, or -1.
int RideToTheWall(GameWorld& w)
{
    Player& p = w.player();
    GameWorld::Hold(VK_LBUTTON, true);
    w.Step();
    GameWorld::Hold(VK_LBUTTON, false);
    if (!p.m_isAttached) return -1;
    for (int frame = 1; frame <= 100; ++frame) {
        w.Step(1, true);
        if (!p.m_isPulling) return frame;
    }
    return -1;
}

TEST_F(PlayerTest, PulledAgainstAWallWithANormalYOfExactlyZeroThePlayerHangs)
{
    const TzModel world = WorldBuilder().Floor(0, -20, 20, -20, 20).WallFacingMinusZ(50, -300, 300, -300, 300).Build();
    GameWorld w(world, {0, kEye, 0});
    Player& p = w.player();
    ASSERT_GT(RideToTheWall(w), 0);
    // The pull gathered speed 0.4 a frame, then stopped 4 from the wall.
    EXPECT_TRUE(p.m_isAttached);
    EXPECT_EQ(p.m_hitNormal.y, 0.0f);
    EXPECT_EQ(p.m_hitNormal.z, -1.0f);
    EXPECT_EQ(p.m_pullSpeed, 0.0f);
    EXPECT_NEAR(p.m_pos.z, 46.0f, 0.5f);
    EXPECT_TRUE(p.m_isAirborne);
    EXPECT_TRUE(p.m_isLeftArmRaised);
    // Hanging: gravity off, nothing moves.
    const Vector3 hang = p.m_pos;
    w.Step(60, true);
    EXPECT_TRUE(p.m_isAttached);
    EXPECT_NEAR(p.m_pos.y, hang.y, 1e-4f);
    EXPECT_NEAR(p.m_pos.z, hang.z, 0.5f);
    EXPECT_LE(p.m_pos.z, 46.0f + 1e-4f);
    // W lets go.
    GameWorld::Hold('W', true);
    w.Step(1, true);
    EXPECT_FALSE(p.m_isAttached);
}

TEST_F(PlayerTest, AWallWithANormalYOfAThousandthLetsTheWireGoOnContact)
{
    // The wall's top leans 0.6 away over its 600 height: its normal's y is about 0.001.
    const TzModel world = WorldBuilder().Floor(0, -20, 20, -20, 20).WallFacingMinusZ(50, -300, 300, -300, 300, 0.6f).Build();
    GameWorld w(world, {0, kEye, 0});
    Player& p = w.player();
    ASSERT_GT(RideToTheWall(w), 0);
    EXPECT_NEAR(p.m_hitNormal.y, 0.001f, 1e-4f);
    EXPECT_NE(p.m_hitNormal.y, 0.0f);
    EXPECT_FALSE(p.m_isAttached) << "let go at the first contact";
    EXPECT_EQ(p.m_pullSpeed, 0.0f);
}

TEST_F(PlayerTest, SpaceWhileHangingWallJumpsAndTheJumpMovesTheUpdateAfterNext)
{
    const TzModel world = WorldBuilder().Floor(0, -20, 20, -20, 20).WallFacingMinusZ(50, -300, 300, -300, 300).Build();
    GameWorld w(world, {0, kEye, 0});
    Player& p = w.player();
    ASSERT_GT(RideToTheWall(w), 0);
    w.Step(5, true);
    ASSERT_TRUE(p.m_isAttached);
    GameWorld::Hold(VK_SPACE, true);
    w.Step(1, true);
    GameWorld::Hold(VK_SPACE, false);
    EXPECT_FALSE(p.m_isAttached);
    EXPECT_TRUE(p.m_isWallJumped);
    EXPECT_TRUE(IsPlaying(p.m_landInstance));
    // Straight up at 2.5, pushed off the wall along the unit of the contact's push (none when
    // the eye rests exactly 4 from the wall).
    EXPECT_EQ(p.m_velocity.y, 2.5f);
    EXPECT_EQ(p.m_velocity.x, p.m_wallPush.x);
    EXPECT_EQ(p.m_velocity.z, p.m_wallPush.z);
    const float push = p.m_wallPush.Length();
    EXPECT_TRUE(push == 0.0f || std::fabs(push - 1.0f) < 1e-5f) << push;
    EXPECT_LE(p.m_wallPush.z, 0.0f) << "away from the wall";
    // The next update still skips gravity; the one after moves up by 2.5.
    const float y = p.m_pos.y;
    w.Step();
    EXPECT_FALSE(p.m_isWallJumped);
    EXPECT_EQ(p.m_pos.y, y);
    w.Step();
    EXPECT_FLOAT_EQ(p.m_pos.y, y + 2.5f);
    EXPECT_FLOAT_EQ(p.m_velocity.y, 2.4f);
}

TEST_F(PlayerTest, AfterAReleaseThePlayerDriftsOnAlongThePullWhileTheSpeedDecays)
{
    const TzModel world = WorldBuilder().Floor(0, -20, 20, -20, 2000).WallFacingMinusZ(190, -300, 300, -300, 300).Build();
    GameWorld w(world, {0, kEye, 0});
    Player& p = w.player();
    GameWorld::Hold(VK_LBUTTON, true);
    w.Step();
    GameWorld::Hold(VK_LBUTTON, false);
    ASSERT_TRUE(p.m_isAttached);
    // 0.4, 0.8, ... and 4 from the tenth reached frame on.
    for (int frame = 1; frame <= 12; ++frame) {
        w.Step(1, true);
        EXPECT_NEAR(p.m_pullSpeed, std::min(0.4f * frame, 4.0f), 1e-5f) << frame;
        EXPECT_TRUE(p.m_isPulling);
    }
    // The button lets go; the player drifts on along +z, 0.075 slower each frame.
    GameWorld::Hold(VK_LBUTTON, true);
    int frames = 0;
    float speed = p.m_pullSpeed;
    while (p.m_pullSpeed > 0.0f && frames < 200) {
        const float z = p.m_pos.z;
        w.Step();
        ++frames;
        EXPECT_FALSE(p.m_isAttached);
        if (p.m_pullSpeed > 0.0f) {
            EXPECT_NEAR(p.m_pullSpeed, speed - 0.075f, 1e-4f);
            EXPECT_NEAR(p.m_pos.z - z, p.m_pullSpeed, 1e-4f) << "frame " << frames;
            EXPECT_NEAR(p.m_pos.x, 0.0f, 1e-4f);
        }
        speed = p.m_pullSpeed;
    }
    EXPECT_GE(frames, 53);
    EXPECT_LE(frames, 54);
    EXPECT_FALSE(IsPlaying(p.m_shotWireInstance));
}

TEST_F(PlayerTest, APositionBelowZMinusEightEndsTheFrameAtMinusEight)
{
    const TzModel world = FlatWorld();
    GameWorld w(world, {3, kEye, -9});
    w.Step();
    EXPECT_EQ(w.player().m_pos.z, -8.0f);
    EXPECT_EQ(w.player().m_pos.x, 3.0f);
    EXPECT_EQ(w.player().m_mCamera.Translation(), Vector3(3, kEye, -8));
    EXPECT_EQ(w.player().m_mBody.Translation(), Vector3(3, kEye, -8));
    // Walking back does not pass it either.
    GameWorld::Hold('S', true);
    w.Step(5);
    EXPECT_EQ(w.player().m_pos.z, -8.0f);
}

}  // namespace
