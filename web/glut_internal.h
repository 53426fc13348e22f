// glut_internal.h -- what the web GLUT's files share, as freeglut's fg_internal.h: the game's
// callbacks, its window on the canvas, and what each file gives the others. The loop and the
// GLUT calls are glut.cpp's; the canvas's buffer, fullscreen and the context canvas.cpp's; the
// keys, the pointer and touch input.cpp's; the gamepads gamepad.cpp's.
// SPDX-FileCopyrightText: 2027 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

namespace webglut {

// The canvas the page gives the game; keys reach the game only while it has the focus.
inline constexpr const char* kCanvas = "#canvas";

struct Callbacks {
    void (*display)() = nullptr;
    void (*idle)() = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*passiveMotion)(int, int) = nullptr;
    void (*reshape)(int, int) = nullptr;
};
extern Callbacks callbacks;

// glut.cpp: the page gets its turn, the start waiting for the browser meanwhile.
void givePageItsTurn();

// canvas.cpp. The window the game asked for, and the one it has: that, or while fullscreen the
// size the screen shows the canvas at, which follows the screen when it turns or resizes. CSS
// pixels; GLUT's own size until one is asked for.
extern int askedWidth, askedHeight;
extern int windowWidth, windowHeight;
// The canvas's WebGL 1 context, made current with the pipeline on it, its size watched and its
// loss heard; false without WebGL.
bool createWindowContext(bool alpha, bool depth);
// The buffer sized for the screen; whether that resized a fullscreen window (sizeBuffer's word).
bool sizeBuffer(bool measure);
void listenToCanvas();

// input.cpp. A key as the window system hands it on: to the game, or kept in order while the
// game has no keyboard callback yet, for its loop's start (giveEarlyKeys).
void giveKey(unsigned char code);
void giveEarlyKeys();
// Whether the page holds the pointer locked now.
bool lockedNow();
// Mouse look's place, as a finger or a pad gives it: a game that has had none yet is given this
// one, which it only remembers (startLook); moved on by so many of the window's units from where
// it was last given (moveLook), so that a new touch makes no jump.
void startLook(int x, int y);
void moveLook(int dx, int dy);
void listenToInput();

// gamepad.cpp. The pads read and given to the game as keys and mouse look, once a pass, at the
// frame's time in milliseconds.
void pollPads(double now);
void listenToPads();

}  // namespace webglut
