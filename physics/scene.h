// scene.h -- the scene's bodies and the player character
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/game_state.h"

// Where the scene's bodies start, and the player's measures, metres. The end-to-end tests
// project the picture from them.
constexpr float kBallRadius = 1.0f;
constexpr float kBallStartX = -40, kBallStartY = 50, kBallStartZ = -50;
constexpr float kPlayerRadius = 0.25f;
// Length of the capsule's cylindrical middle; the capsule measures 1.5 end to end.
constexpr float kPlayerHeight = 1.0f;
constexpr float kPlayerStartX = -20, kPlayerStartZ = -20;
// The camera eye stands this far above the ghost object's origin.
constexpr float kEyeHeight = 0.5f;

// Puts the ground, the ball, the ten boxes and the player into the world and sets
// eyePosition there.
void buildScene();

// Where the player's eye is: the ghost object's origin raised to eye height. Writes nothing.
Vec3f eyeAtPlayer();

// Takes everything buildScene made out of the world and deletes it.
void destroyScene();
