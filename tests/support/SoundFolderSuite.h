// Test suites of the game's objects without a device, run in a scratch folder of their own that
// holds only the sounds they name: every image and model is missing there, so the caches hand
// out empty ones.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "BgmPlayer.h"
#include "GameManager.h"
#include "TzAudioManager.h"
#include "WavFile.h"
#include "win32/Win32Script.h"

// The folder is current and the sound engine up (on SDL's dummy driver) for all the suite's tests.
class SoundFolderSuite : public ::testing::Test {
protected:
    // For the suite's own SetUpTestSuite: the folder, holding the same tone as each sound named
    // (paths below Data/Sound).
    static void OpenFolder(const std::string& tag, std::initializer_list<const char*> sounds, float seconds,
                           float frequency)
    {
        s_dir = std::make_unique<qmtest::WorkDir>(tag);
        s_dir->WriteTones(sounds, seconds, frequency);
        ASSERT_TRUE(TzAudioManager::GetInstance().Init());
    }

    static void TearDownTestSuite()
    {
        TzAudioManager::GetInstance().Release();
        s_dir.reset();
    }

    inline static std::unique_ptr<qmtest::WorkDir> s_dir;
};

// Scenes and their overlays: each test starts with every key up and the click latch clear, and
// the scene it asked for goes with it; the music's voice goes before the engine.
class SceneSuite : public SoundFolderSuite {
protected:
    static void TearDownTestSuite()
    {
        GameManager::GetInstance().m_sceneManager.Release();
        BgmPlayer::GetInstance().m_bgmInstance.reset();
        BgmPlayer::GetInstance().m_bgmEffect.reset();
        SoundFolderSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        Win32ScriptReleaseAllKeys();
        GameManager::GetInstance().m_clickLatch = false;
    }

    void TearDown() override
    {
        Win32ScriptReleaseAllKeys();
        GameManager::GetInstance().m_sceneManager.Release();
    }

    static Scene* Requested() { return GameManager::GetInstance().m_sceneManager.m_nextScene; }
};
