// The game-wide state, created on first use and destroyed first of the singletons at exit.
#include "GameManager.h"

GameManager& GameManager::GetInstance()
{
    static GameManager instance;
    return instance;
}
