// camera.cpp -- projection and the camera at the player's eye
#include "render/camera.h"

#include <GL/gl.h>

#include "game/game_state.h"

void setProjection(int width, int height) {
    game.windowWidth = width;
    game.windowHeight = height;
    glViewport(0, 0, width, height);
}

void applyCamera() {}
