// The Game scene that is running, as the objects a Game owns without a pointer to it (the enemy
// states, the bullets and glows, the sparks) find it: the scene manager's current scene.
#pragma once

class Game;

// Null while the current scene is not a Game.
Game* RunningGame();
