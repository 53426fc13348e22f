// draw.h -- one frame of the scene
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Sets the camera and draws the ground, the ball marker, the wire frames and the box cubes.
void drawScene();

// The ground square and its grid, around the arena centre.
void drawGround();

// The ten nested wire frames and one cube per box.
void drawBoxes();
