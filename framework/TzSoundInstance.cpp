// A voice of a TzSoundEffect over the kit's sound-effect instance.
#include "TzSoundInstance.h"

#include <exception>

#include "TzAudioManager.h"
#include "TzSoundEffect.h"

TzSoundInstance::~TzSoundInstance() {
    if (m_instance) m_instance->Stop(true);
    m_instance.reset();
    m_sound.reset();
    m_source.reset();
}

void TzSoundInstance::Play(bool loop, bool addToPlayList) {
    if (!m_instance) return;
    m_instance->Stop(true);
    m_instance->Play(loop);
    if (addToPlayList) TzAudioManager::GetInstance().AddPlayList(weak_from_this().lock());
}

void TzSoundInstance::Play3D(const DirectX::SimpleMath::Vector3& pos, bool loop, bool addToPlayList) {
    if (!m_instance) return;
    m_instance->Stop(true);
    // Placed before it starts, so that not even its first samples come from elsewhere.
    m_emitter.Position = pos;
    Apply3D();
    m_instance->Play(loop);
    if (addToPlayList) TzAudioManager::GetInstance().AddPlayList(weak_from_this().lock());
}

void TzSoundInstance::Stop() {
    if (m_instance) m_instance->Stop(true);
}

void TzSoundInstance::Pause() {
    if (m_instance) m_instance->Pause();
}

void TzSoundInstance::SetVolume(float volume) {
    if (!m_instance) return;
    // A volume the kit refuses (not a number, beyond its range) leaves the one set before.
    try {
        m_instance->SetVolume(volume);
    } catch (const std::exception&) {
    }
}

void TzSoundInstance::SetPos(const DirectX::SimpleMath::Vector3& pos) {
    if (!m_instance) return;
    m_emitter.Position = pos;
    Apply3D();
}

void TzSoundInstance::SetCurveDistanceScaler(float scaler) {
    if (!m_instance) return;
    m_emitter.CurveDistanceScaler = scaler;
    Apply3D();
}

void TzSoundInstance::Apply3D() {
    if (!m_instance) return;
    // The kit refuses to place a voice made without 3D: such a voice keeps sounding unplaced.
    try {
        m_instance->Apply3D(TzAudioManager::GetInstance().m_listener, m_emitter, false);
    } catch (const std::exception&) {
    }
}

bool TzSoundInstance::IsPlaying() const { return m_instance && m_instance->GetState() == DirectX::PLAYING; }
