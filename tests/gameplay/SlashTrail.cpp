// The slash trail's recording and fade, without a device: its buffer cannot be made, so it
// writes and draws nothing, but it counts and fades all the same.
#include <gtest/gtest.h>

#include "SlashTrail.h"

using namespace DirectX::SimpleMath;

namespace {

Matrix Slot(int k) { return Matrix::CreateTranslation(0.0f, static_cast<float>(k), 0.0f); }

TEST(SlashTrail, StartsIdleWithTenIdentitySlots)
{
    SlashTrail trail;
    EXPECT_EQ(trail.m_count, 0);
    EXPECT_EQ(trail.m_alpha, 0.0f);
    for (const Matrix& m : trail.m_matrices) {
        EXPECT_EQ(m, Matrix::Identity);
    }
    EXPECT_EQ(trail.m_vertexBuffer.m_pBuffer, nullptr);
    trail.Draw();
}

TEST(SlashTrail, RecordsOneSlotPerSlashFrameAtFullAlpha)
{
    SlashTrail trail;
    for (int k = 0; k < 10; ++k) {
        trail.Update(Slot(k), true);
        EXPECT_EQ(trail.m_count, k + 1);
        EXPECT_EQ(trail.m_alpha, 1.0f);
        EXPECT_EQ(trail.m_matrices[k], Slot(k));
    }
}

TEST(SlashTrail, FadesForFortyFramesAndIsClearedOnTheFortyFirstWithoutAdd)
{
    SlashTrail trail;
    for (int k = 0; k < 10; ++k) {
        trail.Update(Slot(k), true);
    }
    trail.Update(Slot(99), false);
    EXPECT_FLOAT_EQ(trail.m_alpha, 0.975f);
    for (int frame = 2; frame <= 40; ++frame) {
        trail.Update(Slot(99), false);
        EXPECT_EQ(trail.m_count, 10) << "frame " << frame;
    }
    // Forty steps of 0.025 leave a sliver of alpha in single precision.
    EXPECT_GT(trail.m_alpha, 0.0f);
    EXPECT_LT(trail.m_alpha, 1e-5f);
    // The ribbon stays where the slash left it while it fades.
    EXPECT_EQ(trail.m_matrices[9], Slot(9));
    trail.Update(Slot(99), false);
    EXPECT_EQ(trail.m_count, 0);
    EXPECT_EQ(trail.m_alpha, 0.0f);
    trail.Update(Slot(99), false);
    EXPECT_EQ(trail.m_count, 0);
    EXPECT_EQ(trail.m_alpha, 0.0f);
}

TEST(SlashTrail, AnEleventhAddKeepsTheTenAndWritesNothingPastTheLastSlot)
{
    SlashTrail trail;
    for (int k = 0; k < 10; ++k) {
        trail.Update(Slot(k), true);
    }
    trail.Update(Slot(10), true);
    EXPECT_EQ(trail.m_count, 10);
    EXPECT_EQ(trail.m_alpha, 1.0f);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(trail.m_matrices[k], Slot(k));
    }
}

TEST(SlashTrail, ANewSlashAfterTheClearStartsAtTheFirstSlot)
{
    SlashTrail trail;
    for (int k = 0; k < 10; ++k) {
        trail.Update(Slot(k), true);
    }
    for (int frame = 0; frame < 41; ++frame) {
        trail.Update(Slot(99), false);
    }
    trail.Update(Slot(50), true);
    EXPECT_EQ(trail.m_count, 1);
    EXPECT_EQ(trail.m_matrices[0], Slot(50));
    EXPECT_EQ(trail.m_alpha, 1.0f);
}

}  // namespace
