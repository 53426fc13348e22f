// control_test.cpp -- the key commands and mouse look, in-process and through the real window
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "app/window.h"
#include "control/controls.h"
#include "game/game_state.h"
#include "game_window.h"
#include "physics/step.h"

using namespace xsession;
using namespace support;

// Float rounding of the walk vectors' sines and cosines.
constexpr float kWalkTolerance = 1e-6f;
// World units the player's centre may sink below the ground plane in one step.
constexpr float kGroundTolerance = 1e-3f;

// The walk direction the controller holds. Its linear velocity is the walk direction plus its
// vertical velocity, and the reset after every step sets that to zero.
static btVector3 walkDirection() {
    return game.physics.playerController->getLinearVelocity();
}

static btVector3 playerPosition() {
    return game.physics.playerGhost->getWorldTransform().getOrigin();
}

// The game with its own window open; every case starts from a level, unpaused view.
class Controls : public testing::Test {
   protected:
    void SetUp() override {
        window = &openGameWindow();
        game.paused = false;
        game.yawDegrees = 0;
        game.pitchDegrees = 0;
        stepPhysics();
    }
    void TearDown() override {
        releaseGame();
    }
    XClient* window = nullptr;
};

struct WalkCase {
    float yaw, pitch;
    unsigned char key;
    float x, y, z;
};

TEST_F(Controls, WalkKeysSendTheViewsDirectionLoweredByOne) {
    const WalkCase cases[] = {
        {0, 0, 'w', 0, -1, -1},     {0, 0, 's', 0, -1, 1},       {0, 0, 'a', -0.5f, -1, 0},
        {0, 0, 'd', 0.5f, -1, 0},   {90, 0, 'w', 1, -1, 0},      {90, 0, 'd', 0, -1, 0.5f},
        {90, 0, 'a', 0, -1, -0.5f}, {-90, 0, 'w', -1, -1, 0},    {180, 0, 'w', 0, -1, 1},
        {0, 30, 'w', 0, -1.5f, -1}, {0, 30, 's', 0, -0.5f, 1},   {0, -30, 'w', 0, -0.5f, -1},
        {0, 90, 'w', 0, -2, -1},    {90, 30, 'a', 0, -1, -0.5f},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(std::string("key ") + char(c.key) + " at yaw " + std::to_string(c.yaw) +
                     ", pitch " + std::to_string(c.pitch));
        game.yawDegrees = c.yaw;
        game.pitchDegrees = c.pitch;
        handleKey(c.key);
        const btVector3 walk = walkDirection();
        EXPECT_NEAR(walk.x(), c.x, kWalkTolerance);
        EXPECT_NEAR(walk.y(), c.y, kWalkTolerance);
        EXPECT_NEAR(walk.z(), c.z, kWalkTolerance);
    }
}

TEST_F(Controls, EveryOtherKeySendsStraightDown) {
    // Escape is left out here: it would end the window's main loop.
    for (unsigned char key :
         {' ', ',', '.', 'f', 'v', 'W', 'S', '<', '>', 'x', '1', '\0', '\xff'}) {
        SCOPED_TRACE("key code " + std::to_string(key));
        handleKey('w');
        handleKey(key);
        const btVector3 walk = walkDirection();
        EXPECT_EQ(walk, btVector3(0, -1, 0));
    }
}

// One key on one angle: the turn keys test the new yaw and wrap it once; the look keys test
// the old pitch and stop at straight up and down. The other angle never moves.
struct AngleCase {
    bool yaw;  // else pitch
    float start;
    unsigned char key;
    float expected;
};

TEST_F(Controls, TurnKeysWrapOnceAndLookKeysStopAtTheLimits) {
    const AngleCase cases[] = {
        {true, 0, '.', 1},      {true, 0, ',', -1},      {true, 359, '.', 360},
        {true, 360, '.', 1},    {true, -359, ',', -360}, {true, -360, ',', -1},
        {true, 1000, '.', 641}, {true, 1000, ',', 999},  {true, -1000, ',', -641},
        {false, 0, 'v', 1},     {false, 0, 'f', -1},     {false, 89, 'v', 90},
        {false, 90, 'v', 90},   {false, -89, 'f', -90},  {false, -90, 'f', -90},
        {false, 90, 'f', 89},   {false, -90, 'v', -89},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(std::string("key ") + char(c.key) + " at " + (c.yaw ? "yaw " : "pitch ") +
                     std::to_string(c.start));
        float& changed = c.yaw ? game.yawDegrees : game.pitchDegrees;
        const float& other = c.yaw ? game.pitchDegrees : game.yawDegrees;
        game.yawDegrees = 0;
        game.pitchDegrees = 0;
        changed = c.start;
        handleKey(c.key);
        EXPECT_EQ(changed, c.expected);
        EXPECT_EQ(other, 0.0f);
    }
}

