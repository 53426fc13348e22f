// step.h -- the game's only simulation tick
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Advances the world by one fixed step, samples the ball and resets the player controller.
void stepPhysics();
