// game_state.cpp -- the single GameState instance and its start values
#include "game/game_state.h"

GameState game = {
    800,  // windowWidth
    600,  // windowHeight
    -1,   // lastMouseX
    -1,   // lastMouseY
    0.0f, 0.0f, false, {}, {}, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, {},
};
