// game_state.cpp -- the single GameState instance; its start values are the record's own
#include "game/game_state.h"

GameState game;
