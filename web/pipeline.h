// pipeline.h -- what the web's GLUT (web/glut.cpp, web/canvas.cpp) asks of the drawing pipeline
// (web/pipeline.cpp)
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

// The program, the buffer and the game's state on the context now current: once made, and
// again once the browser gives a lost context back.
void createPipeline();
// The game's window, width x height in CSS pixels, is drawn into the canvas's buffer of so many
// pixels: the viewport the game sets in the window's units is mapped onto the buffer, now and
// at each later glViewport.
void mapWindowOntoBuffer(int windowWidth, int windowHeight, int bufferWidth, int bufferHeight);
// The browser has taken the context away: frames draw nothing until it is made again.
void losePipeline();
// The frame drawn so far goes out: one upload, one draw call per run of one primitive.
void drawFrame();
