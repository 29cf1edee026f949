// The game scene's frame (update, clears, camera, draw, Present, waiting for the GPU) with the
// enemies at work, against the same frame with nothing of theirs alive; and what one bullet or
// glow costs to make (each loads its own WAV file and voice). Run from a build folder (Data/ is
// relative) under a display; the software rasteriser runs 8 threads unless LP_NUM_THREADS says
// otherwise:
//   xvfb-run -a -s "-screen 0 1280x720x24" bench/bench_EnemyFrame
#include <benchmark/benchmark.h>

#include "BenchFramework.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "EnemyBullet.h"
#include "EnemyBulletManager.h"
#include "EnemyEnergy.h"
#include "EnemyManager.h"
#include "EnemyParent.h"
#include "Game.h"
#include "GameManager.h"
#include "HitEffectManager.h"
#include "Player.h"
#include "SlashTrail.h"
#include "Wire.h"
#include "TzAudioManager.h"
#include "TzDirect3D.h"
#include "TzModel.h"
#include "TzShaderManager.h"
#include "TzWindow.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// A run that is the running scene while the benchmark lasts.
class RunningGameScope {
public:
    explicit RunningGameScope(benchmark::State& state)
    {
        if (!bench::MakeFramework("EnemyFrame")) {
            state.SkipWithError("no window or device");
            return;
        }
        GameManager::GetInstance().m_spawnPos = Vector3(0.0f, 8.0f, 0.0f);
        m_game = std::make_unique<Game>();
        if (m_game->m_enemyManager->m_enemies.front()->m_pModel->m_nodes.empty()) {
            state.SkipWithError("run from the build folder: Data/Object/Enemy/Enemy.gltf is missing");
            m_game.reset();
            return;
        }
        GameManager::GetInstance().m_sceneManager.m_currentScene = m_game.get();
    }
    ~RunningGameScope()
    {
        GameManager::GetInstance().m_sceneManager.m_currentScene = nullptr;
        m_game.reset();
        TzAudioManager::GetInstance().Update();
    }
    Game* get() const { return m_game.get(); }

private:
    std::unique_ptr<Game> m_game;
};

void Finish()
{
    TzDirect3D::GetInstance().m_pGISwapChain->Present(0, 0);
    bench::WaitForGpu();
    TzAudioManager::GetInstance().Update();
}

// One untimed frame first: the driver builds its programs and the run loads what it draws on its
// first frame (hundreds of milliseconds that are no frame's cost).
void WarmUp(Game& game)
{
    game.Frame();
    Finish();
}

// From the start, nothing of the enemies' alive (they wait far ahead).
void BM_GameFrameAtStart(benchmark::State& state)
{
    RunningGameScope run(state);
    if (!run.get()) return;
    WarmUp(*run.get());
    for (auto _ : state) {
        run.get()->Frame();
        Finish();
    }
}
BENCHMARK(BM_GameFrameAtStart)->Unit(benchmark::kMillisecond);

