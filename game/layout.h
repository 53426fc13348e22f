// layout.h -- the random level layout made up at start-up
#pragma once

// Announces the made-up level and fills layoutX, layoutZ and their means from rand().
void generateLayout();
