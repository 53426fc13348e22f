// game_window.h -- the game's own window opened in the test process, for a live OpenGL context
#pragma once

#include "xsession.h"

// Starts a private X server, loads the game (layout, world, scene) and opens its window with
// setupWindow, once per process. Returns the harness's connection aimed at that window.
XClient& openGameWindow();

// Passes of the game's main loop as glutMainLoop runs them: pending events, reshape and
// display work, then the idle callback.
void runPasses(int count);
