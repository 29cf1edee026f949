// A bullet's flight over the running game's stage and player, its billboard and its 3D voice,
// which also places the audio listener.
#include "EnemyBullet.h"

#include "Billboard.h"
#include "EffectDraw.h"
#include "Game.h"
#include "GameManager.h"
#include "Player.h"
#include "RunningGame.h"
#include "Stage.h"
#include "TzAudioManager.h"
#include "TzShaderManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kHalfSize = 6.0f;
constexpr float kRange = 400.0f;
constexpr float kVolume = 0.2f;
constexpr float kDistanceScaler = 6.0f;

}  // namespace

EnemyBullet::EnemyBullet(const Matrix& enemyWorld)
    : m_mWorld(enemyWorld),
      m_pos(enemyWorld.Translation()),
      m_startPos(enemyWorld.Translation()),
      m_dir(enemyWorld.Backward())
{
    m_pTexture = GameManager::GetInstance().m_textureCache.Get("Data/Texture/EnemyBullet.png");
    Billboard::CreateQuad(m_vertexBuffer, kHalfSize);
    m_soundEffect = std::make_shared<TzSoundEffect>();
    m_soundEffect->Load("Data/Sound/EnemyBullet.Wav");
    m_soundInstance = m_soundEffect->CreateInstance(true);
    if (m_soundInstance) {
        m_soundInstance->SetVolume(kVolume);
        m_soundInstance->Play3D(m_pos, false, true);
    }
}

EnemyBullet::~EnemyBullet() = default;

void EnemyBullet::Update()
{
    m_mBillboard = Billboard::FromLastView();
    Vector3 unit;
    m_dir.Normalize(unit);
    m_dir = unit * m_speed;
    m_pos += m_dir;
    m_mWorld = m_mBillboard * Matrix::CreateTranslation(m_pos);

    Game* game = RunningGame();
    if (game) {
        float dist = 0.0f;
        Vector3 push;
        if (game->m_stage->HitCheck(m_pos, m_dir, dist, push)) {
            m_isDead = true;
        }
    }
    if (Vector3::Distance(m_startPos, m_pos) > kRange) {
        m_isDead = true;
    }

    // The listener hears from the player's eye along the camera's own forward and up: the
    // view's third and second columns (its rows are the world axes as the camera sees them,
    // which mirror the sound once the player turns).
    DirectX::AudioListener& listener = TzAudioManager::GetInstance().m_listener;
    if (game) {
        listener.Position = game->m_player->m_pos;
    }
    const Matrix& view = TzShaderManager::GetInstance().m_cbCamera.m_work.g_mV;
    listener.OrientFront = Vector3(view._13, view._23, view._33);
    listener.OrientTop = Vector3(view._12, view._22, view._32);

    if (m_soundInstance) {
        m_soundInstance->SetPos(m_mWorld.Translation());
        m_soundInstance->SetCurveDistanceScaler(kDistanceScaler);
        m_soundInstance->Apply3D();
    }
}

void EnemyBullet::Draw()
{
    if (EffectDraw::Bind(m_vertexBuffer, m_pTexture)) {
        EffectDraw::Draw(m_mWorld, 4);
    }
}
