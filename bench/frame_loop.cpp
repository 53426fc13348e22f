// frame_loop.cpp -- main-loop passes per second of the game's own window, of the game's window
// without its simulation step, or of a bare loop with the same window, display mode and
// callbacks whose frame only clears and swaps
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <GL/freeglut.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "app/window.h"

// Grey, so that a screenshot can tell the bare loop's first frame from an empty window.
constexpr float kBareClearGrey = 0.5f;
constexpr int kBareWidth = 800, kBareHeight = 600;

static void bareDisplay() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    glutPostRedisplay();
}
static void bareIdle() {
    glutPostRedisplay();
}
static void bareKeyboard(unsigned char key, int, int) {
    if (key == 27) glutLeaveMainLoop();
    glutPostRedisplay();
}
static void bareMouse(int, int, int, int) {
    glutPostRedisplay();
}
static void bareMotion(int, int) {
    glutPostRedisplay();
}
static void bareReshape(int width, int height) {
    glViewport(0, 0, width, height);
    glutPostRedisplay();
}

static void setupBareWindow(int argc, char** argv) {
    glutInit(&argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowPosition((glutGet(GLUT_SCREEN_WIDTH) - kBareWidth) / 2,
                           (glutGet(GLUT_SCREEN_HEIGHT) - kBareHeight) / 2);
    glutInitWindowSize(kBareWidth, kBareHeight);
    glutCreateWindow("Holvane");
    glEnable(GL_DEPTH_TEST);
    glClearColor(kBareClearGrey, kBareClearGrey, kBareClearGrey, 1);
    glutDisplayFunc(bareDisplay);
    glutIdleFunc(bareIdle);
    glutKeyboardFunc(bareKeyboard);
    glutMouseFunc(bareMouse);
    glutMotionFunc(bareMotion);
    glutPassiveMotionFunc(bareMotion);
    glutReshapeFunc(bareReshape);
}

// usage: holvane-frameloop game|scene|bare [SECONDS]
//   scene: the game's window and callbacks, with an idle callback that does not step.
//   with SECONDS: counts passes for that long after a one-second warm-up and prints the rate;
//   without: runs the loop until Escape, as the game does.
int main(int argc, char** argv) {
    const bool scene = argc > 1 && !std::strcmp(argv[1], "scene");
    const bool game = scene || (argc > 1 && !std::strcmp(argv[1], "game"));
    // The figure goes to the original standard output; the game's console lines do not.
    const int figure = dup(STDOUT_FILENO);
    if (game) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
        loadGame();
        setupWindow(1, argv);
        if (scene) glutIdleFunc(bareIdle);
    } else {
        setupBareWindow(1, argv);
    }
    if (argc < 3) {
        glutMainLoop();
        return 0;
    }
    const double seconds = std::atof(argv[2]);
    using Clock = std::chrono::steady_clock;
    // The same pass as glutMainLoop's: events, reshape and display work, then idle.
    const auto pass = game && !scene ? onIdle : bareIdle;
    const auto warm = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - warm).count() < 1.0) {
        glutMainLoopEvent();
        pass();
    }
    long passes = 0;
    const auto begin = Clock::now();
    double elapsed = 0;
    while (elapsed < seconds) {
        glutMainLoopEvent();
        pass();
        ++passes;
        elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    }
    dprintf(figure, "%.1f\n", passes / elapsed);
    return 0;
}
