// The game scene: the fixed order of a run's frame over its members, and the run's outcome.
#include "Game.h"

#include <exception>
#include <limits>

#include "Anchor.h"
#include "BgmPlayer.h"
#include "Camera.h"
#include "EnemyBulletManager.h"
#include "EnemyManager.h"
#include "GameManager.h"
#include "HitEffectManager.h"
#include "Katana.h"
#include "LeftArm.h"
#include "Leg.h"
#include "Player.h"
#include "Reticle.h"
#include "ResultScreen.h"
#include "RightArm.h"
#include "SlashTrail.h"
#include "Stage.h"
#include "SystemDownScreen.h"
#include "TzDirect3D.h"
#include "TzShaderManager.h"
#include "Wire.h"
#include "toolkit/SpriteFontKit.h"
#include "win32/Win32.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kCheckpoint1Z = 500.0f;
constexpr float kCheckpoint2Z = 1050.0f;
constexpr float kGoalZ = 2000.0f;
constexpr float kFallY = -150.0f;
const Vector3 kCheckpoint1Spawn(0.0f, 200.0f, 520.0f);
const Vector3 kCheckpoint2Spawn(0.0f, 135.0f, 1050.0f);
const Vector3 kEnemy1Spawn(0.0f, 197.5f, 700.0f);
const Vector3 kEnemy2Spawn(0.0f, 130.0f, 1300.0f);
constexpr int32_t kFramesPerSecond = 60;

// Binds a state from the device's factories and gives the reference back: the context keeps its own.
void BindStates(int blendMode, bool depthWrite)
{
    TzDirect3D& d3d = TzDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.m_pDeviceContext;
    if (!context) {
        return;
    }
    const FLOAT factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (ID3D11BlendState* blend = d3d.CreateBlendState(blendMode)) {
        context->OMSetBlendState(blend, factor, 0xFFFFFFFF);
        blend->Release();
    }
    if (ID3D11DepthStencilState* depth = d3d.CreateDepthStencilState(true, depthWrite)) {
        context->OMSetDepthStencilState(depth, 0);
        depth->Release();
    }
}

}  // namespace

Game::Game()
{
    ShowCursor(FALSE);

    m_player = new Player(this);
    m_katana = new Katana();
    m_rightArm = new RightArm(this);
    m_leftArm = new LeftArm();
    m_leg = new Leg();
    m_wire = new Wire(this);
    m_anchor = new Anchor();
    m_slashTrail = new SlashTrail();
    m_stage = new Stage();
    m_hitEffectManager = new HitEffectManager();
    m_enemyManager = new EnemyManager(this);
    m_enemyManager->AddEnemy(kEnemy1Spawn);
    m_enemyManager->AddEnemy(kEnemy2Spawn);
    m_enemyBulletManager = new EnemyBulletManager();
    m_reticle = new Reticle();
    m_camera = new Camera(60.0f);

    // A retry keeps the game music running.
    BgmPlayer& bgm = BgmPlayer::GetInstance();
    if (!bgm.m_isGameBgmStarted) {
        bgm.PlayGameBgm();
        bgm.m_isGameBgmStarted = true;
    }

    TzShaderManager& shaders = TzShaderManager::GetInstance();
    cbCamera& camera = shaders.m_cbCamera.Work();
    camera.g_DistanceFogEnable = 1;
    camera.g_DistanceFogColor = Vector3(0.0f, 0.0f, 0.0f);
    camera.g_DistanceFogDensity = 0.001f;
    shaders.m_cbLight.Work().g_AmbientLight = Vector3(0.4f, 0.4f, 0.4f);

    // The font kit reports a missing or malformed file by throwing; the run goes on without it.
    try {
        m_spriteFont = new SpriteFont(TzDirect3D::GetInstance().m_pDevice, L"Data/Font/SpriteFont.dat", false);
    } catch (const std::exception&) {
        m_spriteFont = nullptr;
    }
}

Game::~Game()
{
    ShowCursor(TRUE);
    delete m_player;
    delete m_katana;
    delete m_rightArm;
    delete m_leftArm;
    delete m_leg;
    delete m_wire;
    delete m_anchor;
    delete m_slashTrail;
    delete m_stage;
    delete m_hitEffectManager;
    delete m_enemyManager;
    delete m_enemyBulletManager;
    delete m_reticle;
    delete m_camera;
    delete m_systemDownScreen;
    delete m_resultScreen;
    delete m_spriteFont;
}

