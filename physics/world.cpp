// world.cpp -- the physics world: created once at loading, deleted at shutdown
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "physics/world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "game/game_state.h"

// World bounds of the sweep-and-prune broadphase, metres: a cube of edge 2000 about the origin.
constexpr btScalar kWorldHalfExtent = 1000;
// Most objects the broadphase tracks.
constexpr unsigned short kMaxBroadphaseHandles = 16384;
// m/s^2, along -Y.
constexpr btScalar kGravity = -10;
// Metres. The character controller's convex sweeps take this as their allowed penetration;
// the library's 0.04 would let the capsule sink into what it walks against.
constexpr btScalar kAllowedCcdPenetration = 0.0001f;

// Keeps every ghost object's overlap list in step with the broadphase; the pair cache only
// refers to it, so it is deleted here after the broadphase.
static btGhostPairCallback* ghostPairCallback = nullptr;

void initPhysicsWorld() {
    PhysicsHandles& p = game.physics;
    btDefaultCollisionConstructionInfo constructionInfo;
    p.collisionConfiguration = new btDefaultCollisionConfiguration(constructionInfo);
    p.dispatcher = new btCollisionDispatcher(p.collisionConfiguration);
    const btVector3 worldMin(-kWorldHalfExtent, -kWorldHalfExtent, -kWorldHalfExtent);
    const btVector3 worldMax(kWorldHalfExtent, kWorldHalfExtent, kWorldHalfExtent);
    p.broadphase = new btAxisSweep3(worldMin, worldMax, kMaxBroadphaseHandles, nullptr, false);
    p.solver = new btSequentialImpulseConstraintSolver();
    p.world =
        new btDiscreteDynamicsWorld(p.dispatcher, p.broadphase, p.solver, p.collisionConfiguration);
    ghostPairCallback = new btGhostPairCallback();
    p.broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairCallback);
    p.world->setGravity(btVector3(0, kGravity, 0));
    p.world->getDispatchInfo().m_allowedCcdPenetration = kAllowedCcdPenetration;
}

void destroyPhysicsWorld() {
    PhysicsHandles& p = game.physics;
    // Not the reverse of creation: the configuration goes before the dispatcher and the
    // broadphase, whose destructors free only their own storage.
    delete p.world;
    delete p.solver;
    delete p.collisionConfiguration;
    delete p.dispatcher;
    delete p.broadphase;
    delete ghostPairCallback;
    ghostPairCallback = nullptr;
}
