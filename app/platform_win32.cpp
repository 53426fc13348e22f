// platform_win32.cpp -- the window-system questions of platform.h, answered by Win32
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <windows.h>

#include "app/platform.h"

// The five buttons freeglut reports: left, middle, right and the two extra ones.
static const int kButtonKeys[] = {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON, VK_XBUTTON1, VK_XBUTTON2};
// GetAsyncKeyState's bit for a key or button that is down now.
constexpr SHORT kKeyDown = static_cast<SHORT>(0x8000);

// The taskbar matches a window to its program by the executable itself: nothing to name.
void nameWindowClass() {}

// A release the game has not taken in yet waits as a button message in its queue.
bool pointerButtonsReleased() {
    for (const int key : kButtonKeys)
        if (GetAsyncKeyState(key) & kKeyDown) return false;
    return HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) == 0;
}
