// camera.h -- projection and the camera at the player's eye
#pragma once

// Stores the client size and sets the viewport and the perspective projection.
void setProjection(int width, int height);

// Multiplies the camera transform onto the current matrix and updates eyePosition.
void applyCamera();
