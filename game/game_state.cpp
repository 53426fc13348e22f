// game_state.cpp -- the single GameState instance; its start values are the record's own
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "game/game_state.h"

GameState game;
