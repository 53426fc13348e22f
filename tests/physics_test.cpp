// physics_test.cpp -- the physics world, the scene's bodies and the fixed step, in the real Bullet
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <LinearMath/btPoolAllocator.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "control/controls.h"
#include "game/game_state.h"
#include "physics/scene.h"
#include "physics/step.h"
#include "physics/world.h"

// Seconds, as the game steps.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = -10.0f;
// Metres from what the player stands on to its capsule's centre: the radius 0.25 plus half the
// middle 0.5.
constexpr float kStandingCentre = 0.75f;

static void expectVector(const btVector3& actual, const btVector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

static btVector3 origin(const btCollisionObject* object) {
    return object->getWorldTransform().getOrigin();
}

// Boxes 3 and 7 share a layout pair; the others cover the extremes 5 and 9.
static const float kLayoutX[kBoxCount] = {5, 9, 6, 7, 8, 5, 9, 7, 6, 8};
static const float kLayoutZ[kBoxCount] = {9, 5, 6, 8, 7, 5, 9, 8, 7, 6};

// A real world, empty or with the scene built from the layout above; torn down the game's way.
class PhysicsWorld : public testing::Test {
   protected:
    void SetUp() override {
        game.physics = {};
        game.ballPosition = {0, 0, 0};
        for (int k = 0; k < kBoxCount; ++k) {
            game.layoutX[k] = kLayoutX[k];
            game.layoutZ[k] = kLayoutZ[k];
        }
        initPhysicsWorld();
    }
    void build() {
        buildScene();
        built = true;
    }
    void TearDown() override {
        if (built) destroyScene();
        destroyPhysicsWorld();
        game.physics = {};
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) stepPhysics();
    }
    btVector3 player() const {
        return origin(game.physics.playerGhost);
    }
    bool built = false;
};

TEST_F(PhysicsWorld, StartsEmptyWithGravityPenetrationAndBounds) {
    const PhysicsHandles& p = game.physics;
    EXPECT_EQ(p.world->getNumCollisionObjects(), 0);
    expectVector(p.world->getGravity(), btVector3(0, -10, 0), 0);
    EXPECT_EQ(p.world->getDispatchInfo().m_allowedCcdPenetration, 0.0001f);
    btVector3 low, high;
    p.broadphase->getBroadphaseAabb(low, high);
    expectVector(low, btVector3(-1000, -1000, -1000), 0);
    expectVector(high, btVector3(1000, 1000, 1000), 0);
    EXPECT_EQ(p.collisionConfiguration->getPersistentManifoldPool()->getMaxCount(), 4096);
    EXPECT_EQ(p.collisionConfiguration->getCollisionAlgorithmPool()->getMaxCount(), 4096);
}

TEST_F(PhysicsWorld, GivesGravityToABodyAddedLater) {
    btSphereShape shape(1);
    btDefaultMotionState motion;
    btRigidBody body(1, &motion, &shape, btVector3(1, 1, 1));
    game.physics.world->addRigidBody(&body);
    expectVector(body.getGravity(), btVector3(0, -10, 0), 0);
    game.physics.world->removeRigidBody(&body);
}

TEST_F(PhysicsWorld, TellsAGhostWhatOverlapsIt) {
    btSphereShape shape(1);
    btPairCachingGhostObject ghost;
    ghost.setCollisionShape(&shape);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0, 0)));
    btRigidBody body(1, &motion, &shape, btVector3(1, 1, 1));
    game.physics.world->addCollisionObject(&ghost);
    game.physics.world->addRigidBody(&body);
    // Only the ghost pair callback in the broadphase's pair cache fills the ghost's list.
    EXPECT_EQ(ghost.getNumOverlappingObjects(), 1);
    game.physics.world->removeRigidBody(&body);
    game.physics.world->removeCollisionObject(&ghost);
}

// The world objects of one test, each recording its own destruction.
static std::vector<std::string> destroyed;
struct RecordedConfiguration : btDefaultCollisionConfiguration {
    ~RecordedConfiguration() override {
        destroyed.push_back("configuration");
    }
};
struct RecordedDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    ~RecordedDispatcher() override {
        destroyed.push_back("dispatcher");
    }
};
struct RecordedBroadphase : btAxisSweep3 {
    RecordedBroadphase() : btAxisSweep3(btVector3(-1, -1, -1), btVector3(1, 1, 1)) {}
    ~RecordedBroadphase() override {
        destroyed.push_back("broadphase");
    }
};
struct RecordedSolver : btSequentialImpulseConstraintSolver {
    ~RecordedSolver() override {
        destroyed.push_back("solver");
    }
};
struct RecordedWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    ~RecordedWorld() override {
        destroyed.push_back("world");
    }
};

