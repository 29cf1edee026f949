// Input as a desktop delivers it: the runner takes the X server's input (--x-input) on an X
// server of the test's own, and the test acts on that server through XTest between frames, as a
// person's pointer and keyboard would: the pointer put at a place (tablets, touch, remote
// desktops) or moved by an amount (mice), clicks and taps sent as one event, keys held.
//
// The runner waits for the test before every frame and syncs with the server first, so
// whatever the test did before it lets a frame go is seen by that frame: the frame an input
// shows in is fixed, however busy the machine.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "RunnerRun.h"
#include "WavFile.h"

namespace {

using qmtest::TraceFrame;

// Long enough for a loaded machine; only a broken run ever waits this long.
constexpr int kWaitMs = 180000;

// The window's client area and the centre the run puts the pointer back on; the screen is larger
// so that the pointer has somewhere to go outside the window.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kCentreX = 640;
constexpr int kCentreY = 360;
constexpr float kDegreesPerPixel = 0.25f;

// Reads one line from fd into line (without the newline); false at the end or after kWaitMs.
bool ReadLine(int fd, std::string& line)
{
    line.clear();
    for (;;) {
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, kWaitMs) != 1) {
            return false;
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
        line += c;
    }
}

// Xvfb on a free display, 1920 x 1080, with the test's own connection to it.
class XServer {
public:
    XServer()
    {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // Gone with the test, even when the test is killed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        if (m_pid > 0 && ReadLine(ready[0], number) && !number.empty()) {
            m_name = ":" + number;
            m_display = XOpenDisplay(m_name.c_str());
        }
        close(ready[0]);
        if (m_display != nullptr) {
            // Motion one to one, as the game's turn rate is measured in pixels.
            XChangePointerControl(m_display, True, True, 1, 1, 0);
            XSync(m_display, False);
        }
    }

    ~XServer()
    {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    Display* display() const { return m_display; }
    const std::string& name() const { return m_name; }

    bool HasXTest() const
    {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        return m_display != nullptr && XTestQueryExtension(m_display, &event, &error, &major, &minor);
    }

    // Each action is processed by the server before it returns.
    void MoveTo(int x, int y) const
    {
        XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime);
        XSync(m_display, False);
    }
    void MoveBy(int dx, int dy) const
    {
        XTestFakeRelativeMotionEvent(m_display, dx, dy, CurrentTime);
        XSync(m_display, False);
    }
    void Button(unsigned button, bool isDown) const
    {
        XTestFakeButtonEvent(m_display, button, isDown ? True : False, CurrentTime);
        XSync(m_display, False);
    }
    // Press and release in one request batch: both reach the game together.
    void Click(unsigned button) const
    {
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XSync(m_display, False);
    }
    void Key(KeySym key, bool isDown) const
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), isDown ? True : False, CurrentTime);
        XSync(m_display, False);
    }
    void Tap(KeySym key) const
    {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }

    bool QueryPointer(int& x, int& y) const
    {
        Window root = 0;
        Window child = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned mask = 0;
        return XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &windowX, &windowY,
                             &mask) == True;
    }

    // What a window manager does for a window that opens: the keyboard goes to it. The game's
    // window is the shown top-level window of the client size.
    bool FocusTheGame() const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            return false;
        }
        Window game = 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes = {};
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable &&
                attributes.width == kWidth && attributes.height == kHeight) {
                game = children[i];
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (game == 0) {
            return false;
        }
        XSetInputFocus(m_display, game, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
        return true;
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
    Display* m_display = nullptr;
};

// The runner on that server, one frame at a time.
class XRun {
public:
    XRun(const XServer& server, const qmtest::TempDir& dir)
        : m_tracePath(dir / "trace.txt"), m_errorPath(dir / "err.txt")
    {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            return;
        }
        const std::string errorPath = m_errorPath.string();
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, STDERR_FILENO);
            close(in[1]);
            close(out[0]);
            setenv("DISPLAY", server.name().c_str(), 1);
            if (chdir(QM_BINARY_DIR) != 0) {
                _exit(127);
            }
            execl(QM_BINARY_DIR "/tools/Runner", "Runner", "--x-input", "--frames", "100000", "--trace",
                  m_tracePath.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        // The first frame runs at once: the window is up when it is done.
        m_isAlive = m_pid > 0 && WaitForFrame(1);
    }

    ~XRun() { Finish(); }

    XRun(const XRun&) = delete;
    XRun& operator=(const XRun&) = delete;

    bool IsAlive() const { return m_isAlive; }
    int frame() const { return m_frame; }

    // Lets n more frames run; false as soon as the runner fails to show one.
    bool Step(int n = 1)
    {
        for (int i = 0; i < n && m_isAlive; ++i) {
            m_isAlive = write(m_in, "\n", 1) == 1 && WaitForFrame(m_frame + 1);
        }
        return m_isAlive;
    }

    // Steps until the predicate holds for the last frame, for at most n frames.
    template <typename Predicate>
    bool StepUntil(int n, Predicate holds)
    {
        for (int i = 0; i < n; ++i) {
            if (!Step()) {
                return false;
            }
            if (holds(Trace().rbegin()->second)) {
                return true;
            }
        }
        return false;
    }

    std::map<int, TraceFrame> Trace() const { return qmtest::ReadTrace(m_tracePath); }

    // What the runner said on standard error.
    std::string Errors() const
    {
        std::ifstream file(m_errorPath);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Ends the input and the run; the runner's exit status.
    int Finish()
    {
        if (m_pid <= 0) {
            return m_status;
        }
        close(m_in);
        std::string line;
        while (ReadLine(m_out, line)) {
        }
        close(m_out);
        int raw = 0;
        waitpid(m_pid, &raw, 0);
        m_pid = -1;
        m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return m_status;
    }

private:
    bool WaitForFrame(int frame)
    {
        // The game's own lines (the model reader's) share standard output.
        std::string line;
        while (ReadLine(m_out, line)) {
            if (line.rfind("frame ", 0) == 0) {
                if (line != "frame " + std::to_string(frame)) {
                    return false;
                }
                m_frame = frame;
                return true;
            }
        }
        return false;
    }

    std::filesystem::path m_tracePath;
    std::filesystem::path m_errorPath;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_frame = 0;
    int m_status = -1;
    bool m_isAlive = false;
};

class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_server.display(), nullptr) << "no Xvfb of the test's own";
        ASSERT_TRUE(m_server.HasXTest());
        m_run = std::make_unique<XRun>(m_server, m_dir);
        ASSERT_TRUE(m_run->IsAlive()) << "the runner did not show its first frame";
        ASSERT_TRUE(m_server.FocusTheGame());
        m_server.MoveTo(kCentreX, kCentreY);
        ASSERT_TRUE(m_run->Step());
    }

    void TearDown() override
    {
        if (m_run) {
            EXPECT_EQ(m_run->Finish(), 0);
            if (HasFailure()) {
                std::cerr << "Runner's standard error:\n" << m_run->Errors();
            }
        }
    }

    // From the title into the run with a click held over a frame, then until the player stands.
    void StartRun()
    {
        m_server.Button(1, true);
        ASSERT_TRUE(m_run->Step());
        m_server.Button(1, false);
        ASSERT_TRUE(m_run->StepUntil(60, [](const TraceFrame& line) { return line.scene == "Game"; }));
        ASSERT_TRUE(m_run->Step(3));
        const TraceFrame standing = Last();
        ASSERT_EQ(standing.Get("airborne"), 0.0f);
        ASSERT_EQ(standing.Get("yaw"), 0.0f);
        ASSERT_EQ(standing.Get("pitch"), 0.0f);
    }

    TraceFrame Last() const { return m_run->Trace().rbegin()->second; }

    qmtest::TempDir m_dir {"desktopinput"};
    XServer m_server;
    std::unique_ptr<XRun> m_run;
};

