// The wire frame by frame: growth at 4 and the reach, the hit sound once per reach, retraction at
// 2.5, the yaw and pitch of its matrices, the spin, and the arc cosine at the edge of its range.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Game.h"
#include "GameManager.h"
#include "Player.h"
#include "RightArm.h"
#include "SoundFolderSuite.h"
#include "TzSoundInstance.h"
#include "Wire.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kDegToRad = 0.017453292f;

class WireTest : public SoundFolderSuite {
protected:
    static void SetUpTestSuite() { OpenFolder("wire", {"ShotWire.wav", "AnchorHit.Wav"}, 5.0f, 440.0f); }

    void SetUp() override
    {
        m_game = std::make_unique<Game>();
        m_wire = std::make_unique<Wire>(m_game.get());
        ASSERT_NE(m_wire->m_shotInstance, nullptr);
        ASSERT_NE(m_wire->m_anchorHitInstance, nullptr);
    }

    // A frame without a pull first, as in a run, so the next pull is a shot.
    void Idle(const Vector3& hand = Vector3::Zero) { m_wire->Update(Matrix::CreateTranslation(hand), Vector3::Zero, false); }
    void Pull(const Vector3& hand, const Vector3& target) { m_wire->Update(Matrix::CreateTranslation(hand), target, true); }

    bool HitSounded()
    {
        const bool playing = m_wire->m_anchorHitInstance->IsPlaying();
        m_wire->m_anchorHitInstance->Stop();
        return playing;
    }

    std::unique_ptr<Game> m_game;
    std::unique_ptr<Wire> m_wire;
};

TEST_F(WireTest, GrowsFourAFrameAndIsReachedOnTheFirstFrameWithinFour)
{
    struct Case {
        float distance;
        int reachFrame;
    } cases[] = {{3.0f, 1}, {4.0f, 1}, {4.01f, 2}, {10.0f, 3}, {166.3f, 42}};
    const Vector3 hand(5, 7, -1);
    for (const Case& c : cases) {
        SetUp();
        Idle(hand);
        const Vector3 target = hand + Vector3(0, 0.6f, 0.8f) * c.distance;
        for (int frame = 1; frame <= c.reachFrame; ++frame) {
            Pull(hand, target);
            const bool isLast = frame == c.reachFrame;
            EXPECT_EQ(m_wire->m_isReached, isLast) << c.distance << " frame " << frame;
            EXPECT_EQ(HitSounded(), isLast) << c.distance << " frame " << frame;
            EXPECT_NEAR(m_wire->m_length, isLast ? c.distance : 4.0f * frame, 1e-4f) << c.distance;
            EXPECT_TRUE(m_wire->m_isVisible);
        }
    }
}

TEST_F(WireTest, TipFollowsTheGrowingEndAndHoldsStillOnceReached)
{
    const Vector3 hand(1, 2, 3);
    const Vector3 target = hand + Vector3(0, 6, 8);
    Idle(hand);
    Pull(hand, target);
    Pull(hand, target);
    // Shot straight ahead of the player's heading, so the tip runs along the line to the target.
    const Vector3 along = hand + Vector3(0, 0.6f, 0.8f) * 8.0f;
    EXPECT_NEAR(m_wire->m_tip._41, along.x, 1e-4f);
    EXPECT_NEAR(m_wire->m_tip._42, along.y, 1e-4f);
    EXPECT_NEAR(m_wire->m_tip._43, along.z, 1e-4f);
    const Matrix before = m_wire->m_tip;
    Pull(hand, target);
    ASSERT_TRUE(m_wire->m_isReached);
    EXPECT_EQ(m_wire->m_tip, before);
    // The model itself reaches the target: its unit length is scaled by the wire's.
    const Vector3 end = Vector3::Transform(Vector3(0, 0, 1), m_wire->m_world);
    EXPECT_NEAR((end - target).Length(), 0.0f, 1e-4f);
}

TEST_F(WireTest, ReachedOnTheFirstFrameLeavesTheTipWhereTheLastShotPutIt)
{
    Idle();
    Pull(Vector3::Zero, Vector3(0, 0, 40));
    Idle();
    const Matrix tip = m_wire->m_tip;
    EXPECT_NEAR(tip._43, 1.5f, 1e-6f);
    Idle();
    ASSERT_EQ(m_wire->m_length, 0.0f);
    // From length 0, with the anchor point 2 from the hand.
    Pull(Vector3(0, 0, 38), Vector3(0, 0, 40));
    EXPECT_TRUE(m_wire->m_isReached);
    EXPECT_FLOAT_EQ(m_wire->m_length, 2.0f);
    EXPECT_TRUE(HitSounded());
    EXPECT_EQ(m_wire->m_tip, tip);
}

