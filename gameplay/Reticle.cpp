// The reticle over the texture cache and the sprite shader.
#include "Reticle.h"

#include "GameManager.h"
#include "TzShaderManager.h"
#include "TzTexture.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

// The wire's reach.
constexpr float kReach = 200.0f;

}  // namespace

Reticle::Reticle()
{
    TzTextureCache& cache = GameManager::GetInstance().m_textureCache;
    m_texFar = cache.Get("Data/Texture/BluePointReticle.png");
    m_texNear = cache.Get("Data/Texture/BlueReticle2.png");
}

void Reticle::Draw(float aimDistance)
{
    // A distance that is not a number fails the comparison and counts as far.
    const TzTexture* texture = aimDistance <= kReach ? m_texNear : m_texFar;
    TzSpriteShader& sprite = TzShaderManager::GetInstance().m_spriteShader;
    sprite.m_cbSprite.Work().g_mTransform = Matrix::Identity;
    const int32_t w = static_cast<int32_t>(texture->m_desc.Width);
    const int32_t h = static_cast<int32_t>(texture->m_desc.Height);
    const Rectangle src(0, 0, w, h);
    const XMFLOAT4 color(1.0f, 1.0f, 1.0f, 1.0f);
    sprite.DrawTex(texture, 0, 0, w, h, &src, &color, Vector2(0.5f, 0.5f));
}
