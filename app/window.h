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
// Button presses and drags only ask for a redraw.
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onPassiveMotion(int x, int y);
void onReshape(int width, int height);