TEST_F(WireTest, ZeroDistanceIsReachedWithTheHitSoundButStaysHidden)
{
    Idle(Vector3(3, 4, 5));
    Pull(Vector3(3, 4, 5), Vector3(3, 4, 5));
    EXPECT_TRUE(m_wire->m_isReached);
    EXPECT_EQ(m_wire->m_length, 0.0f);
    EXPECT_FALSE(m_wire->m_isVisible);
    EXPECT_TRUE(HitSounded());
}

TEST_F(WireTest, HitSoundsOnlyOnTheFirstReachedFrameAndAgainAfterFallingShort)
{
    const Vector3 target(0, 0, 20);
    Idle();
    int frame = 0;
    while (!m_wire->m_isReached) {
        Pull(Vector3::Zero, target);
        ASSERT_LT(++frame, 10);
    }
    EXPECT_TRUE(HitSounded());
    for (int more = 0; more < 5; ++more) {
        Pull(Vector3::Zero, target);
        EXPECT_TRUE(m_wire->m_isReached);
        EXPECT_FALSE(HitSounded()) << "reached frame " << more + 2;
    }
    // The hand moves away by more than 4 in one frame: short this frame, reached again the next.
    Pull(Vector3(0, 0, -4.5f), target);
    EXPECT_FALSE(m_wire->m_isReached);
    EXPECT_FALSE(HitSounded());
    Pull(Vector3(0, 0, -4.5f), target);
    EXPECT_TRUE(m_wire->m_isReached);
    EXPECT_TRUE(HitSounded());
}

TEST_F(WireTest, ShotSoundsOnThePullingFrameAfterAFrameWithoutAPull)
{
    Idle();
    Pull(Vector3::Zero, Vector3(0, 0, 100));
    EXPECT_TRUE(m_wire->m_shotInstance->IsPlaying());
    m_wire->m_shotInstance->Stop();
    Pull(Vector3::Zero, Vector3(0, 0, 100));
    EXPECT_FALSE(m_wire->m_shotInstance->IsPlaying());
    Idle();
    // Still drawing back: a new shot, which goes on from the current length.
    EXPECT_FLOAT_EQ(m_wire->m_length, 5.5f);
    Pull(Vector3::Zero, Vector3(0, 0, 100));
    EXPECT_TRUE(m_wire->m_shotInstance->IsPlaying());
    EXPECT_FLOAT_EQ(m_wire->m_length, 9.5f);
}

TEST_F(WireTest, VanishesAfterCeilOfLengthOverTwoAndAHalfFramesKeepingItsLastMatrices)
{
    const float lengths[] = {2.5f, 3.0f, 10.0f, 166.3f};
    for (float length : lengths) {
        SetUp();
        Idle();
        const Vector3 target(0, 0, length);
        while (!m_wire->m_isReached) {
            Pull(Vector3::Zero, target);
        }
        const int expected = static_cast<int>(std::ceil(length / 2.5f));
        int frames = 0;
        Matrix world;
        Matrix tip;
        while (m_wire->m_isVisible) {
            world = m_wire->m_world;
            tip = m_wire->m_tip;
            // Following the hand back.
            Idle(Vector3(0, 1, 0));
            ++frames;
            ASSERT_LE(frames, expected) << length;
        }
        EXPECT_EQ(frames, expected) << length;
        EXPECT_EQ(m_wire->m_length, 0.0f);
        EXPECT_EQ(m_wire->m_world, world) << length;
        EXPECT_EQ(m_wire->m_tip, tip) << length;
    }
}

TEST_F(WireTest, RetractingKeepsTheLastDirectionAndPitchButFollowsTheHand)
{
    Idle();
    Pull(Vector3::Zero, Vector3(0, 30, 40));
    const float pitch = m_wire->m_pitch;
    const Vector3 direction = m_wire->m_direction;
    Idle(Vector3(7, 1, 2));
    EXPECT_EQ(m_wire->m_direction, direction);
    EXPECT_EQ(m_wire->m_pitch, pitch);
    EXPECT_NEAR(m_wire->m_pitch, -36.8699f, 1e-3f);
    EXPECT_NEAR(m_wire->m_world._41, 7.0f, 1e-5f);
    EXPECT_NEAR(m_wire->m_world._42, 1.0f, 1e-5f);
    EXPECT_NEAR(m_wire->m_world._43, 2.0f, 1e-5f);
}

