// The right arm's attack: the right-button latch of the game-wide state, the wind-up, the slash
// with its hit tests and sounds, and the return.
#include "RightArm.h"

#include "EnemyBulletManager.h"
#include "EnemyManager.h"
#include "Game.h"
#include "GameManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kStep = 0.1f;
constexpr float kReturn = 0.02f;
const Vector3 kWindUpStart(0.0f, 0.0f, 0.0f);
const Vector3 kWindUpEnd(-0.1f, 0.1f, 0.0f);
const Vector3 kWindUpAngles(0.0f, -20.0f, 20.0f);
const Vector3 kSlashStart(-0.5f, 0.1f, 0.0f);
const Vector3 kSlashEnd(1.5f, -0.5f, 0.0f);
const Vector3 kSlashAngles(0.0f, 155.0f, -20.0f);
const Matrix kOffset = Matrix::CreateTranslation(2.5f, -1.5f, 1.0f);

// Both voices are made for 3D but always played plainly.
void MakeVoice(const char* path, float volume, std::shared_ptr<TzSoundEffect>& sound,
               std::shared_ptr<TzSoundInstance>& voice)
{
    sound = std::make_shared<TzSoundEffect>();
    sound->Load(path);
    voice = sound->CreateInstance(true);
    if (voice) {
        voice->SetVolume(volume);
    }
}

void PlayIfIdle(const std::shared_ptr<TzSoundInstance>& voice)
{
    if (voice && !voice->IsPlaying()) {
        voice->Play(false, true);
    }
}

}  // namespace

RightArm::RightArm(Game* game) : playerParts("Data/Object/PlayerParts/RightArm.gltf"), m_pGame(game)
{
    MakeVoice("Data/Sound/Swing.Wav", 0.1f, m_swingSound, m_swingInstance);
    MakeVoice("Data/Sound/Slash.Wav", 0.2f, m_slashSound, m_slashInstance);
}

void RightArm::Update(const Matrix& owner, bool input)
{
    m_isSwing = false;
    m_isEnemyHit = false;

    // Only an idle arm looks at the button, so a press during an attack starts nothing and a held
    // button does not repeat it.
    if (!m_isWindUp && !m_isSlashing && m_blend == 0.0f) {
        bool& latch = GameManager::GetInstance().m_rightButtonLatch;
        if (!input) {
            latch = false;
        } else if (!latch) {
            latch = true;
            m_isWindUp = true;
        }
    }

    if (m_isWindUp) {
        SetPose(kWindUpStart, kWindUpEnd, kWindUpAngles);
        m_blend += kStep;
        if (m_blend >= 1.0f) {
            m_blend = 0.0f;
            m_isWindUp = false;
            m_isSlashing = true;
        }
    }
    if (m_isSlashing) {
        Slash(owner.Translation());
        SetPose(kSlashStart, kSlashEnd, kSlashAngles);
        m_blend += kStep;
        if (m_blend >= 1.0f) {
            m_blend = 1.0f;
            m_isWindUp = false;
            m_isSlashing = false;
        }
    }
    // Also on the frame the slash ends, which therefore shows 0.98.
    if (!m_isWindUp && !m_isSlashing) {
        SetPose(kSlashStart, kSlashEnd, kSlashAngles);
        m_blend -= kReturn;
        if (m_blend < 0.0f) {
            m_blend = 0.0f;
        }
    }

    Place(kOffset, owner);
}

void RightArm::PlaceAt(const Matrix& owner, float blend)
{
    SetPose(kSlashStart, kSlashEnd, kSlashAngles);
    m_blend = blend;
    Place(kOffset, owner);
}

void RightArm::Slash(const Vector3& eye)
{
    m_isSwing = true;
    // A kill plays the slash voice instead of the swing and clears every bullet and glow; the
    // bullets' own cut runs after, on whatever is left.
    if (m_pGame->m_enemyManager->HitAndMark(eye, m_radius)) {
        PlayIfIdle(m_slashInstance);
        m_pGame->m_enemyBulletManager->Clear();
        m_isEnemyHit = true;
    } else {
        PlayIfIdle(m_swingInstance);
    }
    m_pGame->m_enemyBulletManager->HitAndMark(eye, m_radius);
}
