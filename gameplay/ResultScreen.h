// The stage-clear overlay: fades in the result image with the run's play seconds, its retries
// and a grade (S, A, B or C), blinks a caption, and a click leads back to the title.
#pragma once

#include <memory>

#include "toolkit/SpriteKit.h"

class TzTexture;
class TzSoundEffect;
class TzSoundInstance;

class ResultScreen {
public:
    // Grades the run from the game-wide statistics and plays the clear sound.
    ResultScreen();
    // The clear and click sounds play on into the title.
    ~ResultScreen();
    ResultScreen(const ResultScreen&) = delete;
    ResultScreen& operator=(const ResultScreen&) = delete;

    void Update();
    // Inside the 2D pass.
    void Draw();

    // Fade ceiling and the blink's upper turn.
    float m_maxAlpha = 0.8f;
    float m_minAlpha = 0.2f;
    float m_fadeAlpha = 0.0f;
    float m_blinkAlpha = 0.0f;
    // Source rectangle of digit d in the number image.
    DirectX::SimpleMath::Rectangle m_digitRects[10];
    bool m_isBlinkRising = true;
    float m_alphaStep = 0.01f;
    TzTexture* m_texResult = nullptr;
    TzTexture* m_texNumber = nullptr;
    TzTexture* m_texResultChar = nullptr;
    TzTexture* m_texRank = nullptr;
    std::shared_ptr<TzSoundEffect> m_clearEffect;
    std::shared_ptr<TzSoundInstance> m_clearInstance;
    std::shared_ptr<TzSoundEffect> m_clickEffect;
    std::shared_ptr<TzSoundInstance> m_clickInstance;

private:
    // A count right-aligned at the screen's right edge, its top `top` above the centre.
    void DrawNumber(int value, float top);
};
