// Scene switching at the start of the next frame, ownership of requested scenes, and the fixed
// order inside a scene's frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Scene.h"
#include "SceneManager.h"
#include "TzShaderManager.h"

namespace {

// Runs SceneManager with scenes that write their creation, frame steps and deletion into this one
// log, then compares the log with the expected order. Scenes are made with new and handed to
// ChangeScene, after which the manager deletes them. TakeLog empties the log, so each comparison
// covers only what happened since the last one. The final test leaves the manager out and calls
// Frame directly, watching the light record's dirty flag from inside the steps.
std::vector<std::string> g_log;

class RecordingScene : public Scene
{
public:
    // The log line is built from m_name because the parameter has already been moved from.
    explicit RecordingScene(std::string name) : m_name(std::move(name)) { g_log.push_back("new " + m_name); }
    ~RecordingScene() override { g_log.push_back("delete " + m_name); }

    void Update() override
    {
        g_log.push_back("update " + m_name);
        // Calling an empty std::function throws, so scenes without a hook must skip this.
        if (m_onUpdate)
        {
            m_onUpdate();
        }
    }
    void SetCamera() override { g_log.push_back("camera " + m_name); }
    void Draw() override { g_log.push_back("draw " + m_name); }

    std::string m_name;
    std::function<void()> m_onUpdate;
};

using Log = std::vector<std::string>;

// Swapping with an empty log returns the entries and clears g_log in one step.
Log TakeLog()
{
    Log log;
    log.swap(g_log);
    return log;
}

class SceneManagerTest : public ::testing::Test
{
protected:
    // The fixture's manager is destroyed after the test body, so its scenes may log a "delete"
    // after the last TakeLog. Clearing here keeps such lines out of the next test.
    void SetUp() override { g_log.clear(); }
    SceneManager m_manager;
};

TEST_F(SceneManagerTest, NothingToRunDoesNothing)
{
    m_manager.Update();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(m_manager.m_currentScene, nullptr);
}

TEST_F(SceneManagerTest, FirstRequestBecomesCurrentAtTheNextUpdate)
{
    m_manager.ChangeScene(new RecordingScene("A"));
    EXPECT_EQ(TakeLog(), (Log {"new A"}));
    // A request only waits; the current scene changes inside Update.
    EXPECT_EQ(m_manager.m_currentScene, nullptr);
    m_manager.Update();
    EXPECT_EQ(TakeLog(), (Log {"update A", "camera A", "draw A"}));
    m_manager.Update();
    EXPECT_EQ(TakeLog(), (Log {"update A", "camera A", "draw A"}));
}

TEST_F(SceneManagerTest, SceneRequestedDuringAFrameTakesOverAtTheStartOfTheNext)
{
    auto* a = new RecordingScene("A");
    a->m_onUpdate = [this, a] {
        a->m_onUpdate = nullptr;
        m_manager.ChangeScene(new RecordingScene("B"));
    };
    m_manager.ChangeScene(a);
    m_manager.Update();
    // The old scene finishes its frame; the new one exists alongside it.
    EXPECT_EQ(TakeLog(), (Log {"new A", "update A", "new B", "camera A", "draw A"}));
    // The switch comes before the frame, so A is deleted before B's first update and never runs
    // again.
    m_manager.Update();
    EXPECT_EQ(TakeLog(), (Log {"delete A", "update B", "camera B", "draw B"}));
    m_manager.Release();
    EXPECT_EQ(TakeLog(), (Log {"delete B"}));
    EXPECT_EQ(m_manager.m_currentScene, nullptr);
    EXPECT_EQ(m_manager.m_nextScene, nullptr);
}

TEST_F(SceneManagerTest, ReplacedRequestIsDeletedNotLeaked)
{
    m_manager.ChangeScene(new RecordingScene("A"));
    m_manager.Update();
    TakeLog();
    m_manager.ChangeScene(new RecordingScene("B"));
    m_manager.ChangeScene(new RecordingScene("C"));
    // C is constructed before ChangeScene is entered, so "new C" precedes "delete B". Only one
    // request can wait at a time.
    EXPECT_EQ(TakeLog(), (Log {"new B", "new C", "delete B"}));
    m_manager.Update();
    EXPECT_EQ(TakeLog(), (Log {"delete A", "update C", "camera C", "draw C"}));
}

TEST_F(SceneManagerTest, RequestingTheCurrentSceneAgainKeepsIt)
{
    auto* a = new RecordingScene("A");
    m_manager.ChangeScene(a);
    m_manager.Update();
    m_manager.ChangeScene(new RecordingScene("B"));
    // Asking for the running scene again withdraws B; A is never deleted by the request.
    m_manager.ChangeScene(a);
    // With B already withdrawn, repeating the request must change nothing.
    m_manager.ChangeScene(a);
    TakeLog();
    m_manager.Update();
    EXPECT_EQ(TakeLog(), (Log {"update A", "camera A", "draw A"}));
    EXPECT_EQ(m_manager.m_currentScene, a);
}

TEST_F(SceneManagerTest, ReleaseDestroysTheCurrentAndAPendingScene)
{
    m_manager.ChangeScene(new RecordingScene("A"));
    m_manager.Update();
    m_manager.ChangeScene(new RecordingScene("B"));
    TakeLog();
    // The running scene goes first, then the one that never ran.
    m_manager.Release();
    EXPECT_EQ(TakeLog(), (Log {"delete A", "delete B"}));
    // A second Release must find nothing left to delete, or the scenes would be freed twice.
    m_manager.Release();
    EXPECT_TRUE(TakeLog().empty());
    m_manager.Update();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SceneManagerTest, DestructionFreesWhatIsLeft)
{
    {
        // A local manager is used so that its destructor runs while the test can still read the
        // log.
        SceneManager manager;
        manager.ChangeScene(new RecordingScene("A"));
        manager.Update();
        manager.ChangeScene(new RecordingScene("B"));
        TakeLog();
    }
    EXPECT_EQ(TakeLog(), (Log {"delete A", "delete B"}));
}

// The light record is uploaded after the update (which may change it) and before the camera
// step and the draw.
class LightWatchingScene : public Scene
{
public:
    void Update() override
    {
        g_log.push_back("update");
        if (m_isChangingLight)
        {
            // Asking for the record through Work() marks it dirty, which is what makes the frame
            // upload it.
            TzShaderManager::GetInstance().m_cbLight.Work().g_PL_Num = 3;
        }
        // Read after the possible change, so it shows the state that the upload step will find.
        m_wasDirtyInUpdate = TzShaderManager::GetInstance().m_cbLight.m_isDirty;
    }
    void SetCamera() override
    {
        g_log.push_back("camera");
        m_wasDirtyInCamera = TzShaderManager::GetInstance().m_cbLight.m_isDirty;
    }
    void Draw() override { g_log.push_back("draw"); }

    bool m_isChangingLight = true;
    bool m_wasDirtyInUpdate = false;
    // Both flags start opposite to what the first frame should leave, so a step that never ran
    // would fail the test.
    bool m_wasDirtyInCamera = true;
};

TEST(SceneFrame, UpdateLightUploadCameraDrawInThatOrder)
{
    // This test has no fixture to clear the log for it.
    g_log.clear();
    LightWatchingScene scene;
    scene.Frame();
    EXPECT_EQ(TakeLog(), (Log {"update", "camera", "draw"}));
    EXPECT_TRUE(scene.m_wasDirtyInUpdate);
    EXPECT_FALSE(scene.m_wasDirtyInCamera);
    // Nothing marks the record in the second frame, so the flag must still be clear from the first
    // upload.
    scene.m_isChangingLight = false;
    scene.Frame();
    EXPECT_FALSE(scene.m_wasDirtyInUpdate);
    EXPECT_FALSE(scene.m_wasDirtyInCamera);
}

}  // namespace
