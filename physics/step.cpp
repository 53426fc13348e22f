// step.cpp -- the game's only simulation tick
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "physics/step.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include "game/game_state.h"

// Seconds, single precision. Passing exactly one fixed step makes every call one internal step.
constexpr btScalar kFixedStep = 1.0f / 60.0f;
constexpr int kMaxSubSteps = 10;

void stepPhysics() {
    PhysicsHandles& p = game.physics;
    p.world->stepSimulation(kFixedStep, kMaxSubSteps, kFixedStep);
    btTransform ball;
    p.ballBody->getMotionState()->getWorldTransform(ball);
    const btVector3& o = ball.getOrigin();
    game.ballPosition = {static_cast<float>(o.x()), static_cast<float>(o.y()),
                         static_cast<float>(o.z())};
    // Clears the walk direction, so a key event walks the player for this one step only.
    p.playerController->reset(p.world);
}
