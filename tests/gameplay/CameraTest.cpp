// The camera of a running game: the field of view narrowing while the player hangs on the wire
// or slides and widening back, and the view and projection it writes into the camera record.
#include <gtest/gtest.h>

#include <cmath>

#include "Camera.h"
#include "GameWorld.h"
#include "TestWorld.h"
#include "TzShaderManager.h"

using DirectX::SimpleMath::Vector3;
using qmtest::GameWorld;

namespace {

TzModel Floor()
{
    return qmtest::WorldBuilder().Floor(0, -100, 100, -100, 100).Build();
}

// Frames until the field of view first equals the limit, or -1 after 1000.
int FramesToReach(Camera& camera, float limit, bool wireReached)
{
    for (int frame = 1; frame <= 1000; ++frame) {
        camera.Update(wireReached);
        if (camera.m_fov == limit) return frame;
    }
    return -1;
}

TEST(Camera, NarrowsToFortyWhileAttachedOrSlidingAndWidensBackToSixty)
{
    const TzModel world = Floor();
    struct Case {
        const char* what;
        bool attached;
        bool sliding;
        bool wireReached;
        int frames;  // to 40, from 60
    };
    // Single-precision steps: 200 of 0.1 leave it just above 40, so the 201st clamps.
    for (const Case& c : {Case{"attached, wire not reached", true, false, false, 201},
                          Case{"attached, wire reached", true, false, true, 58},
                          Case{"sliding", false, true, false, 201},
                          Case{"sliding, wire reached", false, true, true, 58}}) {
        SCOPED_TRACE(c.what);
        GameWorld w(world, {0, 11.25f, 0});
        Camera camera(60.0f);
        w.player().m_isAttached = c.attached;
        w.player().m_isSliding = c.sliding;
        camera.Update(c.wireReached);
        EXPECT_FLOAT_EQ(camera.m_fov, c.wireReached ? 59.65f : 59.9f);
        EXPECT_EQ(FramesToReach(camera, 40.0f, c.wireReached) + 1, c.frames);
        camera.Update(c.wireReached);
        EXPECT_EQ(camera.m_fov, 40.0f) << "held at the limit";

        // Let go: 0.5 a frame, 60 in the 40th frame and held there; a reached wire alone widens.
        w.player().m_isAttached = false;
        w.player().m_isSliding = false;
        EXPECT_EQ(FramesToReach(camera, 60.0f, true), 40);
        camera.Update(false);
        EXPECT_EQ(camera.m_fov, 60.0f);
    }
}

TEST(Camera, LooksFromTheEyeAlongTheForwardWithASixteenByNinePerspective)
{
    const TzModel world = Floor();
    GameWorld w(world, {5, 11.25f, -3});
    w.player().m_yaw = 90.0f;
    w.player().m_pitch = 30.0f;
    Camera camera(60.0f);
    camera.Update(false);
    const cbCamera& record = TzShaderManager::GetInstance().m_cbCamera.m_work;
    EXPECT_NEAR(record.g_CamPos.x, 5.0f, 1e-4f);
    EXPECT_NEAR(record.g_CamPos.y, 11.25f, 1e-4f);
    EXPECT_NEAR(record.g_CamPos.z, -3.0f, 1e-4f);
    // The look goes along the view's +z: the forward turned into view space is (0, 0, 1).
    const Vector3 forward = Vector3::TransformNormal(w.player().GetForward(), record.g_mV);
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
    const float c = 1.0f / std::tan(30.0f * 0.017453292f);
    EXPECT_NEAR(record.g_mP._11, c / 1.7777778f, 1e-4f);
    EXPECT_NEAR(record.g_mP._22, c, 1e-4f);
    EXPECT_NEAR(record.g_mP._33, 1.00001f, 1e-5f);
    EXPECT_EQ(record.g_mP._34, 1.0f);
    EXPECT_NEAR(record.g_mP._43, -0.0100001f, 1e-6f);
    EXPECT_EQ(record.g_mP._44, 0.0f);
}

}  // namespace
