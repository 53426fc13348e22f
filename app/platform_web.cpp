// platform_web.cpp -- the window-system questions of platform.h, answered for a page's canvas
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "app/platform.h"

// A page's window is the browser's, which names it.
void nameWindowClass() {}

// The web's GLUT reports a move as a drag only while the browser's own button state has a
// button held, and it hands each event on as it comes: a move reported without a drag means
// every button is up.
bool pointerButtonsReleased() {
    return true;
}
