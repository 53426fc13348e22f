// scene.h -- the scene's bodies and the player character
#pragma once

// Puts the ground, the ball, the ten boxes and the player into the world and sets the eye.
void buildScene();

// Sets eyePosition from the player's ghost object: its origin raised to eye height.
void placeEyeAtPlayer();

// Takes everything buildScene made out of the world and deletes it.
void destroyScene();
