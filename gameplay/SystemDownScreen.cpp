// The game-over overlay over the texture cache, the sprite shader, the sound classes and the
// game-wide latch, statistics and scene manager.
#include "SystemDownScreen.h"

#include "Game.h"
#include "GameManager.h"
#include "TzShaderManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"
#include "TzTexture.h"
#include "win32/Win32.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kFadeStep = 0.01f;
// 0.01 summed in single precision first passes 0.8 in the 81st update.
constexpr float kFadeMax = 0.8f;

bool IsHeld(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace

SystemDownScreen::SystemDownScreen()
{
    m_texScreen = GameManager::GetInstance().m_textureCache.Get("Data/Texture/SystemDownScreen.png");
    m_soundEffect = std::make_shared<TzSoundEffect>();
    m_soundEffect->Load("Data/Sound/SystemDown.wav");
    m_soundInstance = m_soundEffect->CreateInstance(false);
    if (m_soundInstance) {
        m_soundInstance->SetVolume(0.1f);
        m_soundInstance->Play(false, true);
    }
}

SystemDownScreen::~SystemDownScreen()
{
    if (m_soundInstance) {
        m_soundInstance->Stop();
    }
    m_soundInstance.reset();
    m_soundEffect.reset();
}

void SystemDownScreen::Update()
{
    m_alpha += kFadeStep;
    if (m_alpha <= kFadeMax) {
        return;
    }
    m_alpha = kFadeMax;

    // The wire's latch: a button still held from a shot must be released first.
    GameManager& gm = GameManager::GetInstance();
    if (!IsHeld(VK_LBUTTON) && !IsHeld(VK_RBUTTON)) {
        gm.m_clickLatch = false;
        return;
    }
    if (gm.m_clickLatch) {
        return;
    }
    gm.m_clickLatch = true;
    ++gm.m_retryCount;
    // The new run starts from the spawn point the checkpoints left and keeps the play seconds.
    gm.m_sceneManager.ChangeScene(new Game());
}

void SystemDownScreen::Draw()
{
    TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
    sprite.m_cbSprite.Work().g_mTransform = Matrix::Identity;
    const Rectangle src(0, 0, 1280, 720);
    const XMFLOAT4 color(1.0f, 1.0f, 1.0f, m_alpha);
    sprite.DrawTex(m_texScreen, 0, 0, 1280, 720, &src, &color, Vector2(0.5f, 0.5f));
}
