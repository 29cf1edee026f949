// The running Game, through the game-wide state's scene manager.
#include "RunningGame.h"

#include "Game.h"
#include "GameManager.h"

Game* RunningGame()
{
    return dynamic_cast<Game*>(GameManager::GetInstance().m_sceneManager.m_currentScene);
}
