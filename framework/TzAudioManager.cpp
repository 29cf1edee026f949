// The sound singleton over the kit's audio engine.
#include "TzAudioManager.h"

#include <exception>

#include "TzSoundInstance.h"

TzAudioManager& TzAudioManager::GetInstance() {
    static TzAudioManager instance;
    return instance;
}

TzAudioManager::~TzAudioManager() { Release(); }

bool TzAudioManager::Init() {
    // Instances held only by the list go before the engine they play on.
    auto list = std::move(m_playList);
    m_playList.clear();
    list.clear();
    m_engine.reset();

    try {
        m_engine = std::make_unique<DirectX::AudioEngine>(DirectX::AudioEngine_ReverbUseFilters, nullptr, nullptr,
                                                          DirectX::AudioCategory_GameEffects);
        m_engine->SetReverb(DirectX::Reverb_Default);
    } catch (const std::exception&) {
        m_engine.reset();
        return false;
    }
    m_listener.OrientFront = DirectX::XMFLOAT3(0.0f, 0.0f, 1.0f);
    return true;
}

void TzAudioManager::Update() {
    if (!m_engine) return;
    // False in silent mode; nothing to do about it here.
    m_engine->Update();
    for (auto it = m_playList.begin(); it != m_playList.end();) {
        if (!it->second || !it->second->IsPlaying()) {
            it = m_playList.erase(it);
        } else {
            ++it;
        }
    }
}

void TzAudioManager::Release() {
    auto list = std::move(m_playList);
    m_playList.clear();
    list.clear();
    m_engine.reset();
}

void TzAudioManager::AddPlayList(const std::shared_ptr<TzSoundInstance>& instance) {
    if (!instance) return;
    m_playList[instance.get()] = instance;
}
