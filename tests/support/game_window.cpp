// game_window.cpp -- the game's own window opened in the test process, for a live OpenGL context
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "game_window.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/startup.h"
#include "app/window.h"
#include "game/game_state.h"
#include "physics/scene.h"
#include "physics/world.h"
#include "render/camera.h"

namespace support {

using namespace xsession;

// How long the window may take to be mapped, seconds.
constexpr double kMapSeconds = 20.0;
// Passes that take in whatever events an earlier case left on their way.
constexpr int kDrainPasses = 3;

// Written once, by the first opening: the server, the harness's connection, and the record as
// loading and setupWindow left it (window identifier and level), without its physics handles.
static XServer server;
static XClient client;
static GameState loaded;

// freeglut can be initialised once per process (and Mesa keeps per-connection state past a
// second glutInit), so the window lives as long as the process; everything else is rebuilt.
static void openOnce() {
    server = startXServer();
    if (server.pid < 0) harnessFailure("Xvfb did not start");
    // Before freeglut or Mesa start threads of their own.
    setenv("DISPLAY", server.display.c_str(), 1);
    loadGame();
    static char name[] = "holvane-test";
    static char* argv[] = {name, nullptr};
    setupWindow(1, argv);
    loaded = game;
    loaded.physics = {};
    client = connectX(server);
    // With no window manager the window maps as soon as the library has flushed its requests.
    const bool mapped = waitUntil(
        [] {
            runPasses(1);
            return findWindow(client, "Holvane", 0);
        },
        kMapSeconds, 0);
    if (!mapped) harnessFailure("the game's window was not mapped within 20 s");
}

// A world and scene on the record as it is.
static void buildGame() {
    initPhysicsWorld();
    buildScene();
}

void releaseGame() {
    if (game.physics.world) {
        destroyScene();
        destroyPhysicsWorld();
    }
    game = loaded;
}

XClient& openGameWindow() {
    if (!client.window) openOnce();
    // The frames that take in the last case's events draw a scene, so one must exist.
    if (!game.physics.world) buildGame();
    XSync(client.x, False);
    runPasses(kDrainPasses);
    // The state loading and the first reshape leave, on a new world and scene.
    releaseGame();
    buildGame();
    setProjection(game.windowWidth, game.windowHeight);
    return client;
}

void runPasses(int count) {
    for (int i = 0; i < count; ++i) {
        glutMainLoopEvent();
        onIdle();
    }
}

bool runPassesUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    return waitUntil(
        [&] {
            if (condition()) return true;
            runPasses(1);
            return false;
        },
        timeoutSeconds, 0);
}

}  // namespace support
