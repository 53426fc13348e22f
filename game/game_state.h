// game_state.h -- the one process-wide record that every subsystem reads and writes
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// The record only holds pointers, so the physics library's headers stay out of here.
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btAxisSweep3;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btStaticPlaneShape;
class btSphereShape;
class btBoxShape;
class btCapsuleShape;
class btRigidBody;
class btDefaultMotionState;
class btPairCachingGhostObject;
class btKinematicCharacterController;

// Boxes in the level; index k of every per-box array is the same box.
constexpr int kBoxCount = 10;

struct Vec3f {
    float x, y, z;
};

// Owning pointers to every physics-library object; null until loading creates them.
struct PhysicsHandles {
    // World objects: created by initPhysicsWorld, deleted by destroyPhysicsWorld.
    btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btAxisSweep3* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;
    // Scene objects: created by buildScene, deleted by destroyScene.
    btStaticPlaneShape* groundShape = nullptr;
    btRigidBody* groundBody = nullptr;  // its motion state is reached through the body
    btSphereShape* ballShape = nullptr;
    btRigidBody* ballBody = nullptr;  // its motion state is reached through the body
    btBoxShape* boxShapes[kBoxCount]{};
    btRigidBody* boxBodies[kBoxCount]{};
    btDefaultMotionState* boxMotionStates[kBoxCount]{};  // deleted through boxBodies[k]
    btCapsuleShape* playerShape = nullptr;
    btPairCachingGhostObject* playerGhost = nullptr;
    btKinematicCharacterController* playerController = nullptr;
};

struct GameState {
    int windowWidth = 800;       // pixels; start value, then every reshape
    int windowHeight = 600;      // pixels; start value, then every reshape (never 0 after it)
    int lastMouseX = -1;         // pixels; written by mouse look, -1 until its first event
    int lastMouseY = -1;         // pixels; written by mouse look, -1 until its first event
    float yawDegrees = 0;        // written by keys and mouse look; positive turns right
    float pitchDegrees = 0;      // written by keys and mouse look; positive looks down, -90..90
    bool paused = false;         // toggled by the space bar, read by the idle callback
    float layoutX[kBoxCount]{};  // whole numbers 5..9, written once by generateLayout
    float layoutZ[kBoxCount]{};  // whole numbers 5..9, written once by generateLayout
    float layoutMeanX = 0;       // written once by generateLayout
    float layoutMeanZ = 0;       // written once by generateLayout
    Vec3f ballPosition{};        // metres; written after every simulation step
    Vec3f eyePosition{};         // metres; written by buildScene, then by applyCamera
    int windowId = 0;            // written by setupWindow, back to 0 at shutdown
    PhysicsHandles physics;
};

// The one record; it starts with the values above: an 800 x 600 window, no previous pointer
// position, everything else zero or null.
extern GameState game;
