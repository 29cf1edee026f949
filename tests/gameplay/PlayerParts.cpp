// The first-person parts frame by frame: the pose blend, the right arm's attack timeline and its
// button latch and swing voice, the left arm's rise and fall and the leg's kick. No drawing here.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game.h"
#include "GameManager.h"
#include "Katana.h"
#include "LeftArm.h"
#include "Leg.h"
#include "RightArm.h"
#include "SoundFolderSuite.h"
#include "Wire.h"
#include "TzSoundInstance.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kDegToRad = 0.017453292f;

void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, float tolerance)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "row " << r << " column " << c;
        }
    }
}

// A folder with long sounds (so a started voice is still playing when the test looks) and no
// models: the parts get empty models from the cache and work all the same.
class PlayerPartsTest : public SoundFolderSuite {
protected:
    static void SetUpTestSuite() { OpenFolder("parts", {"Swing.Wav", "Slash.Wav"}, 5.0f, 440.0f); }

    void SetUp() override
    {
        GameManager::GetInstance().m_rightButtonLatch = false;
        m_game = std::make_unique<Game>();
    }

    std::unique_ptr<Game> m_game;
};

TEST_F(PlayerPartsTest, SetPoseTurnsRollThenPitchThenYawAndEndsAtTheEndTranslation)
{
    LeftArm part;
    part.SetPose(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(30, 40, 50));
    EXPECT_EQ(part.m_startPose, Matrix::CreateTranslation(1, 2, 3));
    const Matrix rotation = Matrix::CreateRotationZ(50 * kDegToRad) * Matrix::CreateRotationX(30 * kDegToRad) *
                            Matrix::CreateRotationY(40 * kDegToRad);
    ExpectMatrixNear(part.m_endPose, rotation * Matrix::CreateTranslation(4, 5, 6), 1e-5f);
    EXPECT_EQ(part.m_endPose.Translation(), Vector3(4, 5, 6));
    EXPECT_EQ(part.m_pose, part.m_startPose);
}

TEST_F(PlayerPartsTest, UpdatePoseBlendsTheTurnByTheShorterArcAndTheTranslationInLine)
{
    LeftArm part;
    part.SetPose(Vector3(0, 0, 0), Vector3(2, -4, 8), Vector3(0, 90, 0));
    part.m_blend = 0.5f;
    part.UpdatePose();
    Matrix expected = Matrix::CreateRotationY(45 * kDegToRad);
    expected.Translation(Vector3(1, -2, 4));
    ExpectMatrixNear(part.m_pose, expected, 1e-5f);

    // 350 degrees one way is 10 the other: halfway is -5, not 175.
    part.SetPose(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, 350, 0));
    part.UpdatePose();
    ExpectMatrixNear(part.m_pose, Matrix::CreateRotationY(-5 * kDegToRad), 1e-5f);
}

// One update of the right arm after another, from a press on frame 1.
struct ArmFrame {
    int frame;
    bool windUp;
    bool slashing;
    bool swing;
    float blend;
};

TEST_F(PlayerPartsTest, RightArmWindsUpForNineFramesSlashesForTenAndRestsAgainAfterFrame69)
{
    RightArm& arm = *m_game->m_rightArm;
    const ArmFrame table[] = {
        {1, true, false, false, 0.1f},   {2, true, false, false, 0.2f},  {9, true, false, false, 0.9f},
        {10, false, true, true, 0.1f},   {11, false, true, true, 0.2f},  {18, false, true, true, 0.9f},
        // The slash ends at 1 and the first return step runs in the same frame.
        {19, false, false, true, 0.98f}, {20, false, false, false, 0.96f}, {44, false, false, false, 0.48f},
        // The 50th return step leaves a rounding's worth above 0; the 51st clamps it.
        {68, false, false, false, 0.0f}, {69, false, false, false, 0.0f},
    };
    size_t next = 0;
    for (int frame = 1; frame <= 69; ++frame) {
        arm.Update(Matrix::Identity, frame <= 3);
        EXPECT_EQ(arm.m_isSwing, frame >= 10 && frame <= 19) << "frame " << frame;
        EXPECT_FALSE(arm.m_isEnemyHit) << "frame " << frame;
        if (next < std::size(table) && table[next].frame == frame) {
            const ArmFrame& row = table[next++];
            EXPECT_EQ(arm.m_isWindUp, row.windUp) << "frame " << frame;
            EXPECT_EQ(arm.m_isSlashing, row.slashing) << "frame " << frame;
            EXPECT_EQ(arm.m_isSwing, row.swing) << "frame " << frame;
            EXPECT_NEAR(arm.m_blend, row.blend, 2e-5f) << "frame " << frame;
        }
        if (frame < 69) {
            EXPECT_GT(arm.m_blend, 0.0f) << "frame " << frame;
        }
    }
    EXPECT_EQ(next, std::size(table));
    // Exactly 0 again: the arm is idle from frame 70 on.
    EXPECT_EQ(arm.m_blend, 0.0f);
}

