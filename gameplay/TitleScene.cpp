// The title screen over the sprite shader, the texture cache and the sound classes.
#include "TitleScene.h"

#include <cstdlib>

#include "BgmPlayer.h"
#include "Game.h"
#include "GameManager.h"
#include "TzShaderManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"
#include "TzTexture.h"
#include "TzTextureLoad.h"
#include "win32/Win32.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kBlinkStep = 0.01f;
constexpr float kFadeStep = 0.05f;
// 0.05 summed 21 times in single precision is 1.0500001: the 21st update counting the click.
constexpr float kFadeEnd = 1.05f;
constexpr int32_t kJitterRest = 3;
constexpr int32_t kJitterFadeStep = 5;

const char kTitlePath[] = "Data/Texture/Title.png";
const char kTitleCharPath[] = "Data/Texture/TitleChar.png";
const char kBlackPath[] = "Data/Texture/Black.png";

bool IsHeld(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace

void TitleScene::DecodeAhead()
{
    TzDecodeAhead({kTitlePath, kTitleCharPath, kBlackPath});
}

TitleScene::TitleScene()
    : m_titleCharTransform(Matrix::CreateTranslation(0.0f, -210.0f, 0.0f))
{
    GameManager& gm = GameManager::GetInstance();
    gm.m_spawnPos = Vector3(0.0f, 8.0f, 0.0f);
    gm.m_playSeconds = 0;
    gm.m_retryCount = 0;

    m_texTitle = gm.m_textureCache.Get(kTitlePath);
    m_texTitleChar = gm.m_textureCache.Get(kTitleCharPath);
    m_texBlack = gm.m_textureCache.Get(kBlackPath);

    BgmPlayer& bgm = BgmPlayer::GetInstance();
    bgm.PlayTitleBgm();
    bgm.m_isGameBgmStarted = false;

    m_clickEffect = std::make_shared<TzSoundEffect>();
    m_clickEffect->Load("Data/Sound/Click.Wav");
    m_clickInstance = m_clickEffect->CreateInstance(false);
    if (m_clickInstance) {
        m_clickInstance->SetVolume(0.05f);
    }
}

TitleScene::~TitleScene()
{
    m_clickInstance.reset();
    m_clickEffect.reset();
}

void TitleScene::Update()
{
    // One latch with the wire and the other screens: the click that led here does not count.
    GameManager& gm = GameManager::GetInstance();
    const bool isHeld = IsHeld(VK_LBUTTON) || IsHeld(VK_RBUTTON);
    if (isHeld) {
        if (!gm.m_clickLatch) {
            gm.m_clickLatch = true;
            m_isClicked = true;
            if (m_clickInstance) {
                m_clickInstance->Play(false, true);
            }
        }
    } else {
        gm.m_clickLatch = false;
    }

    // The turn is tested before the step, so the alpha swings a step past 0 and 1.
    if (m_titleCharAlpha >= 1.0f) {
        m_isBlinkRising = false;
    }
    if (m_titleCharAlpha <= 0.0f) {
        m_titleCharAlpha += kBlinkStep;
        m_isBlinkRising = true;
    } else if (m_isBlinkRising) {
        m_titleCharAlpha += kBlinkStep;
    } else {
        m_titleCharAlpha -= kBlinkStep;
    }

    if (m_isClicked) {
        m_fadeAlpha += kFadeStep;
        m_jitter += kJitterFadeStep;
        // The 21st update counting the click's own; the scene manager switches next frame.
        if (m_fadeAlpha >= kFadeEnd) {
            GameManager::GetInstance().m_sceneManager.ChangeScene(new Game());
        }
        return;
    }

    if (rand() % 100 > 33) {
        m_jitter = kJitterRest;
    } else {
        m_jitter += 5 + rand() % 5;
    }
}

void TitleScene::DrawRows(const TzTexture* texture, const Matrix& placement, const XMFLOAT4& color)
{
    TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
    const int32_t w = static_cast<int32_t>(texture->m_desc.Width);
    const int32_t h = static_cast<int32_t>(texture->m_desc.Height);
    const Vector2 pivot(0.5f, 0.5f);
    // One draw per texel row, each with its own shift: the wrapping sampler carries the part
    // that leaves one side in at the other.
    for (int32_t y = 0; y < h; ++y) {
        sprite.m_cbSprite.m_work.g_mTransform =
            placement * Matrix::CreateTranslation(0.0f, static_cast<float>(h / 2 - y), 0.0f);
        sprite.m_cbSprite.m_isDirty = true;
        const Rectangle src(rand() % m_jitter - m_jitter / 2, y, w, 1);
        sprite.DrawTex(texture, 0, 0, w, 1, &src, &color, pivot);
    }
}

void TitleScene::Draw()
{
    TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
    sprite.Begin(false, true);

    DrawRows(m_texTitle, Matrix::Identity, XMFLOAT4(1.0f, 1.0f, 1.0f, 1.0f));
    DrawRows(m_texTitleChar, m_titleCharTransform, XMFLOAT4(1.0f, 1.0f, 1.0f, m_titleCharAlpha));

    sprite.m_cbSprite.m_work.g_mTransform = Matrix::Identity;
    sprite.m_cbSprite.m_isDirty = true;
    const XMFLOAT4 fade(1.0f, 1.0f, 1.0f, m_fadeAlpha);
    sprite.DrawTex(m_texBlack, 0, 0, static_cast<int32_t>(m_texBlack->m_desc.Width),
                   static_cast<int32_t>(m_texBlack->m_desc.Height), nullptr, &fade, Vector2(0.5f, 0.5f));

    sprite.End();
}
