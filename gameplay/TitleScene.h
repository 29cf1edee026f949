// The title screen: the title and its caption drawn one texel row at a time with random
// sideways shifts; a click fades to black with a widening glitch and starts a run.
#pragma once

#include <cstdint>
#include <memory>

#include "Scene.h"
#include "math/MathKit.h"

class TzTexture;
class TzSoundEffect;
class TzSoundInstance;

class TitleScene : public Scene {
public:
    // Resets the run statistics and starts the title music.
    TitleScene();
    // Starts decoding the title's images (TzDecodeAhead): called before the window and the
    // device are made, which take the first tenth of a second.
    static void DecodeAhead();
    ~TitleScene() override;

    void Update() override;
    void Draw() override;

    DirectX::SimpleMath::Matrix m_titleCharTransform;
    float m_titleCharAlpha = 0.5f;
    float m_fadeAlpha = 0.0f;
    // Width in texels of the range of random row shifts; never below 3.
    int32_t m_jitter = 3;
    bool m_isBlinkRising = true;
    bool m_isClicked = false;
    TzTexture* m_texTitle = nullptr;
    TzTexture* m_texTitleChar = nullptr;
    TzTexture* m_texBlack = nullptr;
    std::shared_ptr<TzSoundEffect> m_clickEffect;
    std::shared_ptr<TzSoundInstance> m_clickInstance;

private:
    void DrawRows(const TzTexture* texture, const DirectX::SimpleMath::Matrix& placement,
                  const DirectX::XMFLOAT4& color);
};
