// draw.cpp -- one frame of the scene, in immediate mode around the arena centre
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "render/draw.h"

#include <GL/freeglut.h>

#include "game/game_state.h"
#include "game/layout.h"
#include "render/camera.h"

// World units.
constexpr float kGroundHalfSize = 50;
constexpr int kGridLines = 9;
constexpr float kGridSpacing = 10;
constexpr float kGridFirst = 40;
// Just above the ground, so the lines win the depth test against it.
constexpr float kGridHeight = 0.01f;
constexpr double kBallMarkerEdge = 2.0;
constexpr double kWireFrameEdgeStep = 10.0;
// The box cube rests on the ground: centre one unit up, corners at +-1.
constexpr double kBoxCubeLift = 1.0;

// File-local: the names Rgb and colour are common enough to meet others in the same program.
namespace {

struct Rgb {
    float r, g, b;
};
constexpr Rgb kRed = {1, 0, 0}, kGreen = {0, 1, 0}, kBlue = {0, 0, 1}, kYellow = {1, 1, 0};
constexpr Rgb kBlack = {0, 0, 0};

// Ground corners in quad-strip order, each with its own colour, blended by smooth shading.
struct ColouredVertex {
    Rgb colour;
    float x, y, z;
};
constexpr ColouredVertex kGround[] = {
    {{1, 0, 0}, -kGroundHalfSize, 0, -kGroundHalfSize},    // red
    {{1, 0.5f, 0}, kGroundHalfSize, 0, -kGroundHalfSize},  // orange
    {{0, 1, 0}, -kGroundHalfSize, 0, kGroundHalfSize},     // green
    {{1, 1, 0}, kGroundHalfSize, 0, kGroundHalfSize},      // yellow
};

// Box cube as six quads; a vertex without a colour of its own (null) keeps the one in force.
struct BoxVertex {
    const Rgb* colour;
    float x, y, z;
};
constexpr BoxVertex kBoxCube[] = {
    // +Y
    {&kGreen, 1, 1, -1},
    {nullptr, -1, 1, -1},
    {nullptr, -1, 1, 1},
    {nullptr, 1, 1, 1},
    // -Y
    {&kGreen, 1, -1, -1},
    {&kBlue, -1, -1, -1},
    {&kGreen, -1, -1, 1},
    {&kYellow, 1, -1, 1},
    // +Z
    {&kRed, 1, 1, 1},
    {&kYellow, -1, 1, 1},
    {&kGreen, -1, -1, 1},
    {&kYellow, 1, -1, 1},
    // -Z
    {&kYellow, 1, -1, -1},
    {nullptr, -1, -1, -1},
    {nullptr, -1, 1, -1},
    {nullptr, 1, 1, -1},
    // -X
    {&kBlue, -1, 1, 1},
    {nullptr, -1, 1, -1},
    {nullptr, -1, -1, -1},
    {nullptr, -1, -1, 1},
    // +X
    {&kRed, 1, 1, 1},
    {&kYellow, 1, 1, -1},
    {&kGreen, 1, -1, -1},
    {&kYellow, 1, -1, 1},
};

void colour(const Rgb& c) {
    glColor3f(c.r, c.g, c.b);
}

void translateToArenaCentre() {
    glTranslated(kLayoutScale * game.layoutMeanX, 0, kLayoutScale * game.layoutMeanZ);
}

void gridLine(float x0, float z0, float x1, float z1) {
    glBegin(GL_LINES);
    colour(kBlack);
    glVertex3f(x0, kGridHeight, z0);
    glVertex3f(x1, kGridHeight, z1);
    glEnd();
}

}  // namespace

void drawScene() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyCamera();
    glShadeModel(GL_SMOOTH);
    drawGround();
    glPushMatrix();
    glTranslated(game.ballPosition.x, game.ballPosition.y, game.ballPosition.z);
    colour(kBlue);
    glutSolidCube(kBallMarkerEdge);
    glPopMatrix();
    drawBoxes();
}

void drawGround() {
    glPushMatrix();
    translateToArenaCentre();
    glBegin(GL_QUAD_STRIP);
    for (const ColouredVertex& v : kGround) {
        colour(v.colour);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    // Only the inner cell boundaries: no line lies on the square's border.
    for (int i = 0; i < kGridLines; ++i) {
        const float t = kGridFirst - kGridSpacing * i;
        gridLine(t, -kGroundHalfSize, t, kGroundHalfSize);
        gridLine(-kGroundHalfSize, t, kGroundHalfSize, t);
    }
    glPopMatrix();
}

// The wire frames set no colour: the first takes the ball marker's blue, the others the
// yellow that the previous box cube ends with.
void drawBoxes() {
    for (int k = 0; k < kBoxCount; ++k) {
        glPushMatrix();
        translateToArenaCentre();
        glutWireCube(kWireFrameEdgeStep * (k + 1));
        glPopMatrix();
        glPushMatrix();
        glTranslated(kLayoutScale * game.layoutX[k], kBoxCubeLift, kLayoutScale * game.layoutZ[k]);
        glBegin(GL_QUADS);
        for (const BoxVertex& v : kBoxCube) {
            if (v.colour) colour(*v.colour);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
        glPopMatrix();
    }
}
