// controls.h -- the key commands and mouse look
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Acts on one character code from the keyboard callback and sets the player's walk direction.
void handleKey(unsigned char key);

// Turns and tilts the view by the pointer's travel since the previous passive-motion event.
void handleMouseLook(int x, int y);