TEST_F(Controls, SpaceBarTogglesPause) {
    handleKey(' ');
    EXPECT_TRUE(game.paused);
    handleKey(' ');
    EXPECT_FALSE(game.paused);
}

struct PointerCase {
    float pitch;
    int dx, dy;
    float expectedYaw, expectedPitch;
};

TEST_F(Controls, MouseLookTurnsByThePixelAndIgnoresATiltPastTheLimit) {
    const PointerCase cases[] = {
        {0, 10, 5, 10, 5},    {89, 0, 1, 0, 89},       {89, 0, -1, 0, 88},
        {0, 0, 100, 0, 0},    {90, 0, -1, 0, 89},      {90, 0, 0, 0, 90},
        {-89, 0, -1, 0, -89}, {0, -25, -89, -25, -89}, {0, 2000, 0, 2000, 0},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", move (" + std::to_string(c.dx) + ", " +
                     std::to_string(c.dy) + ")");
        game.yawDegrees = 0;
        game.pitchDegrees = c.pitch;
        game.lastMouseX = 400;
        game.lastMouseY = 300;
        handleMouseLook(400 + c.dx, 300 + c.dy);
        EXPECT_EQ(game.yawDegrees, c.expectedYaw);
        EXPECT_EQ(game.pitchDegrees, c.expectedPitch);
        EXPECT_EQ(game.lastMouseX, 400 + c.dx);
        EXPECT_EQ(game.lastMouseY, 300 + c.dy);
    }
}

TEST_F(Controls, FirstPointerEventOnlyRemembersWhereItWas) {
    game.lastMouseX = -1;
    game.lastMouseY = -1;
    handleMouseLook(123, 45);
    EXPECT_EQ(game.yawDegrees, 0.0f);
    EXPECT_EQ(game.pitchDegrees, 0.0f);
    EXPECT_EQ(game.lastMouseX, 123);
    EXPECT_EQ(game.lastMouseY, 45);
    handleMouseLook(133, 50);
    EXPECT_EQ(game.yawDegrees, 10.0f);
    EXPECT_EQ(game.pitchDegrees, 5.0f);
}

TEST_F(Controls, PauseKeepsThePendingWalkAndTheResumingKeyReplacesIt) {
    handleKey(' ');
    handleKey('w');
    const btVector3 start = playerPosition();
    const Vec3f ball = game.ballPosition;
    runPasses(50);
    EXPECT_EQ(playerPosition(), start);
    EXPECT_EQ(game.ballPosition.y, ball.y);
    EXPECT_EQ(walkDirection(), btVector3(0, -1, -1));
    handleKey(' ');
    EXPECT_EQ(walkDirection(), btVector3(0, -1, 0));
    runPasses(1);
    EXPECT_NEAR(playerPosition().z(), start.z(), 1e-4f);
}

// Real key and pointer events through the X server, into the game's own callbacks.
TEST_F(Controls, RealKeysWalkAndTurnThePlayer) {
    runPasses(30);
    const btVector3 start = playerPosition();
    for (int i = 0; i < 5; ++i) {
        const float before = playerPosition().z();
        sendKey(*window, "w");
        EXPECT_TRUE(runPassesUntil([&] { return playerPosition().z() < before - 0.5f; }));
    }
    // Yaw 0 walks along -Z, one unit per key event on open ground.
    EXPECT_NEAR(playerPosition().z(), start.z() - 5, 1e-2f);
    EXPECT_NEAR(playerPosition().x(), start.x(), 1e-3f);
    sendKey(*window, "comma");
    sendKey(*window, "comma");
    EXPECT_TRUE(runPassesUntil([] { return game.yawDegrees == -2; }));
    sendKey(*window, "period");
    EXPECT_TRUE(runPassesUntil([] { return game.yawDegrees == -1; }));
    // '<' and '>' are not the turn keys, whatever the key list says. Two of one and one of the
    // other, so that turn keys would not cancel out.
    sendKey(*window, "less");
    sendKey(*window, "less");
    sendKey(*window, "greater");
    sendKey(*window, "v");
    EXPECT_TRUE(runPassesUntil([] { return game.pitchDegrees == 1; }));
    EXPECT_EQ(game.yawDegrees, -1);
}

