// world.cpp -- the physics world: created once at loading, deleted at shutdown
#include "physics/world.h"

void initPhysicsWorld() {}

void destroyPhysicsWorld() {}
