// platform.h -- what the game window asks of the window system beyond freeglut; one source
// file per platform answers it (platform_x11.cpp, platform_win32.cpp)
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Names the current window's class where the window system lets docks and task switchers match
// a window to its desktop entry by it. Called once, right after the window is created.
void nameWindowClass();

// Whether the window system's own pointer state has no button held and no input of the game's
// is still waiting to be taken in: then a count of held buttons that says otherwise missed a
// release. Asked only while that count is above zero.
bool pointerButtonsReleased();
