// Background music over the framework's sound classes.
#include "BgmPlayer.h"

#include "TzSoundEffect.h"
#include "TzSoundInstance.h"

BgmPlayer& BgmPlayer::GetInstance()
{
    static BgmPlayer* instance = new BgmPlayer();
    return *instance;
}

void BgmPlayer::PlayTitleBgm()
{
    Play("Data/Sound/BGM/TitleBGM.Wav");
}

void BgmPlayer::PlayGameBgm()
{
    Play("Data/Sound/BGM/GameBGM.Wav");
}

void BgmPlayer::Play(const char* filename)
{
    m_bgmEffect = std::make_shared<TzSoundEffect>();
    m_bgmEffect->Load(filename);
    // The old music plays on while the new file loads; dropping its voice stops it here.
    m_bgmInstance = m_bgmEffect->CreateInstance(false);
    if (m_bgmInstance) {
        m_bgmInstance->SetVolume(0.05f);
        m_bgmInstance->Play(true, false);
    }
}