struct Turn {
    const char* what;
    bool isAbsolute;
    int x;  // where the pointer goes, or by how much
    int y;
    float yaw;  // the view's turn in that one frame
    float pitch;
};

void ExpectTurns(const XServer& server, XRun& run, const std::vector<Turn>& turns)
{
    for (const Turn& turn : turns) {
        const TraceFrame before = run.Trace().rbegin()->second;
        if (turn.isAbsolute) {
            server.MoveTo(turn.x, turn.y);
        } else {
            server.MoveBy(turn.x, turn.y);
        }
        ASSERT_TRUE(run.Step());
        const TraceFrame after = run.Trace().rbegin()->second;
        EXPECT_EQ(after.Get("yaw") - before.Get("yaw"), turn.yaw) << turn.what;
        EXPECT_EQ(after.Get("pitch") - before.Get("pitch"), turn.pitch) << turn.what;
        // The real pointer is back on the centre, and its way back is no move of the user's.
        int x = 0;
        int y = 0;
        ASSERT_TRUE(server.QueryPointer(x, y));
        EXPECT_EQ(x, kCentreX) << turn.what;
        EXPECT_EQ(y, kCentreY) << turn.what;
        ASSERT_TRUE(run.Step(3));
        const TraceFrame later = run.Trace().rbegin()->second;
        EXPECT_EQ(later.Get("yaw"), after.Get("yaw")) << turn.what;
        EXPECT_EQ(later.Get("pitch"), after.Get("pitch")) << turn.what;
    }
}

TEST_F(DesktopInput, PointerPutAtAPlaceTurnsTheViewByItsDistanceFromTheCentre)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    ExpectTurns(m_server, *m_run,
                {
                    {"to (1000, 360)", true, 1000, 360, 360 * kDegreesPerPixel, 0},
                    {"to (0, 360)", true, 0, 360, -640 * kDegreesPerPixel, 0},
                    {"to (640, 200)", true, 640, 200, 0, -160 * kDegreesPerPixel},
                    // Past the window's edge: the cursor stops at the edge.
                    {"to (640, 1000), past the bottom edge", true, 640, 1000, 0,
                     (kHeight - 1 - kCentreY) * kDegreesPerPixel},
                    {"to (1700, 360), past the right edge", true, 1700, 360, (kWidth - 1 - kCentreX) * kDegreesPerPixel,
                     0},
                    {"to (900, 300)", true, 900, 300, 260 * kDegreesPerPixel, -60 * kDegreesPerPixel},
                });
}

