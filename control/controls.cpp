// controls.cpp -- the key commands and mouse look
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "control/controls.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <GL/freeglut.h>

#include <cmath>

#include "game/game_state.h"

constexpr float kPi = 3.1415927f;
// Degrees: past plus or minus one full turn, the turn keys wrap back by one.
constexpr float kFullTurn = 360.0f;
// Degrees: the view tilts no further than straight up or down.
constexpr float kPitchLimit = 90.0f;
// Degrees per key event of the turn keys and of the look keys.
constexpr float kTurnStep = 1.0f;
constexpr float kLookStep = 1.0f;
// Strafing moves half as far per key event as walking.
constexpr float kStrafeScale = 0.5f;
// World units per step, subtracted from every walk vector's Y.
constexpr float kWalkDrop = 1.0f;
// Character code the keyboard callback delivers for Escape.
constexpr unsigned char kEscapeKey = 27;
// Mouse look reports no previous position as (-1, -1).
constexpr int kNoPointer = -1;

static float radians(float degrees) {
    return degrees / 180.0f * kPi;
}

// The walk vector of one key: forward and backward follow the pitch on Y, strafing only the yaw.
static btVector3 walkFor(unsigned char key) {
    const float yaw = radians(game.yawDegrees);
    const float pitch = radians(game.pitchDegrees);
    switch (key) {
        case 'w':
            return btVector3(std::sin(yaw), -std::sin(pitch), -std::cos(yaw));
        case 's':
            return btVector3(-std::sin(yaw), std::sin(pitch), std::cos(yaw));
        case 'a':
            return btVector3(-kStrafeScale * std::cos(yaw), 0, -kStrafeScale * std::sin(yaw));
        case 'd':
            return btVector3(kStrafeScale * std::cos(yaw), 0, kStrafeScale * std::sin(yaw));
        default:
            return btVector3(0, 0, 0);
    }
}

// The new angle is tested, and wrapped once rather than reduced into a range.
static void turnLeft() {
    game.yawDegrees -= kTurnStep;
    if (game.yawDegrees < -kFullTurn) game.yawDegrees += kFullTurn;
}

static void turnRight() {
    game.yawDegrees += kTurnStep;
    if (game.yawDegrees > kFullTurn) game.yawDegrees -= kFullTurn;
}

// The current angle is tested, so the keys reach exactly +-90 and stop there.
static void lookUp() {
    if (game.pitchDegrees > -kPitchLimit) game.pitchDegrees -= kLookStep;
}

static void lookDown() {
    if (game.pitchDegrees < kPitchLimit) game.pitchDegrees += kLookStep;
}

void handleKey(unsigned char key) {
    switch (key) {
        case kEscapeKey:
            glutLeaveMainLoop();
            break;
        case ' ':
            game.paused = !game.paused;
            break;
        case ',':
            turnLeft();
            break;
        case '.':
            turnRight();
            break;
        case 'f':
            lookUp();
            break;
        case 'v':
            lookDown();
            break;
    }
    // Every key event replaces the walk direction, so a turn or pause cancels a pending walk.
    const btVector3 walk = walkFor(key);
    game.physics.playerController->setWalkDirection(
        btVector3(walk.x(), walk.y() - kWalkDrop, walk.z()));
}

void handleMouseLook(int x, int y) {
    const bool first = game.lastMouseX == kNoPointer && game.lastMouseY == kNoPointer;
    const int dx = first ? 0 : x - game.lastMouseX;
    const int dy = first ? 0 : y - game.lastMouseY;
    game.yawDegrees += static_cast<float>(dx);
    game.lastMouseX = x;
    game.lastMouseY = y;
    // Ignored rather than clamped, so mouse look never stores +-90 itself.
    const float pitch = game.pitchDegrees + static_cast<float>(dy);
    if (-kPitchLimit < pitch && pitch < kPitchLimit) game.pitchDegrees = pitch;
}
