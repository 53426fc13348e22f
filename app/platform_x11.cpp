// platform_x11.cpp -- the window-system questions of platform.h, answered by Xlib
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <GL/glx.h>
#include <X11/Xutil.h>

#include "app/platform.h"

// WM_CLASS: the instance name and the class that the desktop entry's StartupWMClass names.
static char kWindowInstance[] = "holvane";
static char kWindowClass[] = "Holvane";
// The core pointer state's bits for the five buttons freeglut reports.
constexpr unsigned int kAnyButtonMask =
    Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// freeglut sets no WM_CLASS, so docks and task switchers could not match the window to its
// desktop entry. The window is the current GLX drawable. freeglut has already waited for it to
// be mapped, so the hint is flushed at once rather than left queued until the main loop.
void nameWindowClass() {
    Display* display = glXGetCurrentDisplay();
    XClassHint hint = {kWindowInstance, kWindowClass};
    XSetClassHint(display, glXGetCurrentDrawable(), &hint);
    XFlush(display);
}

// The server's answer is newer than the motion being handled: it sends its reply after every
// event it sent before it, so a release it has seen is queued here by then.
bool pointerButtonsReleased() {
    Display* display = glXGetCurrentDisplay();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, glXGetCurrentDrawable(), &root, &child, &rootX, &rootY, &x, &y,
                  &buttons);
    return !(buttons & kAnyButtonMask) && XEventsQueued(display, QueuedAlready) == 0;
}