TEST(PhysicsWorldTeardown, DeletesExactlyTheNonNullHandlesInItsOrder) {
    const std::vector<std::string> order = {"world", "solver", "configuration", "dispatcher",
                                            "broadphase"};
    // Every subset of the five handles: bit i set means order[i] is left null.
    for (int nulls = 0; nulls < 32; ++nulls) {
        SCOPED_TRACE("null mask " + std::to_string(nulls));
        auto* configuration = new RecordedConfiguration();
        auto* dispatcher = new RecordedDispatcher(configuration);
        auto* broadphase = new RecordedBroadphase();
        auto* solver = new RecordedSolver();
        auto* world = new RecordedWorld(dispatcher, broadphase, solver, configuration);
        game.physics = {};
        game.physics.world = (nulls & 1) ? nullptr : world;
        game.physics.solver = (nulls & 2) ? nullptr : solver;
        game.physics.collisionConfiguration = (nulls & 4) ? nullptr : configuration;
        game.physics.dispatcher = (nulls & 8) ? nullptr : dispatcher;
        game.physics.broadphase = (nulls & 16) ? nullptr : broadphase;
        destroyed.clear();
        destroyPhysicsWorld();
        std::vector<std::string> expected;
        for (int i = 0; i < 5; ++i)
            if (!(nulls & (1 << i))) expected.push_back(order[i]);
        EXPECT_EQ(destroyed, expected);
        // What the teardown skipped goes now, in the same safe order.
        if (nulls & 1) delete world;
        if (nulls & 2) delete solver;
        if (nulls & 4) delete configuration;
        if (nulls & 8) delete dispatcher;
        if (nulls & 16) delete broadphase;
    }
    game.physics = {};
}

TEST_F(PhysicsWorld, SceneHoldsThirteenObjectsWithTheirShapesAndMasses) {
    build();
    const PhysicsHandles& p = game.physics;
    EXPECT_EQ(p.world->getNumCollisionObjects(), 13);
    expectVector(p.groundShape->getPlaneNormal(), btVector3(0, 1, 0), 0);
    EXPECT_EQ(p.groundShape->getPlaneConstant(), 0);
    EXPECT_EQ(p.ballShape->getRadius(), 1.0f);
    EXPECT_EQ(p.ballBody->getInvMass(), 1.0f);
    // Solid sphere: 2/5 m r^2 about every axis.
    expectVector(p.ballBody->getLocalInertia(), btVector3(0.4f, 0.4f, 0.4f), 1e-6f);
    expectVector(origin(p.ballBody), btVector3(-40, 50, -50), 0);
    for (int k = 0; k < kBoxCount; ++k) {
        SCOPED_TRACE("box " + std::to_string(k));
        expectVector(p.boxShapes[k]->getHalfExtentsWithMargin(), btVector3(2, 2, 2), 1e-6f);
        EXPECT_EQ(p.boxBodies[k]->getInvMass(), 1.0f);
        // Solid cube of edge 4: m (4^2 + 4^2) / 12 about every axis.
        const float inertia = 32.0f / 12.0f;
        expectVector(p.boxBodies[k]->getLocalInertia(), btVector3(inertia, inertia, inertia),
                     1e-5f);
        EXPECT_EQ(p.boxBodies[k]->getMotionState(), p.boxMotionStates[k]);
        // Centred on the ground plane, half inside it; the layout means play no part.
        expectVector(origin(p.boxBodies[k]), btVector3(-10 * kLayoutX[k], 0, -10 * kLayoutZ[k]), 0);
    }
    // Boxes with the same layout pair start at one place, overlapping.
    expectVector(origin(p.boxBodies[3]), origin(p.boxBodies[7]), 0);
}

