// Runs the real program (WinMain, its scenes and frame loop) from an input script, with fixed
// 16 ms frames on the virtual clock, and writes PNG screenshots of chosen frames.
//
// Usage: Runner [--script FILE | --x-input] [--frames N] [--shot FRAME:FILE.png]... [--trace FILE]
//               [--clock MS] [--loop N] [--memory FILE] [--spawn X,Y,Z]
//
// Script: one line per frame or frame range, '#' starts a comment:
//     FRAMES [HELD...] [move DX DY]
// FRAMES is N or N-M (1-based, inclusive); HELD names what is held during those frames:
// LBUTTON, RBUTTON, SPACE, ESCAPE or a letter or digit; "move DX DY" moves the mouse by that
// much before each of those frames. Lines may overlap: a frame holds what all its lines hold
// and moves by the sum of their moves (held at the ends of int). Frames no line covers hold
// nothing and move nothing. Numbers, here and in the arguments, are whole decimal words;
// anything else is refused with one line on stderr and exit status 2.
//
// Frame N is the N-th pass of the frame loop; its screenshot is its back buffer as presented.
// After the last frame the runner closes the window, so the loop ends on its own path.
//
// --loop N replays the script every N frames (frame f takes the line of frame (f - 1) % N + 1),
// for soaks: a playthrough that ends back on the title plays again. --memory FILE writes
// "frame N rss KB heap KB" every 1000 frames (heap: the allocator's bytes in use, which unlike
// the resident set do not swing with what the allocator keeps cached), and with --loop also
// "loop K frame N rss KB heap KB minrss KB minheap KB" on the last frame of each replay, the min
// values the least over that replay's frames: a playthrough's floor, which a leak raises from
// one playthrough to the next while voices still playing on the audio thread's own clock or a
// scene just replaced do not. --spawn starts the first run at that point instead of the
// start, as a retry from a checkpoint there would: the game-wide spawn point is set and the new
// run's player put there before its first update.
//
// A script's mouse and keys are the only input: the real pointer is neither followed nor moved.
// --x-input takes the X server's input instead, as the game does (pointer, keys and buttons), and
// hands the frames to whoever drives the server: after frame N is traced the runner writes
// "frame N" to standard output and waits for a line on standard input before the next frame,
// which then sees everything the server did before that line came. The end of standard input
// ends the run (status 0 however many frames ran, up to --frames).
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <cxxabi.h>
#include <charconv>
#include <climits>
#include <malloc.h>
#include <unistd.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <algorithm>
#include <set>
#include <system_error>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "Application.h"
#include "GameManager.h"
#include "Scene.h"
#include "Camera.h"
#include "EnemyAttackState.h"
#include "EnemyBulletManager.h"
#include "EnemyManager.h"
#include "EnemyParent.h"
#include "EnemyTrackState.h"
#include "Game.h"
#include "HitEffectManager.h"
#include "Player.h"
#include "ResultScreen.h"
#include "RightArm.h"
#include "SlashTrail.h"
#include "SystemDownScreen.h"
#include "TitleScene.h"
#include "TzDirect3D.h"
#include "Wire.h"
#include "win32/Win32.h"
#include "win32/Win32Script.h"
#include "win32/Win32Sdl.h"

namespace {

struct FrameInput {
    std::set<int> held;
    int dx = 0;
    int dy = 0;
};

// One script line: the frames it covers, kept as a range, and its input.
struct ScriptLine {
    int first = 0;
    int last = 0;
    FrameInput input;
};

struct Options {
    std::string scriptPath;
    int frames = 60;
    std::map<int, std::string> shots;
    std::string tracePath;
    DWORD clockStart = 0;
    int loop = 0;
    std::string memoryPath;
    bool hasSpawn = false;
    DirectX::SimpleMath::Vector3 spawn;
    bool isXInput = false;
};

// A whole decimal word within [low, high]: "12abc", "+3", "" and numbers out of range are not.
template <class T>
bool ParseWhole(const std::string& text, T low, T high, T& value)
{
    T parsed{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || stop != end || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseFrame(const std::string& text, int& frame)
{
    return ParseWhole(text, 1, INT_MAX, frame);
}

// N or N-M, with N <= M.
bool ParseRange(const std::string& text, int& first, int& last)
{
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseFrame(text, first)) {
            return false;
        }
        last = first;
        return true;
    }
    return ParseFrame(text.substr(0, dash), first) && ParseFrame(text.substr(dash + 1), last) && first <= last;
}

bool ParseKey(const std::string& name, int& vk)
{
    static const std::map<std::string, int> kNamed = {
        {"LBUTTON", VK_LBUTTON}, {"RBUTTON", VK_RBUTTON}, {"SPACE", VK_SPACE}, {"ESCAPE", VK_ESCAPE},
    };
    if (auto it = kNamed.find(name); it != kNamed.end()) {
        vk = it->second;
        return true;
    }
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        vk = name[0];
        return true;
    }
    return false;
}

