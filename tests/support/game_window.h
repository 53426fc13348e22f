// game_window.h -- the game's own window opened in the test process, for a live OpenGL context
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "xsession.h"

namespace support {

// The game's window with the game as loading leaves it: the first call starts a private X
// server, loads the game and opens the window with setupWindow (once per process); every
// call then takes in the events still on their way and rebuilds the world and the scene on a
// GameState as loading left it (window identifier and level kept), so no case sees another's state.
// Returns the harness's connection aimed at the window.
xsession::XClient& openGameWindow();

// Deletes the scene and the world and puts GameState back as loading left it (window
// identifier and level kept): a case's teardown.
void releaseGame();

// Passes of the game's main loop as glutMainLoop runs them: pending events, reshape and
// display work, then the idle callback.
void runPasses(int count);

// Runs passes until the condition holds or the time is up, seconds; whether it held. Real X
// events take a few passes to arrive, more on a loaded machine.
bool runPassesUntil(const std::function<bool()>& condition, double timeoutSeconds = 10.0);

}  // namespace support
