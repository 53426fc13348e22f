// draw.cpp -- one frame of the scene, in immediate mode around the arena centre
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

// File-local types: the name Rgb is common enough to meet another in the same program.
namespace {

struct Rgb {
    float r, g, b;
};
constexpr Rgb kBallBlue = {0, 0, 1};
constexpr Rgb kGridBlack = {0, 0, 0};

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

// Box cube as six quads; a vertex without a colour of its own keeps the one in force.
struct BoxVertex {
    bool setsColour;
    Rgb colour;
    float x, y, z;
};
constexpr Rgb kRed = {1, 0, 0}, kGreen = {0, 1, 0}, kBlue = {0, 0, 1}, kYellow = {1, 1, 0};
constexpr Rgb kKeep = {0, 0, 0};
constexpr BoxVertex kBoxCube[] = {
    // +Y
    {true, kGreen, 1, 1, -1},
    {false, kKeep, -1, 1, -1},
    {false, kKeep, -1, 1, 1},
    {false, kKeep, 1, 1, 1},
    // -Y
    {true, kGreen, 1, -1, -1},
    {true, kBlue, -1, -1, -1},
    {true, kGreen, -1, -1, 1},
    {true, kYellow, 1, -1, 1},
    // +Z
    {true, kRed, 1, 1, 1},
    {true, kYellow, -1, 1, 1},
    {true, kGreen, -1, -1, 1},
    {true, kYellow, 1, -1, 1},
    // -Z
    {true, kYellow, 1, -1, -1},
    {false, kKeep, -1, -1, -1},
    {false, kKeep, -1, 1, -1},
    {false, kKeep, 1, 1, -1},
    // -X
    {true, kBlue, -1, 1, 1},
    {false, kKeep, -1, 1, -1},
    {false, kKeep, -1, -1, -1},
    {false, kKeep, -1, -1, 1},
    // +X
    {true, kRed, 1, 1, 1},
    {true, kYellow, 1, 1, -1},
    {true, kGreen, 1, -1, -1},
    {true, kYellow, 1, -1, 1},
};

}  // namespace

static void colour(const Rgb& c) {
    glColor3f(c.r, c.g, c.b);
}

static void translateToArenaCentre() {
    glTranslated(kLayoutScale * game.layoutMeanX, 0, kLayoutScale * game.layoutMeanZ);
}

static void gridLine(float x0, float z0, float x1, float z1) {
    glBegin(GL_LINES);
    colour(kGridBlack);
    glVertex3f(x0, kGridHeight, z0);
    glVertex3f(x1, kGridHeight, z1);
    glEnd();
}

void drawScene() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyCamera();
    glShadeModel(GL_SMOOTH);
    drawGround();
    glPushMatrix();
    glTranslated(game.ballPosition.x, game.ballPosition.y, game.ballPosition.z);
    colour(kBallBlue);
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
            if (v.setsColour) colour(v.colour);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
        glPopMatrix();
    }
}