bool IsMouseButton(int vk)
{
    return vk == VK_LBUTTON || vk == VK_RBUTTON;
}

// Reads the script's lines in order; false with a message on a bad line or a file that cannot
// be read to its end (a folder, for one).
bool ReadScript(const std::string& path, std::vector<ScriptLine>& script, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot open script " + path;
        return false;
    }
    std::string text;
    int lineNo = 0;
    while (std::getline(file, text)) {
        ++lineNo;
        if (auto hash = text.find('#'); hash != std::string::npos) {
            text.erase(hash);
        }
        std::istringstream words(text);
        std::string range;
        if (!(words >> range)) {
            continue;
        }
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        ScriptLine line;
        if (!ParseRange(range, line.first, line.last)) {
            error = where + "bad frame range '" + range + "'";
            return false;
        }
        std::string word;
        while (words >> word) {
            if (word == "move") {
                std::string dx;
                std::string dy;
                if (!(words >> dx >> dy) || !ParseWhole(dx, INT_MIN, INT_MAX, line.input.dx) ||
                    !ParseWhole(dy, INT_MIN, INT_MAX, line.input.dy)) {
                    error = where + "move needs DX and DY";
                    return false;
                }
                continue;
            }
            int vk = 0;
            if (!ParseKey(word, vk)) {
                error = where + "unknown key '" + word + "'";
                return false;
            }
            line.input.held.insert(vk);
        }
        script.push_back(std::move(line));
    }
    if (!file.eof()) {
        error = "cannot read script " + path;
        return false;
    }
    return true;
}

// What the lines covering a frame hold and move, together.
FrameInput InputFor(const std::vector<ScriptLine>& script, int frame)
{
    FrameInput input;
    long long dx = 0;
    long long dy = 0;
    for (const ScriptLine& line : script) {
        if (frame >= line.first && frame <= line.last) {
            input.held.insert(line.input.held.begin(), line.input.held.end());
            dx = std::clamp(dx + line.input.dx, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
            dy = std::clamp(dy + line.input.dy, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
        }
    }
    input.dx = static_cast<int>(dx);
    input.dy = static_cast<int>(dy);
    return input;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--script") {
            if (!value(options.scriptPath)) return false;
        } else if (arg == "--frames") {
            if (!value(text)) return false;
            if (!ParseFrame(text, options.frames)) {
                error = "--frames needs a positive count";
                return false;
            }
        } else if (arg == "--shot") {
            if (!value(text)) return false;
            const auto colon = text.find(':');
            int frame = 0;
            if (colon == std::string::npos || !ParseFrame(text.substr(0, colon), frame) || colon + 1 >= text.size()) {
                error = "--shot needs FRAME:FILE.png";
                return false;
            }
            options.shots[frame] = text.substr(colon + 1);
        } else if (arg == "--trace") {
            if (!value(options.tracePath)) return false;
        } else if (arg == "--loop") {
            if (!value(text)) return false;
            if (!ParseFrame(text, options.loop)) {
                error = "--loop needs a positive frame count";
                return false;
            }
        } else if (arg == "--memory") {
            if (!value(options.memoryPath)) return false;
        } else if (arg == "--spawn") {
            if (!value(text)) return false;
            DirectX::SimpleMath::Vector3& p = options.spawn;
            char comma1 = 0;
            char comma2 = 0;
            std::istringstream numbers(text);
            if (!(numbers >> p.x >> comma1 >> p.y >> comma2 >> p.z) || comma1 != ',' || comma2 != ',' ||
                numbers.rdbuf()->in_avail() != 0) {
                error = "--spawn needs X,Y,Z";
                return false;
            }
            options.hasSpawn = true;
        } else if (arg == "--x-input") {
            options.isXInput = true;
        } else if (arg == "--clock") {
            if (!value(text)) return false;
            if (!ParseWhole(text, DWORD{0}, DWORD{UINT32_MAX}, options.clockStart)) {
                error = "--clock needs a millisecond count";
                return false;
            }
        } else {
            error = "unknown argument " + arg;
            return false;
        }
    }
    if (options.isXInput && !options.scriptPath.empty()) {
        error = "--x-input and --script are two sources of input: give one";
        return false;
    }
    // A shot of a frame that never runs would be missing without a word.
    if (!options.shots.empty() && options.shots.rbegin()->first > options.frames) {
        error = "--shot " + std::to_string(options.shots.rbegin()->first) + " is past the last frame (--frames " +
                std::to_string(options.frames) + ")";
        return false;
    }
    return true;
}

