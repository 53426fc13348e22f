// startup.cpp -- the console phase of start-up: the greeting, the key list and loading
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "app/startup.h"

#include <iostream>

#include "game/layout.h"
#include "physics/scene.h"
#include "physics/world.h"

// Fixed text, not derived from the key handler: the turn keys really are ',' and '.'.
static const char* const kKeyHelp[] = {
    "I can't do that yet, Vesko",
    "",
    "Forward: w",
    "Backward: s",
    "Strafe Left: a",
    "Strafe Right: d",
    "Turn Left: <",
    "Turn Right: >",
    "Look Up: f",
    "Look Down: v",
    "Pause: SPACEBAR",
    "Quit: ESC",
    "",
};

void printKeyHelp() {
    // endl flushes, so each line is on the console before the next start-up step runs.
    for (const char* line : kKeyHelp) std::cout << line << std::endl;
}

void loadGame() {
    std::cout << "O.K. Let me find the Game." << std::endl;
    generateLayout();
    std::cout << "There is no Textures to load." << std::endl;
    std::cout << "There is no Models to load." << std::endl;
    initPhysicsWorld();
    buildScene();
}