TEST_F(WireTest, YawOfAVerticalShotIs90AndOtherwiseFollowsTheHeading)
{
    struct Case {
        Vector3 direction;
        float yaw;
    } cases[] = {
        {{0, 50, 0}, 90.0f}, {{0, -50, 0}, 90.0f}, {{0, 0, 10}, 0.0f}, {{10, 0, 0}, 90.0f},
        {{-10, 3, 0}, -90.0f}, {{0, 0, -10}, 180.0f}, {{-10, 0, -10}, -135.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        Idle();
        Pull(Vector3::Zero, c.direction);
        EXPECT_NEAR(m_wire->m_yaw, c.yaw, 1e-3f) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

TEST_F(WireTest, PullOnANewWiresFirstFrameTakesNoForwardSoThePitchIsMeasuredAgainstZero)
{
    m_game->m_player->m_yaw = 45.0f;
    Pull(Vector3::Zero, Vector3(0, 0, 100));
    EXPECT_FALSE(m_wire->m_shotInstance->IsPlaying());
    EXPECT_EQ(m_wire->m_shotForward, Vector3::Zero);
    EXPECT_FLOAT_EQ(m_wire->m_pitch, 90.0f);
    Pull(Vector3::Zero, Vector3(0, 100, 0));
    EXPECT_FLOAT_EQ(m_wire->m_pitch, -90.0f);

    // The next shot takes the player's heading.
    Idle();
    Pull(Vector3::Zero, Vector3(0, 0, 100));
    EXPECT_NEAR(m_wire->m_shotForward.x, std::sin(45 * kDegToRad), 1e-6f);
    EXPECT_NEAR(m_wire->m_shotForward.z, std::cos(45 * kDegToRad), 1e-6f);
    EXPECT_NEAR(m_wire->m_pitch, 45.0f, 1e-3f);
}

TEST_F(WireTest, SpinRunsFrom50To400ThenBackTo0)
{
    Idle();
    const float expected[] = {50, 100, 150, 200, 250, 300, 350, 400, 0, 50};
    for (float spin : expected) {
        Pull(Vector3::Zero, Vector3(0, 0, 1000));
        EXPECT_EQ(m_wire->m_spin, spin);
    }
}

// This folder has no sword sounds: the arm slashes all the same, without a voice.
TEST_F(WireTest, SwordArmWithoutItsSoundFilesSlashesSilently)
{
    GameManager::GetInstance().m_rightButtonLatch = false;
    RightArm& arm = *m_game->m_rightArm;
    EXPECT_EQ(arm.m_swingInstance, nullptr);
    EXPECT_EQ(arm.m_slashInstance, nullptr);
    int swings = 0;
    for (int frame = 1; frame <= 70; ++frame) {
        arm.Update(Matrix::Identity, frame == 1);
        swings += arm.m_isSwing;
    }
    EXPECT_EQ(swings, 10);
    EXPECT_EQ(arm.m_blend, 0.0f);
}

TEST(AngleBetween, DotProductsJustPastOneCountAsParallel)
{
    // Vectors whose normalised dot product rounds to just above 1 (or below -1) in single
    // precision, where the arc cosine has no value.
    int pastOne = 0;
    for (int i = 1; i < 2000; ++i) {
        const Vector3 a(0.1f * i, 0.37f * i + 1, 0.011f * i + 0.3f);
        Vector3 ua;
        a.Normalize(ua);
        const float dot = ua.Dot(ua);
        if (dot > 1.0f) {
            ++pastOne;
            EXPECT_EQ(AngleBetween(a, a), 0.0f) << i;
            EXPECT_FLOAT_EQ(std::fabs(AngleBetween(a, -a)), 180.0f) << i;
        }
    }
    EXPECT_GT(pastOne, 0);
}

TEST(AngleBetween, SignFollowsTheSecondVectorPointingUp)
{
    EXPECT_NEAR(AngleBetween(Vector3(0, 0, 1), Vector3(0, 1, 1)), -45.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween(Vector3(0, 0, 1), Vector3(0, -1, 1)), 45.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween(Vector3(0, 0, 1), Vector3(1, 0, 0)), 90.0f, 1e-4f);
    // A zero vector normalises to zero: the dot product is 0.
    EXPECT_NEAR(AngleBetween(Vector3::Zero, Vector3(0, 0, 1)), 90.0f, 1e-4f);
}

}  // namespace