TEST_F(PlayerPartsTest, RightArmIgnoresPressesDuringTheAttackAndNeedsTheButtonSeenUpWhenIdle)
{
    RightArm& arm = *m_game->m_rightArm;
    int windUps = 0;
    auto step = [&](bool input) {
        const bool wasWindingUp = arm.m_isWindUp;
        arm.Update(Matrix::Identity, input);
        windUps += arm.m_isWindUp && !wasWindingUp;
    };
    step(true);  // frame 1 starts the attack
    step(false);
    for (int frame = 3; frame <= 69; ++frame) {
        // Pressed again and again during the wind-up, the slash and the return.
        step(frame % 2 == 0);
    }
    EXPECT_EQ(windUps, 1);
    EXPECT_EQ(arm.m_blend, 0.0f);

    // Held on into the first idle frame: the latch the last press set is still set.
    step(true);
    step(true);
    EXPECT_EQ(windUps, 1);
    EXPECT_FALSE(arm.m_isWindUp);
    // Up on an idle frame, then down: the next attack.
    step(false);
    step(true);
    EXPECT_EQ(windUps, 2);
    EXPECT_TRUE(arm.m_isWindUp);
    EXPECT_NEAR(arm.m_blend, 0.1f, 1e-6f);
}

TEST_F(PlayerPartsTest, RightArmRestsAtTheSlashStartAndTheFirstWindUpFrameJumpsOntoTheWindUpPath)
{
    RightArm& arm = *m_game->m_rightArm;
    const Matrix owner = Matrix::CreateRotationY(30 * kDegToRad) * Matrix::CreateTranslation(10, 20, 30);
    arm.Update(owner, false);
    ExpectMatrixNear(arm.m_world, Matrix::CreateTranslation(2.5f, -1.5f, 1) * Matrix::CreateTranslation(-0.5f, 0.1f, 0) * owner,
                     1e-5f);

    arm.Update(owner, true);
    const Vector3 onPath = Vector3(-0.1f, 0.1f, 0) * 0.1f;
    EXPECT_NEAR(arm.m_pose._41, onPath.x, 1e-6f);
    EXPECT_NEAR(arm.m_pose._42, onPath.y, 1e-6f);
    EXPECT_EQ(arm.m_pose._43, 0.0f);
    // A tenth of the wind-up's turn.
    const Quaternion full = Quaternion::CreateFromYawPitchRoll(-20 * kDegToRad, 0, 20 * kDegToRad);
    Matrix turned = Matrix::CreateFromQuaternion(Quaternion::Slerp(Quaternion(), full, 0.1f));
    turned.Translation(onPath);
    ExpectMatrixNear(arm.m_pose, turned, 1e-5f);
    ExpectMatrixNear(arm.m_world, Matrix::CreateTranslation(2.5f, -1.5f, 1) * turned * owner, 1e-4f);

    // The katana rides in the hand.
    Katana katana;
    katana.SetMatrix(arm.m_world);
    EXPECT_EQ(katana.m_world, Matrix::CreateTranslation(-0.5f, -0.25f, 2) * arm.m_world);
}

TEST_F(PlayerPartsTest, SwingVoiceStartsOnTheFirstSlashFrameAndAgainOnlyOnceItHasEnded)
{
    RightArm& arm = *m_game->m_rightArm;
    ASSERT_NE(arm.m_swingInstance, nullptr);
    ASSERT_NE(arm.m_slashInstance, nullptr);
    for (int frame = 1; frame <= 9; ++frame) {
        arm.Update(Matrix::Identity, frame == 1);
        EXPECT_FALSE(arm.m_swingInstance->IsPlaying()) << "frame " << frame;
    }
    arm.Update(Matrix::Identity, false);
    EXPECT_TRUE(arm.m_swingInstance->IsPlaying());
    // Nothing to hit: the slash voice stays silent.
    EXPECT_FALSE(arm.m_slashInstance->IsPlaying());

    arm.m_swingInstance->Stop();
    arm.Update(Matrix::Identity, false);
    EXPECT_TRUE(arm.m_swingInstance->IsPlaying());
    // After the slash nothing starts it.
    for (int frame = 12; frame <= 19; ++frame) {
        arm.Update(Matrix::Identity, false);
    }
    arm.m_swingInstance->Stop();
    arm.Update(Matrix::Identity, false);
    EXPECT_FALSE(arm.m_swingInstance->IsPlaying());
}

TEST_F(PlayerPartsTest, LeftArmRisesIn25FramesStaysUpAndFallsIn34)
{
    LeftArm& arm = *m_game->m_leftArm;
    const Matrix owner = Matrix::CreateRotationX(-20 * kDegToRad) * Matrix::CreateTranslation(0, 8, 0);
    for (int frame = 1; frame <= 40; ++frame) {
        arm.Update(owner, true);
        EXPECT_TRUE(arm.m_isActive);
        if (frame < 25) {
            EXPECT_LT(arm.m_blend, 1.0f) << "frame " << frame;
        } else {
            EXPECT_EQ(arm.m_blend, 1.0f) << "frame " << frame;
        }
    }
    ExpectMatrixNear(arm.m_world, Matrix::CreateTranslation(-2, -1, -1.2f) * Matrix::CreateTranslation(0, 0, 3.5f) * owner,
                     1e-5f);

    for (int frame = 1; frame <= 34; ++frame) {
        arm.Update(owner, false);
        EXPECT_FALSE(arm.m_isActive);
        if (frame < 34) {
            EXPECT_GT(arm.m_blend, 0.0f) << "frame " << frame;
        } else {
            EXPECT_EQ(arm.m_blend, 0.0f) << "frame " << frame;
        }
    }
    ExpectMatrixNear(arm.m_world, Matrix::CreateTranslation(-2, -1, -1.2f) * owner, 1e-5f);
}

