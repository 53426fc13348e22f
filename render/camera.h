// camera.h -- projection and the camera at the player's eye
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Stores the client size and sets the viewport and the perspective projection.
void setProjection(int width, int height);

// Multiplies the camera transform onto the current matrix and updates eyePosition.
void applyCamera();
