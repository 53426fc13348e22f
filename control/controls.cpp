// controls.cpp -- the key commands and mouse look
#include "control/controls.h"

#include <GL/freeglut.h>

void handleKey(unsigned char key) {
    if (key == 27) glutLeaveMainLoop();
}

void handleMouseLook(int, int) {}