TEST_F(PlayerPartsTest, LegKicksInTenFramesAndAKickDuringTheFallRisesFromWhereTheLegIs)
{
    Leg& leg = *m_game->m_leg;
    const Matrix owner = Matrix::CreateTranslation(0, 8, 0);
    leg.Update(owner, true);
    EXPECT_NEAR(leg.m_blend, 0.1f, 1e-6f);
    for (int frame = 2; frame <= 9; ++frame) {
        leg.Update(owner, false);
        EXPECT_TRUE(leg.m_isActive) << "frame " << frame;
        EXPECT_NEAR(leg.m_blend, 0.1f * frame, 1e-5f) << "frame " << frame;
    }
    // The frame that completes the kick already starts the fall.
    leg.Update(owner, false);
    EXPECT_FALSE(leg.m_isActive);
    EXPECT_NEAR(leg.m_blend, 0.97f, 1e-6f);
    for (int frame = 1; frame <= 10; ++frame) {
        leg.Update(owner, false);
    }
    EXPECT_NEAR(leg.m_blend, 0.67f, 1e-5f);

    // A wall jump now: 0.77, 0.87, 0.97, then 1 and at once 0.97 again, four frames in all.
    leg.Update(owner, true);
    EXPECT_NEAR(leg.m_blend, 0.77f, 1e-5f);
    int frames = 1;
    while (leg.m_isActive) {
        leg.Update(owner, false);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_NEAR(leg.m_blend, 0.97f, 1e-6f);

    // Down to rest, where it stays.
    for (int frame = 1; frame <= 40; ++frame) {
        leg.Update(owner, false);
    }
    EXPECT_EQ(leg.m_blend, 0.0f);
    ExpectMatrixNear(leg.m_world, Matrix::CreateTranslation(1.5f, -3.5f, -5.5f) * owner, 1e-5f);
}

// A part held at a blend (as the preview pictures it) sits where Update puts it at that blend:
// after 10 frames of the left arm's rise, in the right arm's slash and return, in the leg's kick.
TEST_F(PlayerPartsTest, PlaceAtHoldsEachPartWhereUpdateShowsItAtTheSameBlend)
{
    const Matrix owner = Matrix::CreateRotationY(-35 * kDegToRad) * Matrix::CreateTranslation(5, 8, -3);
    auto expectHeldLike = [&](playerParts& moving, playerParts& held, const std::string& what) {
        held.PlaceAt(owner, moving.m_blend);
        EXPECT_EQ(held.m_blend, moving.m_blend) << what;
        ExpectMatrixNear(held.m_world, moving.m_world, 1e-5f);
    };

    LeftArm& arm = *m_game->m_leftArm;
    for (int frame = 1; frame <= 10; ++frame) {
        arm.Update(owner, true);
    }
    ASSERT_GT(arm.m_blend, 0.3f);
    LeftArm heldArm;
    expectHeldLike(arm, heldArm, "left arm rising");

    RightArm& sword = *m_game->m_rightArm;
    RightArm heldSword(m_game.get());
    sword.Update(owner, true);
    for (int frame = 2; frame <= 40; ++frame) {
        sword.Update(owner, false);
        if (sword.m_isSlashing || (frame > 20 && sword.m_blend > 0.0f)) {
            expectHeldLike(sword, heldSword, "right arm, frame " + std::to_string(frame));
        }
    }
    ASSERT_GT(sword.m_blend, 0.0f);

    Leg& leg = *m_game->m_leg;
    leg.Update(owner, true);
    for (int frame = 2; frame <= 5; ++frame) {
        leg.Update(owner, false);
    }
    ASSERT_TRUE(leg.m_isActive);
    Leg heldLeg;
    expectHeldLike(leg, heldLeg, "leg kicking");
}

// This folder has no wire sounds: the wire shoots, reaches and draws back without a voice.
TEST_F(PlayerPartsTest, WireWithoutItsSoundFilesWorksSilently)
{
    Wire& wire = *m_game->m_wire;
    EXPECT_EQ(wire.m_shotInstance, nullptr);
    EXPECT_EQ(wire.m_anchorHitInstance, nullptr);
    wire.Update(Matrix::Identity, Vector3::Zero, false);
    for (int frame = 1; frame <= 3; ++frame) {
        wire.Update(Matrix::Identity, Vector3(0, 0, 10), true);
    }
    EXPECT_TRUE(wire.m_isReached);
    for (int frame = 1; frame <= 4; ++frame) {
        wire.Update(Matrix::Identity, Vector3(0, 0, 10), false);
    }
    EXPECT_FALSE(wire.m_isVisible);
}

}  // namespace