TEST_F(Controls, RealPointerMovesTurnAndTiltTheView) {
    // A first move that really moves, waited for until mouse look has stored it: where the
    // pointer already is, no event would come, and the next move would count as the first.
    const PointerPosition at = pointerPosition(*window);
    const int primeX = at.x == 400 ? 401 : 400, primeY = at.y == 300 ? 301 : 300;
    movePointer(*window, primeX, primeY);
    ASSERT_TRUE(
        runPassesUntil([&] { return game.lastMouseX == primeX && game.lastMouseY == primeY; }));
    // From (400, 300) itself.
    movePointer(*window, 400, 300);
    ASSERT_TRUE(runPassesUntil([&] { return game.lastMouseX == 400 && game.lastMouseY == 300; }));
    // That one-pixel move turned and tilted the view a degree; start the case level again.
    game.yawDegrees = 0;
    game.pitchDegrees = 0;
    const float yaw = game.yawDegrees;
    movePointer(*window, 430, 320);
    EXPECT_TRUE(runPassesUntil([&] { return game.yawDegrees == yaw + 30; }));
    EXPECT_EQ(game.pitchDegrees, 20);
    // A drag only asks for a redraw: the view stays and the position is not remembered. The
    // turn key after it is handled after the drag's events, which come first from the server.
    pressButton(*window, 1, true);
    movePointer(*window, 300, 200);
    pressButton(*window, 1, false);
    sendKey(*window, "period");
    EXPECT_TRUE(runPassesUntil([&] { return game.yawDegrees == yaw + 31; }))
        << "yaw " << game.yawDegrees << ": the drag turned the view";
    EXPECT_EQ(game.pitchDegrees, 20);
    EXPECT_EQ(game.lastMouseX, 430);
    EXPECT_EQ(game.lastMouseY, 320);
    // The next passive move turns by the whole way from the last passive position.
    movePointer(*window, 310, 200);
    EXPECT_TRUE(runPassesUntil([&] { return game.yawDegrees == yaw + 31 - 120; }));
    // Its dy of -120 would tilt past straight up, so the pitch stays.
    EXPECT_EQ(game.pitchDegrees, 20);
}

// freeglut hands every drag to the passive-motion callback on a big-endian machine. Such a
// motion, sent through the game's own callback while the real button is held (its press taken
// in through X), must not turn the view; once the button is up, the same motion does.
TEST_F(Controls, PassiveMotionWhileAButtonIsHeldIsADrag) {
    game.lastMouseX = 400;
    game.lastMouseY = 300;
    // The turn key after the press is handled after it.
    pressButton(*window, 1, true);
    sendKey(*window, "period");
    ASSERT_TRUE(runPassesUntil([] { return game.yawDegrees == 1; }));
    onPassiveMotion(430, 320);
    EXPECT_EQ(game.yawDegrees, 1) << "a drag turned the view";
    EXPECT_EQ(game.pitchDegrees, 0);
    EXPECT_EQ(game.lastMouseX, 400);
    EXPECT_EQ(game.lastMouseY, 300);
    // Released at the server but the release not yet taken in, as when a drag's motions and
    // its release wait in the queue: the motion before the release is still the drag's.
    pressButton(*window, 1, false);
    onPassiveMotion(430, 320);
    EXPECT_EQ(game.yawDegrees, 1) << "a motion taken in before the release turned the view";
    sendKey(*window, "period");
    ASSERT_TRUE(runPassesUntil([] { return game.yawDegrees == 2; }));
    onPassiveMotion(430, 320);
    EXPECT_EQ(game.yawDegrees, 32);
    EXPECT_EQ(game.pitchDegrees, 20);
}

// A press whose release never comes (the window unmapped or its grab broken mid-drag) leaves
// mouse look working: the server holds no button, and the next passive motion turns the view.
TEST_F(Controls, APressWithoutItsReleaseDoesNotStopMouseLook) {
    game.lastMouseX = 400;
    game.lastMouseY = 300;
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 400, 300);
    onPassiveMotion(410, 305);
    EXPECT_EQ(game.yawDegrees, 10);
    EXPECT_EQ(game.pitchDegrees, 5);
    onPassiveMotion(420, 305);
    EXPECT_EQ(game.yawDegrees, 20);
}

