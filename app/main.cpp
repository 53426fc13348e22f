// main.cpp -- Holvane's entry point: start-up, the main loop and shutdown
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <GL/freeglut.h>

#include <cstdlib>

#include "app/startup.h"
#include "app/window.h"
#include "game/game_state.h"
#include "physics/scene.h"
#include "physics/world.h"

int main(int argc, char** argv) {
    printKeyHelp();
    loadGame();
    setupWindow(argc, argv);
    glutMainLoop();
    // The windowing library is gone by now, whether Escape or the window's close ended the
    // loop; any further call into it would end the process with status 1.
    destroyScene();
    destroyPhysicsWorld();
    game.windowId = 0;
    return EXIT_SUCCESS;
}
