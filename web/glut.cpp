// glut.cpp -- GLUT on a page's canvas: the calls the game makes and the main loop, where
// Emscripten's own GLUT listens to the whole page, steps on a timer and cannot leave its loop.
// The window is canvas.cpp's, the keys, the pointer and touch input.cpp's, the gamepads
// gamepad.cpp's (glut_internal.h).
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "web/glut_internal.h"
#include "web/pipeline.h"

#include <cstdio>
#include <cstdlib>

namespace webglut {

Callbacks callbacks;

namespace {

int displayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;
bool redisplayPosted = false;
bool leaving = false;

// The browser's animation frames each call the pass with the frame's time, until it says the
// loop is left; main sleeps until then. Sleeping through every frame instead, the unwinding and
// rewinding of main's stack cost a frame 0.12 to 0.2 ms of some 1.65 at a phone's 4x slowdown.
// The pass is taken from the table once, and a frame allocates nothing. (The bodies of EM_JS
// and EM_ASYNC_JS are JavaScript, which clang-format would mangle.)
using Pass = EM_BOOL (*)(double);
// clang-format off
EM_ASYNC_JS(void, runFrames, (Pass pass), {
    const run = wasmTable.get(pass);
    await new Promise(resolve => {
        const frame = now => (run(now) ? requestAnimationFrame(frame) : resolve());
        requestAnimationFrame(frame);
    });
});
// The page gets its turn between the steps of the start (the scene, the context, its program):
// made as one task, a phone took some 400 ms of the page's thread, its input and its paint
// waiting behind it.
EM_ASYNC_JS(void, yieldToPage, (), {
    await new Promise(resolve => setTimeout(resolve, 0));
});
// clang-format on

void listen() {
    listenToInput();
    listenToCanvas();
    listenToPads();
}

// One pass as freeglut makes it: the events have come by now, then the joysticks are read, then
// the frame, then idle. The buffer follows the screen first, and a window it resized is
// reshaped before it is drawn. The pads are read at the frame's time, ms.
void runPass(double now) {
    if (sizeBuffer(false) && callbacks.reshape) callbacks.reshape(windowWidth, windowHeight);
    pollPads(now);
    if (redisplayPosted && callbacks.display) {
        redisplayPosted = false;
        callbacks.display();
    }
    if (callbacks.idle) callbacks.idle();
}

// One animation frame's pass, and whether the loop goes on; a hidden tab gets no frames, so the
// game waits, and takes nothing from a pad meanwhile.
EM_BOOL onAnimationFrame(double now) {
    runPass(now);
    return !leaving;
}

}  // namespace

void givePageItsTurn() {
    yieldToPage();
}

}  // namespace webglut

using namespace webglut;

extern "C" {

void glutInit(int*, char**) {
    yieldToPage();
    listen();
}

// Closing the page ends the game with it; no other action applies.
void glutSetOption(GLenum, int) {}

void glutInitDisplayMode(unsigned int mode) {
    displayMode = static_cast<int>(mode);
}

// A canvas stands where the page lays it out.
void glutInitWindowPosition(int, int) {}

void glutInitWindowSize(int width, int height) {
    askedWidth = windowWidth = width;
    askedHeight = windowHeight = height;
}

// The window's size, in CSS pixels; a page's window is its own screen.
int glutGet(GLenum what) {
    switch (what) {
        case GLUT_SCREEN_WIDTH:
        case GLUT_WINDOW_WIDTH:
            return windowWidth;
        case GLUT_SCREEN_HEIGHT:
        case GLUT_WINDOW_HEIGHT:
            return windowHeight;
        default:
            return 0;
    }
}

// Without WebGL there is no window, and the game ends as freeglut ends it without a display.
// The exit is forced: the start has given the page its turn by then, and the runtime, which
// counts the turn as work under way, would otherwise stop the game without telling the page.
int glutCreateWindow(const char*) {
    if (!createWindowContext((displayMode & GLUT_ALPHA) != 0, (displayMode & GLUT_DEPTH) != 0)) {
        std::fprintf(stderr, "holvane: no WebGL in this browser: cannot create the window\n");
        emscripten_force_exit(EXIT_FAILURE);
    }
    return 1;
}

void glutDisplayFunc(void (*callback)()) {
    callbacks.display = callback;
}
void glutIdleFunc(void (*callback)()) {
    callbacks.idle = callback;
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    callbacks.keyboard = callback;
}
void glutMouseFunc(void (*callback)(int, int, int, int)) {
    callbacks.mouse = callback;
}
void glutMotionFunc(void (*callback)(int, int)) {
    callbacks.motion = callback;
}
void glutPassiveMotionFunc(void (*callback)(int, int)) {
    callbacks.passiveMotion = callback;
}
void glutReshapeFunc(void (*callback)(int, int)) {
    callbacks.reshape = callback;
}

// A page cannot move the pointer; locking it on a click is the web's way to keep it.
void glutWarpPointer(int, int) {}

void glutPostRedisplay() {
    redisplayPosted = true;
}

// The frame goes out now; the browser shows it when the animation frame ends.
void glutSwapBuffers() {
    drawFrame();
}

void glutMainLoop() {
    if (callbacks.reshape) callbacks.reshape(windowWidth, windowHeight);
    giveEarlyKeys();
    if (!leaving) runFrames(onAnimationFrame);
    // As freeglut closes its window: no callback runs after the loop.
    emscripten_html5_remove_all_event_listeners();
}

// The pass under way ends as it would on a desktop, and then the loop returns.
void glutLeaveMainLoop() {
    leaving = true;
}

}  // extern "C"
