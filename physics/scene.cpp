// scene.cpp -- the scene's bodies and the player character
#include "physics/scene.h"

void buildScene() {}

void destroyScene() {}