// Looking at the first enemy from 147 away: both enemies fire in this frame (two bullets made,
// each loading its sound), their two glows are alive and, with the argument 1, a full burst of
// 100 sparks flies at the first enemy. The lists are put back between frames, untimed.
void BM_GameFrameBothFiring(benchmark::State& state)
{
    const bool withSparks = state.range(0) != 0;
    RunningGameScope run(state);
    if (!run.get()) return;
    Game& game = *run.get();
    game.m_player->m_pos = Vector3(0.0f, 200.0f, 552.5f);
    EnemyBulletManager& bullets = *game.m_enemyBulletManager;
    const auto& enemies = game.m_enemyManager->m_enemies;
    for (EnemyParent* enemy : enemies) {
        bullets.AddBullet(enemy->m_mWorld);
    }
    WarmUp(game);
    for (auto _ : state) {
        state.PauseTiming();
        bullets.Clear();
        for (EnemyParent* enemy : enemies) {
            bullets.AddEnergy(enemy->Position());
        }
        if (withSparks && game.m_hitEffectManager->m_effects.empty()) {
            for (int i = 0; i < 100; ++i) {
                game.m_hitEffectManager->Add(enemies.front()->Position(), false);
            }
        }
        state.ResumeTiming();
        for (EnemyParent* enemy : enemies) {
            bullets.AddBullet(enemy->m_mWorld);
        }
        game.Frame();
        Finish();
    }
    state.counters["sparks"] = static_cast<double>(game.m_hitEffectManager->m_effects.size());
}
BENCHMARK(BM_GameFrameBothFiring)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The heaviest frame the game makes: high over the void planes beside the plateau, looking down
// the course at both enemies; both fire this frame with their glows alive, at least 100 sparks
// fly at the first, a full slash trail fades in view and the wire is out, pulling. Player, trail and
// lists are put back between frames, untimed. With QM_BENCH_SHOT=file.png the 30th frame (the
// wire reached by then) is written there, to see what is measured.
void BM_GameFrameHeaviest(benchmark::State& state)
{
    RunningGameScope run(state);
    if (!run.get()) return;
    Game& game = *run.get();
    Player& player = *game.m_player;
    EnemyBulletManager& bullets = *game.m_enemyBulletManager;
    const auto& enemies = game.m_enemyManager->m_enemies;
    const Vector3 eye(60.0f, 300.0f, 520.0f);
    const Vector3 anchor(-20.0f, 150.0f, 900.0f);
    // A frame without the pull first: the wire shoots on the next pulling frame.
    player.m_isPulling = false;
    WarmUp(game);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        player.m_pos = eye;
        player.m_velocity = Vector3::Zero;
        player.m_yaw = -6.0f;
        player.m_pitch = 28.0f;
        player.m_isAttached = true;
        player.m_isPulling = true;
        player.m_anchorPos = anchor;
        bullets.Clear();
        for (EnemyParent* enemy : enemies) {
            bullets.AddEnergy(enemy->Position());
        }
        while (game.m_hitEffectManager->m_effects.size() < 100) {
            game.m_hitEffectManager->Add(enemies.front()->Position(), false);
        }
        SlashTrail& trail = *game.m_slashTrail;
        for (int i = 0; i < SlashTrail::kMaxMatrices; ++i) {
            trail.m_matrices[i] = Matrix::CreateRotationY(-0.5f + 0.1f * static_cast<float>(i)) *
                                  Matrix::CreateTranslation(eye + Vector3(0.0f, -4.0f, 12.0f));
        }
        trail.m_count = SlashTrail::kMaxMatrices;
        trail.m_alpha = 1.0f;
        state.ResumeTiming();
        for (EnemyParent* enemy : enemies) {
            bullets.AddBullet(enemy->m_mWorld);
        }
        game.Frame();
        if (++frame == 30) {
            if (const char* path = std::getenv("QM_BENCH_SHOT")) {
                bench::WritePicture(path);
            }
        }
        Finish();
    }
    state.counters["sparks"] = static_cast<double>(game.m_hitEffectManager->m_effects.size());
    state.counters["bullets"] = static_cast<double>(bullets.m_bullets.size());
    state.counters["wire"] = game.m_wire->m_isVisible ? 1.0 : 0.0;
}
BENCHMARK(BM_GameFrameHeaviest)->Unit(benchmark::kMillisecond);

// The same view with nothing of the enemies' alive.
void BM_GameFrameFacingEnemy(benchmark::State& state)
{
    RunningGameScope run(state);
    if (!run.get()) return;
    run.get()->m_player->m_pos = Vector3(0.0f, 200.0f, 552.5f);
    run.get()->m_enemyBulletManager->Clear();
    WarmUp(*run.get());
    for (auto _ : state) {
        run.get()->m_enemyBulletManager->Clear();
        run.get()->Frame();
        Finish();
    }
}
BENCHMARK(BM_GameFrameFacingEnemy)->Unit(benchmark::kMillisecond);

// The part of a firing frame that is the bullet's own making: texture from the cache, its quad,
// its own WAV file read and decoded, a 3D voice started.
void BM_MakeBullet(benchmark::State& state)
{
    RunningGameScope run(state);
    if (!run.get()) return;
    const DirectX::SimpleMath::Matrix world = run.get()->m_enemyManager->m_enemies.front()->m_mWorld;
    for (auto _ : state) {
        auto bullet = std::make_unique<EnemyBullet>(world);
        benchmark::DoNotOptimize(bullet.get());
        state.PauseTiming();
        bullet.reset();
        TzAudioManager::GetInstance().m_playList.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeBullet)->Unit(benchmark::kMicrosecond);

// The same for a charge glow, whose sound is the longer one.
void BM_MakeEnergy(benchmark::State& state)
{
    RunningGameScope run(state);
    if (!run.get()) return;
    const Vector3 pos = run.get()->m_enemyManager->m_enemies.front()->Position();
    for (auto _ : state) {
        auto energy = std::make_unique<EnemyEnergy>(pos);
        benchmark::DoNotOptimize(energy.get());
        state.PauseTiming();
        energy.reset();
        TzAudioManager::GetInstance().m_playList.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeEnergy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