// The process's resident set, from /proc: what a soak watches for growth.
long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Every arena's chunks in use plus the blocks mapped on their own (large allocations).
long HeapKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

std::string TypeName(const void* object, const std::type_info& type)
{
    if (!object) {
        return "none";
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

// Reads the swap chain's buffer back (rows top first) and writes it as an RGB PNG.
bool WriteScreenshot(const std::string& path)
{
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    if (!d3d.m_pGISwapChain || !d3d.m_pDevice || !d3d.m_pDeviceContext) {
        return false;
    }
    ID3D11Texture2D* back = nullptr;
    if (FAILED(d3d.m_pGISwapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&back)))) {
        return false;
    }
    D3D11_TEXTURE2D_DESC desc = {};
    back->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    ID3D11Texture2D* staging = nullptr;
    bool ok = SUCCEEDED(d3d.m_pDevice->CreateTexture2D(&desc, nullptr, &staging));
    if (ok) {
        d3d.m_pDeviceContext->CopyResource(staging, back);
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        ok = SUCCEEDED(d3d.m_pDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
        if (ok) {
            std::vector<unsigned char> rgb(static_cast<size_t>(desc.Width) * desc.Height * 3);
            const bool isBgra = desc.Format == DXGI_FORMAT_B8G8R8A8_UNORM;
            for (UINT y = 0; y < desc.Height; ++y) {
                const auto* row = static_cast<const unsigned char*>(mapped.pData) + static_cast<size_t>(y) * mapped.RowPitch;
                unsigned char* out = rgb.data() + static_cast<size_t>(y) * desc.Width * 3;
                for (UINT x = 0; x < desc.Width; ++x) {
                    out[x * 3 + 0] = row[x * 4 + (isBgra ? 2 : 0)];
                    out[x * 3 + 1] = row[x * 4 + 1];
                    out[x * 3 + 2] = row[x * 4 + (isBgra ? 0 : 2)];
                }
            }
            d3d.m_pDeviceContext->Unmap(staging, 0);
            ok = stbi_write_png(path.c_str(), static_cast<int>(desc.Width), static_cast<int>(desc.Height), 3, rgb.data(),
                                static_cast<int>(desc.Width) * 3) != 0;
        }
        staging->Release();
    }
    back->Release();
    return ok;
}

// The run's state as "key value..." words; floats with enough digits to compare to 1e-4.
void WriteGameTrace(std::ostream& out, const Game& game)
{
    GameManager& gm = GameManager::GetInstance();
    const Player& p = *game.m_player;
    char values[640];
    std::snprintf(values, sizeof values,
                  " pos %.9g %.9g %.9g vel %.9g %.9g %.9g yaw %.9g pitch %.9g airborne %d attached %d pulling %d"
                  " sliding %d slide %.9g pull %.9g fov %.9g aim %.9g down %d cleared %d cp1 %d cp2 %d seconds %d"
                  " retries %d",
                  p.m_pos.x, p.m_pos.y, p.m_pos.z, p.m_velocity.x, p.m_velocity.y, p.m_velocity.z, p.m_yaw, p.m_pitch,
                  p.m_isAirborne ? 1 : 0, p.m_isAttached ? 1 : 0, p.m_isPulling ? 1 : 0, p.m_isSliding ? 1 : 0,
                  p.m_slideSpeed, p.m_pullSpeed, game.m_camera->m_fov, game.AimDistance(), game.m_isDown ? 1 : 0,
                  game.m_isCleared ? 1 : 0, game.m_checkpoint1Reached ? 1 : 0, game.m_checkpoint2Reached ? 1 : 0,
                  gm.m_playSeconds, gm.m_retryCount);
    out << values;

    const Wire& wire = *game.m_wire;
    const RightArm& arm = *game.m_rightArm;
    const char* armState = arm.m_isWindUp     ? "windup"
                           : arm.m_isSlashing ? "slash"
                           : arm.m_blend > 0  ? "return"
                                              : "idle";
    std::snprintf(values, sizeof values, " wire %.9g reached %d visible %d swing %d armstate %s trail %d trailalpha %.9g",
                  wire.m_length, wire.m_isReached ? 1 : 0, wire.m_isVisible ? 1 : 0, arm.m_isSwing ? 1 : 0, armState,
                  game.m_slashTrail->m_count, game.m_slashTrail->m_alpha);
    out << values;

    // The overlay on top (the result screen when both exist), and the grade it shows: the cache
    // hands out one texture per path, so the grade is the path whose texture the screen holds
    // (asking loads the other grades' images once; the game never draws them).
    if (const ResultScreen* result = game.m_resultScreen) {
        std::snprintf(values, sizeof values, " overlay result overlayalpha %.9g", result->m_fadeAlpha);
        out << values << " grade ";
        for (const char* grade : {"S", "A", "B", "C"}) {
            if (result->m_texRank == gm.m_textureCache.Get(std::string("Data/Texture/Rank") + grade + ".png")) {
                out << grade;
            }
        }
    } else if (const SystemDownScreen* down = game.m_systemDownScreen) {
        std::snprintf(values, sizeof values, " overlay down overlayalpha %.9g", down->m_alpha);
        out << values;
    } else {
        out << " overlay none overlayalpha 0";
    }
    // The enemies' states follow their count, one word each in list order.
    out << " enemies " << game.m_enemyManager->m_enemies.size() << " enemystates";
    for (const EnemyParent* enemy : game.m_enemyManager->m_enemies) {
        const EnemyState* state = enemy->m_pState;
        out << (dynamic_cast<const EnemyTrackState*>(state)    ? " track"
                : dynamic_cast<const EnemyAttackState*>(state) ? " attack"
                                                                : " wait");
    }
    out << " bullets " << game.m_enemyBulletManager->m_bullets.size() << " glows "
        << game.m_enemyBulletManager->m_energies.size() << " sparks " << game.m_hitEffectManager->m_effects.size();
}

void WriteTrace(std::ostream& out, int frame)
{
    SceneManager& scenes = GameManager::GetInstance().m_sceneManager;
    Scene* current = scenes.m_currentScene;
    out << "frame " << frame << " scene " << (current ? TypeName(current, typeid(*current)) : "none");
    if (scenes.m_nextScene && scenes.m_nextScene != current) {
        out << " next " << TypeName(scenes.m_nextScene, typeid(*scenes.m_nextScene));
    }
    if (auto* title = dynamic_cast<TitleScene*>(current)) {
        // The run statistics too: every title resets them.
        const GameManager& gm = GameManager::GetInstance();
        char values[320];
        std::snprintf(values, sizeof values,
                      " clicked %d fade %.9g jitter %d alpha %.9g spawn %.9g %.9g %.9g seconds %d retries %d",
                      title->m_isClicked ? 1 : 0, title->m_fadeAlpha, title->m_jitter, title->m_titleCharAlpha,
                      gm.m_spawnPos.x, gm.m_spawnPos.y, gm.m_spawnPos.z, gm.m_playSeconds, gm.m_retryCount);
        out << values;
    }
    if (auto* game = dynamic_cast<Game*>(current)) {
        WriteGameTrace(out, *game);
    }
    out << '\n';
}

// Waits until every event the X server has sent the window so far is in SDL's reach: a round
// trip on its connection. False when the window is not on X.
bool SyncWithXServer(HWND hWnd)
{
    SDL_Window* sdl = Win32GetSdlWindow(hWnd);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl == nullptr || SDL_GetWindowWMInfo(sdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    XSync(info.info.x11.display, False);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    std::vector<ScriptLine> script;
    if (!ParseOptions(argc, argv, options, error) ||
        (!options.scriptPath.empty() && !ReadScript(options.scriptPath, script, error))) {
        std::cerr << "Runner: " << error << '\n';
        return 2;
    }
    std::ofstream trace;
    if (!options.tracePath.empty()) {
        trace.open(options.tracePath);
        if (!trace) {
            std::cerr << "Runner: cannot write " << options.tracePath << '\n';
            return 2;
        }
    }

    std::ofstream memory;
    if (!options.memoryPath.empty()) {
        memory.open(options.memoryPath);
        if (!memory) {
            std::cerr << "Runner: cannot write " << options.memoryPath << '\n';
            return 2;
        }
    }

    std::set<int> held;
    auto applyInput = [&](int frame) {
        const FrameInput input = InputFor(script, options.loop > 0 ? (frame - 1) % options.loop + 1 : frame);
        const HWND hWnd = Application::GetInstance().m_window.m_hWnd;
        // Keys go through the window's messages (Escape closes it there); before the window
        // exists, and for the buttons, only the held state is set.
        for (int vk : held) {
            if (!input.held.count(vk)) {
                if (IsMouseButton(vk) || !hWnd) {
                    Win32ScriptSetKey(vk, false);
                } else {
                    Win32ScriptPushKeyUp(hWnd, vk);
                }
            }
        }
        for (int vk : input.held) {
            if (!held.count(vk)) {
                if (IsMouseButton(vk) || !hWnd) {
                    Win32ScriptSetKey(vk, true);
                } else {
                    Win32ScriptPushKeyDown(hWnd, vk);
                }
            }
        }
        held = input.held;
        if (input.dx != 0 || input.dy != 0) {
            Win32ScriptMoveMouse(input.dx, input.dy);
        }
    };

    int framesDone = 0;
    bool isShotFailed = false;
    bool isInputEnded = false;
    bool isXLost = false;
    // The least resident set and heap over the frames of the current replay.
    long minRss = 0;
    long minHeap = 0;
    Win32ScriptUseScriptedPointer(!options.isXInput);
    Win32ScriptUseVirtualClock(true, options.clockStart);
    Win32ScriptOnMessageBox([](HWND, const std::string& text, const std::string& caption, UINT) {
        std::cerr << "Runner: message box \"" << caption << "\": " << text << '\n';
        return IDOK;
    });
    // The frame loop sleeps once per pass, after Present: the frame just shown is complete.
    const std::thread::id loopThread = std::this_thread::get_id();
    Win32ScriptOnSleep([&](DWORD) {
        if (std::this_thread::get_id() != loopThread) {
            return;
        }
        const int frame = ++framesDone;
        const HWND hWnd = Application::GetInstance().m_window.m_hWnd;
        Win32ScriptPinActiveWindow(hWnd);
        if (auto shot = options.shots.find(frame); shot != options.shots.end()) {
            if (!WriteScreenshot(shot->second)) {
                std::cerr << "Runner: cannot write screenshot " << shot->second << '\n';
                isShotFailed = true;
            }
        }
        if (trace.is_open()) {
            WriteTrace(trace, frame);
            trace.flush();
        }
        if (memory.is_open()) {
            const long rss = ResidentKilobytes();
            const long heap = HeapKilobytes();
            if (frame % 1000 == 0) {
                memory << "frame " << frame << " rss " << rss << " heap " << heap << std::endl;
            }
            if (options.loop > 0) {
                if ((frame - 1) % options.loop == 0) {
                    minRss = rss;
                    minHeap = heap;
                }
                minRss = std::min(minRss, rss);
                minHeap = std::min(minHeap, heap);
                if (frame % options.loop == 0) {
                    memory << "loop " << frame / options.loop << " frame " << frame << " rss " << rss << " heap " << heap
                           << " minrss " << minRss << " minheap " << minHeap << std::endl;
                }
            }
        }
        // The run the title has just asked for has not had its first update yet.
        SceneManager& scenes = GameManager::GetInstance().m_sceneManager;
        if (options.hasSpawn && scenes.m_nextScene && scenes.m_nextScene != scenes.m_currentScene) {
            if (auto* game = dynamic_cast<Game*>(scenes.m_nextScene)) {
                GameManager::GetInstance().m_spawnPos = options.spawn;
                game->m_player->m_pos = options.spawn;
                options.hasSpawn = false;
            }
        }
        if (options.isXInput) {
            std::cout << "frame " << frame << std::endl;
        }
        if (options.isXInput && frame < options.frames) {
            std::string line;
            if (!std::getline(std::cin, line)) {
                isInputEnded = true;
            } else if (!SyncWithXServer(hWnd)) {
                std::cerr << "Runner: --x-input needs the window on an X server\n";
                isInputEnded = true;
                isXLost = true;
            }
        }
        if (frame >= options.frames || isInputEnded) {
            Win32ScriptPushClose(hWnd);
        } else {
            applyInput(frame + 1);
        }
    });

    applyInput(1);
    WinMain(nullptr, nullptr, nullptr, 0);

    if (framesDone != options.frames && !isInputEnded) {
        std::cerr << "Runner: the program ran " << framesDone << " of " << options.frames << " frames\n";
        return 1;
    }
    return isShotFailed || isXLost ? 1 : 0;
}
