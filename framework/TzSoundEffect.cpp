// Loading a WAV file through the kit, and making voices of it.
#include "TzSoundEffect.h"

#include <exception>

#include "TzAudioManager.h"
#include "TzSoundInstance.h"
#include "win32/Win32.h"

namespace {

// Code page 932 to wide text, as the window layer converts it.
std::wstring ToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

}  // namespace

TzSoundEffect::~TzSoundEffect() {
    m_effect.reset();
    m_filename.clear();
}

bool TzSoundEffect::Load(const std::string& filename) {
    DirectX::AudioEngine* engine = TzAudioManager::GetInstance().m_engine.get();
    if (engine == nullptr) return false;
    try {
        const std::wstring wide = ToWide(filename);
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
