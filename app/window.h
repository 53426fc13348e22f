// window.h -- the game window and the callbacks the windowing library drives it with
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Initialises the windowing library with the command line, opens the game window and
// registers every callback.
void setupWindow(int argc, char** argv);

void onDisplay();
void onIdle();
void onKeyboard(unsigned char key, int x, int y);
// Button presses and drags only ask for a redraw; presses and releases are counted, for the
// passive-motion callback.
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
// Mouse look, unless a button is held: then it is a drag that freeglut misreported.
void onPassiveMotion(int x, int y);
void onReshape(int width, int height);
