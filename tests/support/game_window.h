// game_window.h -- the game's own window opened in the test process, for a live OpenGL context
#pragma once

#include <functional>

#include "xsession.h"

// Starts a private X server, loads the game (layout, world, scene) and opens its window with
// setupWindow, once per process. Returns the harness's connection aimed at that window.
XClient& openGameWindow();

// Passes of the game's main loop as glutMainLoop runs them: pending events, reshape and
// display work, then the idle callback.
void runPasses(int count);

// Runs passes until the condition holds or the time is up, seconds; whether it held. Real X
// events take a few passes to arrive, more on a loaded machine.
bool runPassesUntil(const std::function<bool()>& condition, double timeoutSeconds = 10.0);
