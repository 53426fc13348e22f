// step.h -- the game's only simulation tick
#pragma once

// Advances the world by one fixed step, samples the ball and resets the player controller.
void stepPhysics();
