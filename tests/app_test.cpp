// app_test.cpp -- the game's own window and callbacks, opened in this process
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <cstdlib>
#include <string>

#include "app/window.h"
#include "game/game_state.h"
#include "game_window.h"
#include "physics/scene.h"
#include "physics/world.h"
#include "test_support.h"

using namespace xsession;
using namespace support;

// Passes of the main loop given to the window to settle after opening, and to events to arrive.
constexpr int kSettlePasses = 20;

// The game's own window, on a game as loading leaves it.
class GameWindow : public testing::Test {
   protected:
    void SetUp() override {
        window = &openGameWindow();
        runPasses(kSettlePasses);
    }
    void TearDown() override {
        releaseGame();
    }
    XClient* window = nullptr;
};

// The pointer warp at opening is proven end to end, where the pointer can start elsewhere.
TEST_F(GameWindow, OpensWithTheGameDisplayModeAndDepthTest) {
    EXPECT_NE(game.windowId, 0);
    EXPECT_EQ(glutGetWindow(), game.windowId);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(glutGet(GLUT_WINDOW_DOUBLEBUFFER), 1);
    EXPECT_GT(glutGet(GLUT_WINDOW_ALPHA_SIZE), 0);
    EXPECT_GT(glutGet(GLUT_WINDOW_DEPTH_SIZE), 0);
    EXPECT_EQ(glutGet(GLUT_WINDOW_RGBA), 1);
}

// Every character code the window system can deliver reaches the key handler, which replaces
// the walk direction on every event: a sentinel direction that changes proves the delivery.
TEST_F(GameWindow, EveryCharacterCodeReachesTheKeyHandler) {
    const btVector3 sentinel(7, 7, 7);
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        game.paused = true;
        game.physics.playerController->setWalkDirection(sentinel);
        sendCharCode(*window, static_cast<unsigned char>(code));
        EXPECT_TRUE(runPassesUntil(
            [&] { return game.physics.playerController->getLinearVelocity() != sentinel; }));
    }
}

TEST_F(GameWindow, DrawsOnThroughAReshapeToZeroHeight) {
    onReshape(640, 0);
    runPasses(kSettlePasses);
    EXPECT_EQ(game.windowWidth, 640);
    EXPECT_EQ(game.windowHeight, 1);
    onReshape(800, 600);
    runPasses(kSettlePasses);
    EXPECT_EQ(game.windowHeight, 600);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The main loop must return, not end the process, so that the shutdown after it runs. The
// death-test child opens its own window, leaves the loop one way, shuts down and exits with 42.
static void leaveMainLoopThenShutDown(Exit how) {
    XClient& window = openGameWindow();
    runPasses(kSettlePasses);
    if (how == Exit::Escape)
        sendKey(window, "Escape");
    else
        closeWindow(window);
    glutMainLoop();
    destroyScene();
    destroyPhysicsWorld();
    std::exit(42);
}

class MainLoop : public testing::TestWithParam<Exit> {};

TEST_P(MainLoop, ReturnsSoThatShutdownRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(leaveMainLoopThenShutDown(GetParam()), testing::ExitedWithCode(42), "");
}

INSTANTIATE_TEST_SUITE_P(BothWaysOut, MainLoop, testing::Values(Exit::Escape, Exit::WindowClose),
                         [](const auto& info) { return exitName(info.param); });