// While the game hides the cursor the pointer is kept in the window: a press after it ran past
// the edge is the game's (a sword swing), not the desktop's behind the window.
TEST_F(DesktopInput, PointerPastTheEdgeStaysInTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    m_server.MoveTo(1700, 360);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(m_server.QueryPointer(x, y));
    EXPECT_EQ(x, kWidth - 1);
    EXPECT_EQ(y, kCentreY);
    m_server.Button(3, true);
    ASSERT_TRUE(m_run->Step());
    EXPECT_EQ(Last().Word("armstate"), "windup");
    EXPECT_EQ(Last().Get("yaw"), (kWidth - 1 - kCentreX) * kDegreesPerPixel);
    m_server.Button(3, false);
    ASSERT_TRUE(m_run->Step());
}

TEST_F(DesktopInput, PointerMovedByAnAmountTurnsTheViewAQuarterDegreeAPixel)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    ExpectTurns(m_server, *m_run,
                {
                    {"by (200, 0)", false, 200, 0, 200 * kDegreesPerPixel, 0},
                    {"by (-120, 40)", false, -120, 40, -120 * kDegreesPerPixel, 40 * kDegreesPerPixel},
                    {"by (0, -80)", false, 0, -80, 0, -80 * kDegreesPerPixel},
                });
}

TEST_F(DesktopInput, OneEventClickOnTheTitleStartsTheRun)
{
    for (unsigned button : {1u, 3u}) {
        ASSERT_TRUE(m_run->Step(5));
        ASSERT_EQ(Last().scene, "TitleScene");
        ASSERT_EQ(Last().Get("clicked"), 0.0f);
        m_server.Click(button);
        ASSERT_TRUE(m_run->Step());
        EXPECT_EQ(Last().Get("clicked"), 1.0f) << "button " << button;
        // The fade's 21 updates, then the run.
        ASSERT_TRUE(m_run->Step(21));
        EXPECT_EQ(Last().scene, "Game") << "button " << button;
        if (button == 1u) {
            // Once more from a new title, with the other button.
            ASSERT_EQ(m_run->Finish(), 0);
            m_run = std::make_unique<XRun>(m_server, m_dir);
            ASSERT_TRUE(m_run->IsAlive());
            ASSERT_TRUE(m_server.FocusTheGame());
        }
    }
}

TEST_F(DesktopInput, OneEventSpaceTapJumpsOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    const int tapFrame = m_run->frame() + 1;
    m_server.Tap(XK_space);
    ASSERT_TRUE(m_run->Step());
    // Up and down again, and a while standing after.
    ASSERT_TRUE(m_run->StepUntil(120, [](const TraceFrame& line) { return line.Get("airborne") == 0.0f; }));
    ASSERT_TRUE(m_run->Step(30));
    int jumps = 0;
    for (const auto& [frame, line] : m_run->Trace()) {
        if (frame >= tapFrame && line.Get("vel", 1) == 2.0f) {
            ++jumps;
            EXPECT_EQ(frame, tapFrame);
        }
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(Last().Get("airborne"), 0.0f);
}

// Horizontal distance walked in each frame from first to last.
std::vector<float> Steps(const std::map<int, TraceFrame>& trace, int first, int last)
{
    std::vector<float> steps;
    for (int frame = first; frame <= last; ++frame) {
        const TraceFrame& was = trace.at(frame - 1);
        const TraceFrame& is = trace.at(frame);
        steps.push_back(std::hypot(is.Get("pos", 0) - was.Get("pos", 0), is.Get("pos", 2) - was.Get("pos", 2)));
    }
    return steps;
}

TEST_F(DesktopInput, OneEventTapWalksOneStepOnly)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    const int tapFrame = m_run->frame() + 1;
    m_server.Tap(XK_w);
    ASSERT_TRUE(m_run->Step(10));
    const std::vector<float> steps = Steps(m_run->Trace(), tapFrame, tapFrame + 9);
    std::vector<float> want(10, 0.0f);
    want[0] = 1.25f;
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_NEAR(steps[i], want[i], 1e-4f) << "frame " << tapFrame + static_cast<int>(i);
    }
}

TEST_F(DesktopInput, HeldKeyReadsHeldOnEveryFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartRun());
    constexpr int kHeldFrames = 40;
    const int firstFrame = m_run->frame() + 1;
    m_server.Key(XK_w, true);
    ASSERT_TRUE(m_run->Step(kHeldFrames));
    m_server.Key(XK_w, false);
    ASSERT_TRUE(m_run->Step(5));
    const std::vector<float> steps = Steps(m_run->Trace(), firstFrame, firstFrame + kHeldFrames + 4);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_NEAR(steps[i], i < kHeldFrames ? 1.25f : 0.0f, 1e-4f) << "frame " << firstFrame + static_cast<int>(i);
    }
}

}  // namespace