TEST_F(PhysicsWorld, GroundIsStaticInTheStaticGroup) {
    build();
    const btRigidBody* ground = game.physics.groundBody;
    EXPECT_TRUE(ground->isStaticObject());
    EXPECT_EQ(ground->getInvMass(), 0.0f);
    expectVector(ground->getLocalInertia(), btVector3(0, 0, 0), 0);
    expectVector(origin(ground), btVector3(0, 0, 0), 0);
    const btBroadphaseProxy* proxy = ground->getBroadphaseHandle();
    EXPECT_EQ(proxy->m_collisionFilterGroup, btBroadphaseProxy::StaticFilter);
    EXPECT_EQ(proxy->m_collisionFilterMask,
              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    const btBroadphaseProxy* ball = game.physics.ballBody->getBroadphaseHandle();
    EXPECT_EQ(ball->m_collisionFilterGroup, btBroadphaseProxy::DefaultFilter);
    EXPECT_EQ(ball->m_collisionFilterMask, btBroadphaseProxy::AllFilter);
}

TEST_F(PhysicsWorld, PlayerIsAnUprightCapsuleOnACharacterController) {
    build();
    const PhysicsHandles& p = game.physics;
    EXPECT_EQ(p.playerShape->getRadius(), 0.25f);
    EXPECT_EQ(p.playerShape->getHalfHeight(), 0.5f);
    EXPECT_EQ(p.playerShape->getUpAxis(), 1);
    EXPECT_EQ(p.playerGhost->getCollisionShape(), p.playerShape);
    EXPECT_EQ(p.playerGhost->getCollisionFlags(), 16);
    EXPECT_EQ(p.playerGhost->getBroadphaseHandle()->m_collisionFilterGroup, 32);
    EXPECT_EQ(p.playerGhost->getBroadphaseHandle()->m_collisionFilterMask, 3);
    EXPECT_EQ(p.playerController->getGhostObject(), p.playerGhost);
    // Bullet's default up is +X; the controller must be told Y.
    expectVector(p.playerController->getUp(), btVector3(0, 1, 0), 0);
    // The controller's constructor turns the ghost; the capsule must still stand along Y.
    const btMatrix3x3& basis = p.playerGhost->getWorldTransform().getBasis();
    expectVector(basis * btVector3(0, 1, 0), btVector3(0, 1, 0), 1e-6f);
    EXPECT_TRUE(basis == btMatrix3x3::getIdentity());
    expectVector(player(), btVector3(-20, 0, -20), 0);
    EXPECT_EQ(game.eyePosition.x, -20.0f);
    EXPECT_EQ(game.eyePosition.y, 0.5f);
    EXPECT_EQ(game.eyePosition.z, -20.0f);
}

TEST_F(PhysicsWorld, TeardownLeavesTheWorldEmpty) {
    build();
    destroyScene();
    built = false;
    EXPECT_EQ(game.physics.world->getNumCollisionObjects(), 0);
}

// Semi-implicit Euler with a fixed step h: v_n = n g h and y_n = y_0 + g h^2 n (n + 1) / 2. The
// motion state reports the body one step late (Bullet interpolates it back by v h), so the
// sampled ball stands at y_0 + g h^2 n (n - 1) / 2.
TEST_F(PhysicsWorld, BallFallsByTheClosedFormOfAFixedSixtiethStep) {
    build();
    int done = 0;
    for (int n : {1, 2, 10, 60, 120}) {
        steps(n - done);
        done = n;
        SCOPED_TRACE("after " + std::to_string(n) + " steps");
        const float h2g = kGravity * kStep * kStep;
        EXPECT_NEAR(origin(game.physics.ballBody).y(), 50.0f + h2g * n * (n + 1) / 2.0f, 1e-3f);
        EXPECT_NEAR(game.ballPosition.y, 50.0f + h2g * n * (n - 1) / 2.0f, 1e-3f);
        EXPECT_FLOAT_EQ(game.ballPosition.x, -40.0f);
        EXPECT_FLOAT_EQ(game.ballPosition.z, -50.0f);
        expectVector(game.physics.ballBody->getLinearVelocity(),
                     btVector3(0, kGravity * kStep * n, 0), 1e-3f);
    }
}

TEST_F(PhysicsWorld, BallComesToRestOnTheGroundAtItsRadius) {
    build();
    steps(400);
    EXPECT_NEAR(game.ballPosition.y, 1.0f, 0.02f);
    expectVector(origin(game.physics.ballBody),
                 btVector3(game.ballPosition.x, game.ballPosition.y, game.ballPosition.z), 1e-4f);
}

TEST_F(PhysicsWorld, PlayerStandsOnTheGroundAtHalfItsCapsule) {
    build();
    steps(30);
    EXPECT_NEAR(player().y(), kStandingCentre, 0.02f);
    EXPECT_NEAR(player().x(), -20.0f, 1e-4f);
    EXPECT_NEAR(player().z(), -20.0f, 1e-4f);
}

TEST_F(PhysicsWorld, AWalkDirectionLastsOneStepAndTheLastOneSetCounts) {
    build();
    steps(30);
    btKinematicCharacterController* controller = game.physics.playerController;
    const btVector3 start = player();
    controller->setWalkDirection(btVector3(0, -1, -1));
    steps(1);
    EXPECT_NEAR(player().z(), start.z() - 1, 1e-3f);
    // The reset after the step cleared it: the next step does not walk on.
    expectVector(controller->getLinearVelocity(), btVector3(0, 0, 0), 0);
    steps(1);
    EXPECT_NEAR(player().z(), start.z() - 1, 1e-3f);
    // Of two walk directions set before one step, only the second moves the player.
    controller->setWalkDirection(btVector3(0, -1, -1));
    controller->setWalkDirection(btVector3(0.5f, -1, 0));
    steps(1);
    EXPECT_NEAR(player().x(), start.x() + 0.5f, 1e-3f);
    EXPECT_NEAR(player().z(), start.z() - 1, 1e-3f);
}

// Walking into a box: the capsule's sweep stops it at the box's face, its radius away, where
// open ground would have let it walk on through.
TEST_F(PhysicsWorld, PlayerWalkingIntoABoxStopsAtItsFace) {
    build();
    const btVector3 box = origin(game.physics.boxBodies[0]);
    const float face = box.z() + 2, radius = 0.25f;
    game.physics.playerGhost->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(box.x(), kStandingCentre, face + 6)));
    steps(5);
    // Yaw 0 walks along -Z, one unit a key event: twenty events would end 14 units past the face.
    for (int i = 0; i < 20; ++i) {
        handleKey('w');
        steps(1);
    }
    // Within the collision margins the library keeps about both shapes.
    EXPECT_NEAR(player().z(), face + radius, 0.15f);
    EXPECT_NEAR(player().x(), box.x(), 0.05f);
}

