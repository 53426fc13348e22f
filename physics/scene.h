// scene.h -- the scene's bodies and the player character
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/game_state.h"

// Puts the ground, the ball, the ten boxes and the player into the world and sets
// eyePosition there.
void buildScene();

// Where the player's eye is: the ghost object's origin raised to eye height. Writes nothing.
Vec3f eyeAtPlayer();

// Takes everything buildScene made out of the world and deletes it.
void destroyScene();
