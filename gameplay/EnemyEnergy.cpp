// A glow's shrinking billboard and its 3D voice, placed once against the listener as the last
// bullet left it.
#include "EnemyEnergy.h"

#include "Billboard.h"
#include "EffectDraw.h"
#include "GameManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kHalfSize = 15.0f;
constexpr float kShrink = 0.015f;
constexpr float kTowardsCamera = -5.0f;
constexpr float kVolume = 0.05f;
constexpr float kDistanceScaler = 15.0f;

}  // namespace

EnemyEnergy::EnemyEnergy(const Vector3& pos) : m_pos(pos)
{
    m_pTexture = GameManager::GetInstance().m_textureCache.Get("Data/Texture/EnemyEnergy.png");
    Billboard::CreateQuad(m_vertexBuffer, kHalfSize);
    m_soundEffect = std::make_shared<TzSoundEffect>();
    m_soundEffect->Load("Data/Sound/EnemyCharge.Wav");
    m_soundInstance = m_soundEffect->CreateInstance(true);
    if (m_soundInstance) {
        m_soundInstance->SetVolume(kVolume);
        m_soundInstance->SetCurveDistanceScaler(kDistanceScaler);
        m_soundInstance->Play3D(m_pos, false, true);
    }
}

EnemyEnergy::~EnemyEnergy()
{
    // Paused, the play list lets it go: the charge ends with the glow, also when cleared.
    if (m_soundInstance) {
        m_soundInstance->Pause();
    }
}

void EnemyEnergy::Update()
{
    m_mBillboard = Billboard::FromLastView();
    m_scale -= kShrink;
    if (m_scale < 0.0f) {
        m_isAlive = false;
    }
    m_mWorld = Matrix::CreateScale(m_scale) * Matrix::CreateTranslation(0.0f, 0.0f, kTowardsCamera) * m_mBillboard *
               Matrix::CreateTranslation(m_pos);
}

void EnemyEnergy::Draw()
{
    if (EffectDraw::Bind(m_vertexBuffer, m_pTexture)) {
        EffectDraw::Draw(m_mWorld, 4);
    }
}
