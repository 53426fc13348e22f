// window.cpp -- the game window, its OpenGL state and the frame callbacks
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "app/window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "control/controls.h"
#include "game/game_state.h"
#include "physics/step.h"
#include "render/camera.h"
#include "render/draw.h"

static const char* const kWindowTitle = "Holvane";
// WM_CLASS: the instance name and the class that the desktop entry's StartupWMClass names.
static char kWindowInstance[] = "holvane";
static char kWindowClass[] = "Holvane";
// RGBA with alpha, double-buffered, with a depth buffer.
constexpr unsigned int kDisplayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH;
// The core pointer state's bits for the five buttons freeglut reports.
constexpr unsigned int kAnyButtonMask =
    Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// Mouse buttons held, counted from the button callback's presses and releases. freeglut 3.4
// makes the core state of an XInput 2 motion by reading the event's button mask bytes as one
// native unsigned int and shifting it, so on a big-endian machine the buttons fall off the top
// and every drag reaches the passive-motion callback: without the count, mouse look would turn
// the view while the player drags.
static int buttonsHeld = 0;

// freeglut sets no WM_CLASS, so docks and task switchers could not match the window to its
// desktop entry. The window is the current GLX drawable. freeglut has already waited for it to
// be mapped, so the hint is flushed at once rather than left queued until the main loop.
static void nameWindowClass() {
    Display* display = glXGetCurrentDisplay();
    XClassHint hint = {kWindowInstance, kWindowClass};
    XSetClassHint(display, glXGetCurrentDrawable(), &hint);
    XFlush(display);
}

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
    glutInitWindowPosition((screenWidth - game.windowWidth) / 2,
                           (screenHeight - game.windowHeight) / 2);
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

void onDisplay() {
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
// good, so the server, whose pointer state is right on every machine, is asked; only while the
// count is above zero, so plain mouse look makes no round trip. The server's answer is newer
// than the motion: it sends its reply after every event it sent before it, so a release it has
// seen is queued here by then, and the count is reset only when nothing is left to take in.
static bool dragging() {
    if (buttonsHeld == 0) return false;
    Display* display = glXGetCurrentDisplay();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, glXGetCurrentDrawable(), &root, &child, &rootX, &rootY, &x, &y,
                  &buttons);
    if (!(buttons & kAnyButtonMask) && XEventsQueued(display, QueuedAlready) == 0) buttonsHeld = 0;
    return buttonsHeld > 0;
}

void onPassiveMotion(int x, int y) {
    if (!dragging()) handleMouseLook(x, y);
    glutPostRedisplay();
}

void onReshape(int width, int height) {
    setProjection(width, height);
    glutPostRedisplay();
}
