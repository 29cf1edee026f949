// Loading a WAV file through the kit, and making voices of it.
#include "TzSoundEffect.h"

#include <exception>

#include "TzAudioManager.h"
#include "TzSoundInstance.h"
#include "TzWindow.h"

TzSoundEffect::~TzSoundEffect() {
    m_effect.reset();
    m_filename.clear();
}

bool TzSoundEffect::Load(const std::string& filename) {
    DirectX::AudioEngine* engine = TzAudioManager::GetInstance().m_engine.get();
    if (engine == nullptr) return false;
    try {
        const std::wstring wide = TzConvertToWide(filename, 932);
        auto effect = std::make_shared<DirectX::SoundEffect>(engine, wide.c_str());
        m_effect = std::move(effect);
        m_filename = filename;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::shared_ptr<TzSoundInstance> TzSoundEffect::CreateInstance(bool is3D) {
    if (!TzAudioManager::GetInstance().m_engine || !m_effect) return nullptr;
    auto instance = std::make_shared<TzSoundInstance>();
    // Always held by a shared pointer in the game; one made otherwise simply holds no share.
    instance->m_source = weak_from_this().lock();
    instance->m_sound = m_effect;
    instance->m_instance = m_effect->CreateInstance(
        is3D ? DirectX::SoundEffectInstance_Use3D | DirectX::SoundEffectInstance_ReverbUseFilters
             : DirectX::SoundEffectInstance_Default);
    instance->m_is3D = is3D;
    return instance;
}
