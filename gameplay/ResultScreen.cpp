// The stage-clear overlay over the texture cache, the sprite shader, the sound classes and the
// game-wide latch, statistics and scene manager.
#include "ResultScreen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "GameManager.h"
#include "TitleScene.h"
#include "TzShaderManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"
#include "TzTexture.h"
#include "win32/Win32.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

// Each further digit stands this far left of the one before.
constexpr int kDigitStep = 31;
constexpr float kRightEdge = 640.0f;
constexpr float kSecondsTop = 130.0f;
constexpr float kRetriesTop = 70.0f;

bool IsHeld(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// The first row that holds wins.
const char* GradeImage(uint32_t seconds, uint32_t retries)
{
    if (seconds < 30 && retries == 0) {
        return "Data/Texture/RankS.png";
    }
    if (seconds < 60 && retries <= 2) {
        return "Data/Texture/RankA.png";
    }
    if (seconds < 200 && retries <= 10) {
        return "Data/Texture/RankB.png";
    }
    return "Data/Texture/RankC.png";
}

std::shared_ptr<TzSoundInstance> MakeVoice(const char* path, float volume, std::shared_ptr<TzSoundEffect>& sound)
{
    sound = std::make_shared<TzSoundEffect>();
    sound->Load(path);
    std::shared_ptr<TzSoundInstance> voice = sound->CreateInstance(false);
    if (voice) {
        voice->SetVolume(volume);
    }
    return voice;
}

void DrawAt(const TzTexture* texture, float x, float y, int32_t w, int32_t h, const Rectangle& src, float alpha,
            const Vector2& pivot)
{
    TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
    sprite.m_cbSprite.Work().g_mTransform = Matrix::CreateTranslation(x, y, 0.0f);
    const XMFLOAT4 color(1.0f, 1.0f, 1.0f, alpha);
    sprite.DrawTex(texture, 0, 0, w, h, &src, &color, pivot);
}

void DrawWhole(const TzTexture* texture, float x, float y, float alpha)
{
    const int32_t w = static_cast<int32_t>(texture->m_desc.Width);
    const int32_t h = static_cast<int32_t>(texture->m_desc.Height);
    DrawAt(texture, x, y, w, h, Rectangle(0, 0, w, h), alpha, Vector2(0.5f, 0.5f));
}

}  // namespace

ResultScreen::ResultScreen()
{
    GameManager& gm = GameManager::GetInstance();
    TzTextureCache& cache = gm.m_textureCache;
    m_texRank = cache.Get(GradeImage(static_cast<uint32_t>(gm.m_playSeconds), static_cast<uint32_t>(gm.m_retryCount)));
    m_texResult = cache.Get("Data/Texture/Result.png");
    m_texNumber = cache.Get("Data/Texture/Number.png");
    m_texResultChar = cache.Get("Data/Texture/ResultChar.png");

    // Ten equal cells in one row; a missing image gives empty cells that draw nothing.
    const uint32_t cell = m_texNumber->m_desc.Width / 10;
    const int32_t h = static_cast<int32_t>(m_texNumber->m_desc.Height);
    for (int32_t d = 0; d < 10; ++d) {
        m_digitRects[d] = Rectangle(d * static_cast<int32_t>(cell), 0, static_cast<int32_t>(cell), h);
    }

    m_clearInstance = MakeVoice("Data/Sound/GameClear.Wav", 0.3f, m_clearEffect);
    if (m_clearInstance) {
        m_clearInstance->Play(false, true);
    }
    m_clickInstance = MakeVoice("Data/Sound/Click.Wav", 0.05f, m_clickEffect);
}

ResultScreen::~ResultScreen()
{
    m_clearInstance.reset();
    m_clearEffect.reset();
    m_clickInstance.reset();
    m_clickEffect.reset();
}

void ResultScreen::Update()
{
    m_fadeAlpha += m_alphaStep;
    if (m_fadeAlpha > m_maxAlpha) {
        m_fadeAlpha = m_maxAlpha;
        // One latch with the wire and the other screens: a button still held does not count.
        GameManager& gm = GameManager::GetInstance();
        if (IsHeld(VK_LBUTTON) || IsHeld(VK_RBUTTON)) {
            if (!gm.m_clickLatch) {
                gm.m_clickLatch = true;
                if (m_clickInstance) {
                    m_clickInstance->Play(false, true);
                }
                gm.m_sceneManager.ChangeScene(new TitleScene());
            }
        } else {
            gm.m_clickLatch = false;
        }
    }

    // The turn is tested before the step, so the blink runs a step past either bound.
    if (m_blinkAlpha < m_minAlpha) {
        m_isBlinkRising = true;
    }
    if (m_blinkAlpha > m_maxAlpha) {
        m_isBlinkRising = false;
        m_blinkAlpha -= m_alphaStep;
    } else if (m_isBlinkRising) {
        m_blinkAlpha += m_alphaStep;
    } else {
        m_blinkAlpha -= m_alphaStep;
    }
}

void ResultScreen::DrawNumber(int value, float top)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d", value);
    // From the last character: the least significant digit ends at the right edge.
    const int count = static_cast<int>(std::strlen(text));
    for (int k = 0; k < count; ++k) {
        const Rectangle& rect = m_digitRects[text[count - 1 - k] - '0'];
        DrawAt(m_texNumber, kRightEdge - static_cast<float>(kDigitStep * k), top, rect.width, rect.height, rect,
               m_fadeAlpha, Vector2(1.0f, 1.0f));
    }
}

void ResultScreen::Draw()
{
    DrawWhole(m_texResult, 0.0f, 0.0f, m_fadeAlpha);
    DrawWhole(m_texResultChar, 460.0f, -210.0f, m_blinkAlpha);
    GameManager& gm = GameManager::GetInstance();
    DrawNumber(gm.m_playSeconds, kSecondsTop);
    DrawNumber(gm.m_retryCount, kRetriesTop);
    // Centred 10 pixels in from the right edge: its right 10 pixels lie off screen.
    DrawAt(m_texRank, 620.0f, -9.0f, 60, 48, Rectangle(0, 0, 60, 48), m_fadeAlpha, Vector2(0.5f, 0.5f));
}
