// draw.cpp -- one frame of the scene
#include "render/draw.h"

void drawScene() {}

void drawGround() {}

void drawBoxes() {}