// A held key walks on for as long as the server repeats it; one event walks one step.
TEST_F(Controls, HeldKeyWalksFurtherThanOneEvent) {
    runPasses(30);
    const float start = playerPosition().z();
    pressKey(*window, "w", true);
    const bool walkedOn = runPassesUntil([&] { return playerPosition().z() < start - 3.5f; });
    pressKey(*window, "w", false);
    EXPECT_TRUE(walkedOn) << "walked " << start - playerPosition().z() << " while held";
}

TEST_F(Controls, RealSpaceBarStopsTheSimulationWhileInputGoesOn) {
    runPasses(10);
    sendKey(*window, "space");
    ASSERT_TRUE(runPassesUntil([] { return game.paused; }));
    const float ball = game.ballPosition.y;
    const btVector3 player = playerPosition();
    sendKey(*window, "w");
    sendKey(*window, "comma");
    EXPECT_TRUE(runPassesUntil([] { return game.yawDegrees == -1; }));
    runPasses(100);
    EXPECT_EQ(game.ballPosition.y, ball);
    EXPECT_EQ(playerPosition(), player);
    sendKey(*window, "space");
    ASSERT_TRUE(runPassesUntil([] { return !game.paused; }));
    runPasses(10);
    EXPECT_LT(game.ballPosition.y, ball);
}

// ---- Invariants under a long, seeded stream of input through the game's own callbacks.

static bool finite(const Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Checks every invariant of the state after one event; false names the first one broken.
static std::string brokenInvariant(bool keysOnly) {
    if (game.pitchDegrees < -90 || game.pitchDegrees > 90) return "pitch out of -90..90";
    if (keysOnly && (game.yawDegrees < -360 || game.yawDegrees > 360))
        return "yaw out of -360..360";
    if (!std::isfinite(game.yawDegrees) || !std::isfinite(game.pitchDegrees))
        return "angle not finite";
    if (!finite(game.ballPosition) || !finite(game.eyePosition)) return "position not finite";
    const btVector3 player = playerPosition();
    if (!std::isfinite(player.x()) || !std::isfinite(player.y()) || !std::isfinite(player.z()))
        return "player not finite";
    // The player starts with its centre on the ground and the controller only lifts it; the
    // ball's centre stays above the ground plane, even in the step it lands in.
    if (player.y() < -kGroundTolerance) return "player below the ground";
    if (game.ballPosition.y <= 0 || game.physics.ballBody->getWorldTransform().getOrigin().y() <= 0)
        return "ball through the ground";
    if (game.yawDegrees != std::floor(game.yawDegrees) ||
        game.pitchDegrees != std::floor(game.pitchDegrees))
        return "angle not a whole number";
    return "";
}

struct StreamCase {
    const char* name;
    unsigned seed;
    int events;
    bool keysOnly;
    // Keys drawn from (besides any code at all; Escape ends only a real main loop); a repeated
    // one drifts its angle onto the wrap or the limit.
    const char* keys;
};

TEST_F(Controls, SeededRandomInputKeepsEveryInvariant) {
    const StreamCase cases[] = {{"keys turning right", 20261222u, 30000, true, "wsad,....fvvv "},
                                {"keys turning left", 99u, 30000, true, "wsad,,,,.ffffv "},
                                {"keys and pointer", 7u, 30000, false, "wsad,.fv "}};
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string active = c.keys;
        std::mt19937 random(c.seed);
        float lowestYaw = 0, highestYaw = 0;
        game.lastMouseX = game.lastMouseY = -1;
        for (int i = 0; i < c.events; ++i) {
            const unsigned roll = random() % 100;
            if (roll < 45) {
                onKeyboard(static_cast<unsigned char>(active[random() % active.size()]), 0, 0);
            } else if (roll < 55) {
                onKeyboard(static_cast<unsigned char>(random() % 256), 0, 0);
            } else if (roll < 75 && !c.keysOnly) {
                // Anywhere in the window, or a jump from far outside it.
                const int range = roll < 72 ? 800 : 20000;
                onPassiveMotion(static_cast<int>(random() % range) - range / 4,
                                static_cast<int>(random() % range) - range / 4);
            } else if (roll < 98) {
                onIdle();
            } else {
                runPasses(1);
            }
            const std::string broken = brokenInvariant(c.keysOnly);
            ASSERT_EQ(broken, "") << "after event " << i;
            lowestYaw = std::min(lowestYaw, game.yawDegrees);
            highestYaw = std::max(highestYaw, game.yawDegrees);
        }
        // The drifting streams really reached the wrap.
        if (c.keysOnly) {
            EXPECT_TRUE(lowestYaw == -360 || highestYaw == 360);
        }
        game.paused = false;
    }
}