void Game::Update()
{
    GameManager& gm = GameManager::GetInstance();
    // Last frame's position: the frame that crosses a line is still played in full.
    const Vector3 pos = m_player->m_pos;
    if (pos.z >= kCheckpoint1Z) {
        m_checkpoint1Reached = true;
    }
    if (m_checkpoint1Reached) {
        gm.m_spawnPos = kCheckpoint1Spawn;
    }
    if (pos.z >= kCheckpoint2Z) {
        m_checkpoint2Reached = true;
    }
    if (m_checkpoint2Reached) {
        gm.m_spawnPos = kCheckpoint2Spawn;
    }
    if (pos.z > kGoalZ) {
        m_isCleared = true;
    }
    // A fall ends the run without asking the bullets.
    if (pos.y < kFallY || m_enemyBulletManager->Hit(pos, m_player->m_radius)) {
        m_isDown = true;
    }

    // Both can come up in one run: the result screen updates first, so its click wins.
    if (m_isCleared) {
        if (!m_resultScreen) {
            m_resultScreen = new ResultScreen();
        }
        m_resultScreen->Update();
    }
    if (m_isDown) {
        if (!m_systemDownScreen) {
            m_systemDownScreen = new SystemDownScreen();
        }
        m_systemDownScreen->Update();
    }

    if (!m_isCleared && !m_isDown) {
        // Both flags as their owners left them last frame.
        m_player->Update(m_wire->m_isReached, m_rightArm->m_isEnemyHit);
        m_rightArm->Update(m_player->m_mCamera, (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0);
        m_katana->SetMatrix(m_rightArm->m_world);
        m_leftArm->Update(m_player->m_mCamera, m_player->m_isLeftArmRaised);
        m_leg->Update(m_player->m_mBody, m_player->m_isWallJumped);
        m_wire->Update(m_leftArm->m_world, m_player->m_anchorPos, m_player->m_isPulling);
        m_anchor->SetMatrix(m_wire->m_tip);
        m_slashTrail->Update(m_katana->m_world, m_rightArm->m_isSwing);
        m_stage->Update();
        if (++m_frameCount >= kFramesPerSecond) {
            ++gm.m_playSeconds;
            m_frameCount = 0;
        }
    }

    // Playing or frozen: the enemies see where the player is now.
    m_enemyManager->Update(m_player->m_pos);
    m_hitEffectManager->Update();
    m_enemyBulletManager->Update();

    // The light points down and away along the view's horizontal direction.
    const Vector3 look = m_player->GetForward();
    cbLight& light = TzShaderManager::GetInstance().m_cbLight.Work();
    Vector3 dir(look.x, -1.0f, look.z);
    dir.Normalize();
    light.g_DL_Dir = dir;
    light.g_DL_Color = Vector3(2.0f, 2.0f, 2.0f);
}

void Game::SetCamera()
{
    m_camera->Update(m_wire->m_isReached);
}

float Game::AimDistance() const
{
    float d = 0.0f;
    const Vector3 forward = m_player->GetForward();
    // The enemies' test runs second: an enemy hit replaces the stage's distance even when farther.
    bool isHit = m_stage->RayTest(m_player->m_pos, forward, d);
    isHit = m_enemyManager->RayTest(m_player->m_pos, forward, d) || isHit;
    // Nothing in the line of sight (the sky) is out of the wire's reach, not at distance 0.
    return isHit ? d : std::numeric_limits<float>::infinity();
}

void Game::Draw()
{
    TzShaderManager& shaders = TzShaderManager::GetInstance();
    TzDirect3D& d3d = TzDirect3D::GetInstance();

    shaders.m_standardShader.SetToDevice();
    m_wire->Draw();
    m_stage->Draw();
    // The stage is most of the frame's opaque pixels: sent on now, it is drawn while the rest of
    // the frame is still being issued (a software rasteriser waits for a flush to start).
    if (d3d.m_pDeviceContext) {
        d3d.m_pDeviceContext->Flush();
    }
    m_enemyManager->Draw();

    shaders.m_effectShader.SetToDevice();
    m_stage->DrawVoidPlanes();

    BindStates(2, false);
    m_stage->DrawParticles();
    m_hitEffectManager->Draw();
    m_enemyBulletManager->Draw();
    m_slashTrail->Draw();

    BindStates(1, true);

    // The first-person parts: nothing of the world may hide them.
    shaders.m_standardShader.SetToDevice();
    if (d3d.m_pDeviceContext) {
        d3d.m_pDeviceContext->ClearDepthStencilView(d3d.m_zBuffer->m_dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    }
    m_katana->Draw();
    m_rightArm->Draw();
    m_leftArm->Draw();
    m_leg->Draw();
    m_anchor->Draw(m_wire->m_isVisible || m_player->m_isAttached);

    TzSpriteShader& sprite = shaders.m_spriteShader;
    sprite.Begin(false, true);
    m_reticle->Draw(AimDistance());
    if (m_systemDownScreen) {
        m_systemDownScreen->Draw();
    }
    // On top of everything.
    if (m_resultScreen) {
        m_resultScreen->Draw();
    }
    sprite.End();
}
