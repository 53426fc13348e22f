// scene.cpp -- the scene's bodies and the player character
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "physics/scene.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include "game/game_state.h"
#include "game/layout.h"

// Kilograms.
constexpr btScalar kBodyMass = 1.0f;
// Metres.
constexpr btScalar kBoxHalfExtent = 2;
// How far the controller steps up onto a ledge, metres; the capsule's rounded bottom rides up
// a ledge's edge by almost its radius more.
constexpr btScalar kPlayerStepHeight = 0.5f;

static btTransform placedAt(const btVector3& origin) {
    return btTransform(btQuaternion::getIdentity(), origin);
}

// One motion state, body and world entry; a mass of 0 makes the body static.
static btRigidBody* addBody(btCollisionShape* shape, btMotionState* motionState, btScalar mass) {
    btVector3 inertia(0, 0, 0);
    if (mass != 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, motionState, shape, inertia);
    btRigidBody* body = new btRigidBody(info);
    game.physics.world->addRigidBody(body);
    return body;
}

static void buildPlayer() {
    PhysicsHandles& p = game.physics;
    const btTransform start = placedAt(btVector3(kPlayerStartX, 0, kPlayerStartZ));
    p.playerShape = new btCapsuleShape(kPlayerRadius, kPlayerHeight);
    p.playerGhost = new btPairCachingGhostObject();
    p.playerGhost->setWorldTransform(start);
    p.playerGhost->setCollisionShape(p.playerShape);
    // Replaces the static flag every new collision object starts with.
    p.playerGhost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    // The up axis is a vector in this Bullet; its default, +X, would turn the controller sideways.
    p.playerController = new btKinematicCharacterController(p.playerGhost, p.playerShape,
                                                            kPlayerStepHeight, btVector3(0, 1, 0));
    // The constructor turns the ghost's transform from its own +Z up to the given up, which
    // would lay the capsule along -Z; stand it upright again at its start place.
    p.playerGhost->setWorldTransform(start);
    p.world->addCollisionObject(p.playerGhost, btBroadphaseProxy::CharacterFilter,
                                btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
    p.world->addAction(p.playerController);
}

void buildScene() {
    PhysicsHandles& p = game.physics;
    p.groundShape = new btStaticPlaneShape(btVector3(0, 1, 0), 0);
    p.groundBody =
        addBody(p.groundShape, new btDefaultMotionState(placedAt(btVector3(0, 0, 0))), 0);
    p.ballShape = new btSphereShape(kBallRadius);
    const btVector3 ballStart(kBallStartX, kBallStartY, kBallStartZ);
    p.ballBody = addBody(p.ballShape, new btDefaultMotionState(placedAt(ballStart)), kBodyMass);
    for (int k = 0; k < kBoxCount; ++k) {
        const btVector3 origin(static_cast<btScalar>(kLayoutScale * game.layoutX[k]), 0,
                               static_cast<btScalar>(kLayoutScale * game.layoutZ[k]));
        p.boxShapes[k] = new btBoxShape(btVector3(kBoxHalfExtent, kBoxHalfExtent, kBoxHalfExtent));
        p.boxMotionStates[k] = new btDefaultMotionState(placedAt(origin));
        p.boxBodies[k] = addBody(p.boxShapes[k], p.boxMotionStates[k], kBodyMass);
    }
    buildPlayer();
    game.eyePosition = eyeAtPlayer();
}

Vec3f eyeAtPlayer() {
    const btVector3& o =
        game.physics.playerController->getGhostObject()->getWorldTransform().getOrigin();
    return {static_cast<float>(o.x()), static_cast<float>(o.y() + kEyeHeight),
            static_cast<float>(o.z())};
}

// Takes a body out of the world and deletes it with its motion state; a null handle is skipped.
static void removeBody(btRigidBody* body) {
    if (!body) return;
    game.physics.world->removeRigidBody(body);
    delete body->getMotionState();
    delete body;
}

void destroyScene() {
    PhysicsHandles& p = game.physics;
    p.world->removeAction(p.playerController);
    p.world->removeCollisionObject(p.playerGhost);
    delete p.playerController;
    delete p.playerGhost;
    delete p.playerShape;
    for (int k = 0; k < kBoxCount; ++k) {
        removeBody(p.boxBodies[k]);
        delete p.boxShapes[k];
    }
    removeBody(p.ballBody);
    removeBody(p.groundBody);
    delete p.ballShape;
    delete p.groundShape;
}
