// camera.cpp -- projection and the camera at the player's eye
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "render/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "game/game_state.h"
#include "physics/scene.h"

// Degrees, vertical.
constexpr double kFieldOfView = 60.0;
// World units.
constexpr double kNearClip = 0.1;
constexpr double kFarClip = 100.0;

void setProjection(int width, int height) {
    // A minimised or collapsed window reports height 0; one pixel keeps the aspect finite.
    if (height == 0) height = 1;
    game.windowWidth = width;
    game.windowHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect =
        static_cast<double>(game.windowWidth) / static_cast<double>(game.windowHeight);
    gluPerspective(kFieldOfView, aspect, kNearClip, kFarClip);
}

// Leaves Rx(pitch) Ry(yaw) T(-eye) on the current matrix.
void applyCamera() {
    glRotatef(game.pitchDegrees, 1, 0, 0);
    glRotatef(game.yawDegrees, 0, 1, 0);
    game.eyePosition = eyeAtPlayer();
    glTranslated(-static_cast<double>(game.eyePosition.x), -static_cast<double>(game.eyePosition.y),
                 -static_cast<double>(game.eyePosition.z));
}
