// layout.cpp -- the random level layout: ten box places and the arena centre
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "game/layout.h"

#include <cstdlib>
#include <iostream>

#include "game/game_state.h"

// Layout values are whole numbers kLayoutMin .. kLayoutMin + kLayoutSpan - 1 (5..9).
constexpr int kLayoutMin = 5;
constexpr int kLayoutSpan = 5;

// The generator is never seeded, so every run of a build makes the same level.
static float nextLayoutValue() {
    return static_cast<float>(std::rand() % kLayoutSpan + kLayoutMin);
}

void generateLayout() {
    std::cout << "There is no Game to load. I will make one up." << std::endl;
    game.layoutMeanX = 0.0f;
    game.layoutMeanZ = 0.0f;
    for (int i = 0; i < kBoxCount; ++i) {
        // z before x: the order in which the generator's results are taken is part of the level.
        game.layoutZ[i] = nextLayoutValue();
        game.layoutX[i] = nextLayoutValue();
        game.layoutMeanZ += game.layoutZ[i];
        game.layoutMeanX += game.layoutX[i];
    }
    game.layoutMeanZ = static_cast<float>(game.layoutMeanZ / static_cast<double>(kBoxCount));
    game.layoutMeanX = static_cast<float>(game.layoutMeanX / static_cast<double>(kBoxCount));
}
