// startup.h -- the console phase of start-up: the greeting, the key list and loading
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Writes the greeting and the list of control keys.
void printKeyHelp();

// Writes the loading messages and creates the layout, the physics world and the scene.
void loadGame();
