// The wire's growth at 4 a frame, its reach, retraction at 2.5 and spin; the sparks and the two
// sounds; the wire and tip matrices from the hand's position.
#include "Wire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Game.h"
#include "GameManager.h"
#include "HitEffectManager.h"
#include "Player.h"
#include "TzShaderManager.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.2957764f;
constexpr float kShootSpeed = 4.0f;
constexpr float kRetractSpeed = 2.5f;
constexpr float kSpinStep = 50.0f;
constexpr float kSpinWrap = 400.0f;

// Rounding can put the dot product of two unit vectors just past +-1, where the arc cosine has
// no value: those count as parallel.
float ArcCosDegrees(float dot)
{
    const double clamped = std::clamp(static_cast<double>(dot), -1.0, 1.0);
    return static_cast<float>(std::acos(clamped)) * kRadToDeg;
}

void MakeVoice(const char* path, std::shared_ptr<TzSoundEffect>& sound, std::shared_ptr<TzSoundInstance>& voice)
{
    sound = std::make_shared<TzSoundEffect>();
    sound->Load(path);
    voice = sound->CreateInstance(false);
    if (voice) {
        voice->SetVolume(0.1f);
    }
}

void Play(const std::shared_ptr<TzSoundInstance>& voice)
{
    if (voice) {
        voice->Play(false, true);
    }
}

}  // namespace

float AngleBetween(const Vector3& a, const Vector3& b)
{
    Vector3 ua;
    Vector3 ub;
    a.Normalize(ua);
    b.Normalize(ub);
    const float angle = ArcCosDegrees(ua.Dot(ub));
    return ub.y > 0.0f ? -angle : angle;
}

Wire::Wire(Game* game)
    : m_pGame(game), m_pModel(GameManager::GetInstance().m_modelCache.Get("Data/Object/PlayerParts/Wire.gltf"))
{
    MakeVoice("Data/Sound/ShotWire.wav", m_shotSound, m_shotInstance);
    MakeVoice("Data/Sound/AnchorHit.Wav", m_anchorHitSound, m_anchorHitInstance);
}

void Wire::Update(const Matrix& origin, const Vector3& target, bool pulling)
{
    const Vector3 hand = origin.Translation();
    m_isReached = false;
    if (pulling) {
        m_direction = target - hand;
        // A pull that starts while the wire is still drawing back goes on from its length
        // without a new shot.
        if (m_isReady) {
            m_shotForward = m_pGame->m_player->GetFlatForward();
            Play(m_shotInstance);
            m_isReady = false;
        }
        m_length += kShootSpeed;
        const float distance = m_direction.Length();
        if (m_length >= distance) {
            m_length = distance;
            m_isReached = true;
        }
        m_pitch = AngleBetween(m_shotForward, m_direction);
        if (m_isReached && !m_isHitLatched) {
            // 6 to 9 sparks: the bound is drawn anew before every comparison.
            for (int count = 0; count < 6 + rand() % 4; ++count) {
                m_pGame->m_hitEffectManager->Add(target);
            }
            Play(m_anchorHitInstance);
            m_isHitLatched = true;
        }
        if (!m_isReached) {
            m_isHitLatched = false;
        }
    } else {
        m_length -= kRetractSpeed;
        m_isReady = true;
        if (m_length < 0.0f) {
            m_length = 0.0f;
        }
        m_pitch = AngleBetween(m_shotForward, m_direction);
        m_isHitLatched = false;
    }

    if (m_length <= 0.0f) {
        m_isVisible = false;
        return;
    }
    m_isVisible = true;
    Vector3 flat(m_direction.x, 0.0f, m_direction.z);
    flat.Normalize();
    // A vertical direction flattens to zero, which gives 90.
    m_yaw = ArcCosDegrees(flat.z);
    if (flat.x < 0.0f) {
        m_yaw = -m_yaw;
    }
    m_spin += kSpinStep;
    if (m_spin > kSpinWrap) {
        m_spin = 0.0f;
    }
    const Matrix aim = Matrix::CreateRotationX(m_pitch * kDegToRad) * Matrix::CreateRotationY(m_yaw * kDegToRad) *
                       Matrix::CreateTranslation(hand);
    m_world = Matrix::CreateScale(1.0f, 1.0f, m_length) * Matrix::CreateRotationZ(m_spin * kDegToRad) * aim;
    if (!m_isReached) {
        m_tip = Matrix::CreateTranslation(0.0f, 0.0f, m_length) * aim;
    }
}

void Wire::Draw()
{
    if (!m_isVisible) {
        return;
    }
    TzStandardShader& shader = TzShaderManager::GetInstance().m_standardShader;
    shader.m_mTransform = m_world;
    shader.DrawModel(m_pModel);
}
