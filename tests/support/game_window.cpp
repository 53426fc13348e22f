// game_window.cpp -- the game's own window opened in the test process, for a live OpenGL context
#include "game_window.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdlib>

#include "app/lifecycle.h"
#include "app/window.h"

// Screen of the private server, pixels: room for the centred 800 x 600 window.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// How long the window may take to be mapped, seconds.
constexpr double kMapSeconds = 20.0;
// Each look for the window between two passes, seconds.
constexpr double kFindSeconds = 0.05;

XClient& openGameWindow() {
    static XServer server;
    static XClient client;
    if (client.window) return client;
    server = startXServer(kScreenWidth, kScreenHeight);
    if (server.pid < 0) std::abort();
    setenv("DISPLAY", server.display.c_str(), 1);
    loadGame();
    static char name[] = "holvane-test";
    static char* argv[] = {name, nullptr};
    setupWindow(1, argv);
    client = connectX(server);
    // With no window manager the window maps as soon as the library has flushed its requests.
    for (double waited = 0.0; waited < kMapSeconds; waited += kFindSeconds) {
        runPasses(1);
        if (findWindow(client, "Holvane", kFindSeconds)) return client;
    }
    std::abort();
}

void runPasses(int count) {
    for (int i = 0; i < count; ++i) {
        glutMainLoopEvent();
        onIdle();
    }
}

bool runPassesUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        runPasses(1);
    }
    return true;
}