// The tallest ledge the player climbs, metres: Bullet's controller steps up by its step height
// (0.5), and the capsule's rounded bottom (radius 0.25) rides up the ledge's edge by almost as
// much again.
constexpr float kClimbable = 0.5f + 0.25f;
// How far a ledge's top lies from that, either way, metres: more than the collision margins,
// less than a change of the step height that matters (0.5 to 0.35, say).
constexpr float kLedgeOffset = 0.1f;

struct Ledge {
    const char* name;
    float top;  // metres above the ground
    bool climbed;
};

// By name: GoogleTest would otherwise print the struct's bytes, padding and all.
static void PrintTo(const Ledge& ledge, std::ostream* out) {
    *out << ledge.name;
}

class PlayerAtLedge : public PhysicsWorld, public testing::WithParamInterface<Ledge> {
   protected:
    void TearDown() override {
        if (ledge) {
            game.physics.world->removeRigidBody(ledge);
            delete ledge->getMotionState();
            delete ledge;
            delete ledgeShape;
        }
        PhysicsWorld::TearDown();
    }
    // A static block, four wide and twenty deep (the walk ends on it), whose top stands at the
    // given height, with its near face (+Z) at z = 0 around x = 0, away from the other bodies.
    void addLedge(float top) {
        ledgeShape = new btBoxShape(btVector3(2, top / 2, 10));
        auto* state = new btDefaultMotionState(
            btTransform(btQuaternion::getIdentity(), btVector3(0, top / 2, -10)));
        ledge = new btRigidBody(0, state, ledgeShape);
        game.physics.world->addRigidBody(ledge);
    }
    btBoxShape* ledgeShape = nullptr;
    btRigidBody* ledge = nullptr;
};

TEST_P(PlayerAtLedge, ClimbsWhatTheStepHeightAllowsAndStopsAtTheRest) {
    const Ledge& c = GetParam();
    build();
    addLedge(c.top);
    game.physics.playerGhost->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(0, kStandingCentre, 3)));
    steps(5);
    // Yaw 0 walks along -Z, one unit a key event: ten events would end 7 units past the face.
    for (int i = 0; i < 10; ++i) {
        handleKey('w');
        steps(1);
    }
    steps(30);
    if (c.climbed) {
        EXPECT_LT(player().z(), -1.0f) << "stopped at the face of a ledge " << c.top << " high";
        EXPECT_NEAR(player().y(), c.top + kStandingCentre, 0.1f);
    } else {
        // Still before the face: the rounded bottom may press into the edge, not past it.
        EXPECT_GT(player().z(), -0.25f) << "went past the face of a ledge " << c.top << " high";
        EXPECT_NEAR(player().y(), kStandingCentre, 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StepHeight, PlayerAtLedge,
    testing::Values(Ledge{"JustUnderTheTallestClimbed", kClimbable - kLedgeOffset, true},
                    Ledge{"JustOverTheTallestClimbed", kClimbable + kLedgeOffset, false}),
    [](const testing::TestParamInfo<Ledge>& info) { return info.param.name; });
