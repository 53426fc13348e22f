// step.cpp -- the game's only simulation tick
#include "physics/step.h"

void stepPhysics() {}
