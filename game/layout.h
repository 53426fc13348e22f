// layout.h -- the random level layout made up at start-up
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// World place of a layout value: box k stands at x = kLayoutScale * layoutX[k] and
// z = kLayoutScale * layoutZ[k], the arena centre at kLayoutScale times the means.
constexpr double kLayoutScale = -10.0;

// Announces the made-up level and fills layoutX, layoutZ and their means from rand().
void generateLayout();
