// window.cpp -- the game window, its OpenGL state and the frame callbacks
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "app/window.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/platform.h"
#include "control/controls.h"
#include "game/game_state.h"
#include "physics/step.h"
#include "render/camera.h"
#include "render/draw.h"

static const char* const kWindowTitle = "Holvane";
// RGBA with alpha, double-buffered, with a depth buffer.
constexpr unsigned int kDisplayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH;

// Mouse buttons held, counted from the button callback's presses and releases. freeglut 3.4
// makes the core state of an XInput 2 motion by reading the event's button mask bytes as one
// native unsigned int and shifting it, so on a big-endian machine the buttons fall off the top
// and every drag reaches the passive-motion callback: without the count, mouse look would turn
// the view while the player drags. freeglut on Windows reports drags as drags; the count does no
// harm there.
static int buttonsHeld = 0;

// Whether the pointer still waits to be centred once more, on the window as a window manager
// places it. kwin maps a new window in a 1 x 1 frame at 0,0 and places it only afterwards, after
// the first reshape and frame: the set-up warp was made against the window there and leaves the
// pointer short of the centre, with lopsided room for mouse look. Set only when the window asked
// for a place other than 0,0, which is how a window not yet placed stands; over at the first
// frame that finds it placed, or at the first pointer move, after which the pointer is the
// player's.
static bool awaitingPlacement = false;

void setupWindow(int argc, char** argv) {
    // The library takes the options it knows (-display, -geometry, ...) out of the command line.
    glutInit(&argc, argv);
    // Closing the window returns from glutMainLoop instead of ending the process, so the
    // shutdown in main still runs.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    glutInitDisplayMode(kDisplayMode);
    // Centred; on a screen smaller than the window the position is negative, which the library
    // takes as "not requested". Set after glutInit, so -geometry changes neither.
    const int x = (screenWidth - game.windowWidth) / 2, y = (screenHeight - game.windowHeight) / 2;
    glutInitWindowPosition(x, y);
    awaitingPlacement = x >= 0 && y >= 0 && (x > 0 || y > 0);
    glutInitWindowSize(game.windowWidth, game.windowHeight);
    game.windowId = glutCreateWindow(kWindowTitle);
    nameWindowClass();
    glEnable(GL_DEPTH_TEST);
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutKeyboardFunc(onKeyboard);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);
    glutReshapeFunc(onReshape);
    glutWarpPointer(game.windowWidth / 2, game.windowHeight / 2);
}

// Asks the window system where the window stands, so only until the pointer is centred again.
static void centrePointerOncePlaced() {
    if (glutGet(GLUT_WINDOW_X) == 0 && glutGet(GLUT_WINDOW_Y) == 0) return;
    glutWarpPointer(game.windowWidth / 2, game.windowHeight / 2);
    awaitingPlacement = false;
}

void onDisplay() {
    if (awaitingPlacement) centrePointerOncePlaced();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene();
    glutSwapBuffers();
    glutPostRedisplay();
}

// Simulated time moves one fixed step per idle call, not by the wall clock.
void onIdle() {
    if (!game.paused) stepPhysics();
    glutPostRedisplay();
}

void onKeyboard(unsigned char key, int, int) {
    handleKey(key);
    glutPostRedisplay();
}

void onMouse(int, int state, int, int) {
    buttonsHeld = state == GLUT_DOWN ? buttonsHeld + 1 : std::max(0, buttonsHeld - 1);
    glutPostRedisplay();
}

void onMotion(int, int) {
    glutPostRedisplay();
}

// A passive motion while the count says a button is held is a drag. A release that never
// came (the window unmapped or its grab broken mid-drag) must not leave mouse look off for
// good, so the window system, whose pointer state is right on every machine, is asked; only
// while the count is above zero, so plain mouse look makes no round trip.
static bool dragging() {
    if (buttonsHeld == 0) return false;
    if (pointerButtonsReleased()) buttonsHeld = 0;
    return buttonsHeld > 0;
}

void onPassiveMotion(int x, int y) {
    awaitingPlacement = false;
    if (!dragging()) handleMouseLook(x, y);
    glutPostRedisplay();
}

void onReshape(int width, int height) {
    setProjection(width, height);
    glutPostRedisplay();
}
