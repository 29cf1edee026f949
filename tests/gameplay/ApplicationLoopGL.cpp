// The capped frame loop on the virtual clock: the sleep that fills the 16 ms budget, the clock's
// wrap-around, the frame-rate sample, and the way out through Escape. One application (and one
// window) per process, so the tests share it and the Escape test comes last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application.h"
#include "GameManager.h"
#include "Scene.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"

namespace {

// What each pass spends before the loop measures it, in virtual milliseconds.
std::vector<DWORD> g_passCosts;
size_t g_pass = 0;
std::vector<DWORD> g_slept;
std::vector<int> g_fpsSeenInUpdate;
std::vector<std::string> g_log;

class ScriptedScene : public Scene
{
public:
    explicit ScriptedScene(std::string name = "A") : m_name(std::move(name)) {}
    ~ScriptedScene() override { g_log.push_back("delete " + m_name); }

    void Update() override
    {
        g_log.push_back("update " + m_name);
        Application& app = Application::GetInstance();
        g_fpsSeenInUpdate.push_back(app.m_measuredFps);
        Win32ScriptAdvanceClock(g_passCosts[g_pass]);
        ++g_pass;
        if (g_pass == g_passCosts.size())
        {
            app.m_quitRequested = true;
        }
    }

    std::string m_name;
};

Scene* MakeScriptedScene()
{
    return new ScriptedScene();
}

class ApplicationLoop : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Win32ScriptOnMessageBox([](HWND, const std::string& text, const std::string& caption, UINT) {
            ADD_FAILURE() << "message box: " << caption << ": " << text;
            return IDOK;
        });
        ASSERT_TRUE(Application::GetInstance().Init(1280, 720));
    }

    static void TearDownTestSuite()
    {
        Application::GetInstance().Shutdown();
        Win32ScriptOnMessageBox(nullptr);
    }

    void SetUp() override
    {
        g_pass = 0;
        g_slept.clear();
        g_fpsSeenInUpdate.clear();
        g_log.clear();
        Win32ScriptOnSleep([](DWORD ms) { g_slept.push_back(ms); });
        Application::GetInstance().m_quitRequested = false;
        Application::GetInstance().m_measuredFps = 0;
    }

    void TearDown() override
    {
        Win32ScriptOnSleep(nullptr);
        Win32ScriptUseVirtualClock(false);
    }

    // Runs passes costing the given times, starting the clock at startMs.
    static void Run(std::vector<DWORD> costs, DWORD startMs = 100000)
    {
        g_passCosts = std::move(costs);
        Win32ScriptUseVirtualClock(true, startMs);
        Application::GetInstance().RunFrameLoop(MakeScriptedScene);
    }
};

TEST_F(ApplicationLoop, SleepsWhatIsLeftOfTheSixteenMillisecondBudget)
{
    // 5 ms sleeps 11; 16 or more none; the next pass counts from after the sleep.
    Run({5, 16, 20, 0, 15, 5, 5});
    EXPECT_EQ(g_slept, (std::vector<DWORD> {11, 16, 1, 11, 11}));
    EXPECT_EQ(g_pass, 7u);
}

TEST_F(ApplicationLoop, ClockWrapAroundDoesNotDisturbThePacing)
{
    Run({5, 5, 5, 20, 5}, 0xFFFFFFF0u);
    EXPECT_EQ(g_slept, (std::vector<DWORD> {11, 11, 11, 11}));
    // 16 + 16 + 16 + 20 + 16 ms after 2^32 - 16.
    EXPECT_EQ(timeGetTime(), 68u);
}

TEST_F(ApplicationLoop, FrameRateIsSampledAfterFiveHundredMilliseconds)
{
    // Passes of exactly 16 ms: the 33rd starts 512 ms after the sample start, 33 * 1000 / 512 = 64.
    Run(std::vector<DWORD>(34, 16));
    ASSERT_EQ(g_fpsSeenInUpdate.size(), 34u);
    EXPECT_EQ(g_fpsSeenInUpdate[32], 0);
    EXPECT_EQ(g_fpsSeenInUpdate[33], 64);
    EXPECT_EQ(Application::GetInstance().m_measuredFps, 64);
    EXPECT_TRUE(g_slept.empty());
}

TEST_F(ApplicationLoop, SceneIsSwitchedAtTheStartOfTheNextPass)
{
    g_passCosts = std::vector<DWORD>(3, 16);
    Win32ScriptUseVirtualClock(true, 0);
    Application::GetInstance().RunFrameLoop([]() -> Scene* {
        auto* first = new ScriptedScene("first");
        return first;
    });
    EXPECT_EQ(g_log.front(), "delete A");
    g_log.clear();
    // The next run hands a new scene over: the one left from the last run goes at its first pass.
    g_pass = 0;
    Application::GetInstance().m_quitRequested = false;
    Application::GetInstance().RunFrameLoop([]() -> Scene* { return new ScriptedScene("second"); });
    EXPECT_EQ(g_log, (std::vector<std::string> {"delete first", "update second", "update second", "update second"}));
}

// Last: the window is gone afterwards.
TEST_F(ApplicationLoop, EscapeEndsTheLoopRightAfterThePumpOfTheNextPass)
{
    static Application* s_app = &Application::GetInstance();
    class EscapingScene : public ScriptedScene
    {
    public:
        void Update() override
        {
            ScriptedScene::Update();
            if (g_pass == 3)
            {
                Win32ScriptPushKeyDown(s_app->m_window.m_hWnd, VK_ESCAPE);
                // Requested during the last frame: never switched to or run.
                GameManager::GetInstance().m_sceneManager.ChangeScene(new ScriptedScene("never"));
            }
        }
    };
    g_passCosts = std::vector<DWORD>(10, 4);
    Win32ScriptUseVirtualClock(true, 0);
    Application::GetInstance().RunFrameLoop([]() -> Scene* { return new EscapingScene(); });
    EXPECT_EQ(g_pass, 3u);
    EXPECT_EQ(g_slept.size(), 3u);
    EXPECT_EQ(Application::GetInstance().m_window.m_hWnd, nullptr);
    g_log.clear();
    Application::GetInstance().Shutdown();
    EXPECT_EQ(g_log, (std::vector<std::string> {"delete A", "delete never"}));
    EXPECT_EQ(GameManager::GetInstance().m_sceneManager.m_currentScene, nullptr);
}

}  // namespace
