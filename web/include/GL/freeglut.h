// freeglut.h -- the GLUT API as the web build offers it: Emscripten's freeglut_std.h, and the
// freeglut extensions that the game calls, which web/glut.cpp supplies
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <GL/freeglut_std.h>

// freeglut's option and its values: a page has no window of the game's to close.
constexpr int GLUT_ACTION_ON_WINDOW_CLOSE = 0x01F9;
constexpr int GLUT_ACTION_EXIT = 0;
constexpr int GLUT_ACTION_GLUTMAINLOOP_RETURNS = 1;
constexpr int GLUT_ACTION_CONTINUE_EXECUTION = 2;

extern "C" {
void glutLeaveMainLoop();
void glutSetOption(GLenum option, int value);
}
