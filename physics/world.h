// world.h -- the physics world: created once at loading, deleted at shutdown
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Creates the collision configuration, dispatcher, broadphase, solver and dynamics world.
void initPhysicsWorld();

// Deletes the world objects, skipping any that were never created.
void destroyPhysicsWorld();
