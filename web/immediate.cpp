// immediate.cpp -- OpenGL 1.x's begin and end, and GLUT's cubes, drawn through Emscripten's
// emulation of the fixed pipeline, which takes neither quad strips nor a colour that only
// some vertices of a primitive give
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <GL/freeglut.h>

#include <vector>

namespace {

struct Vertex {
    float x, y, z;
    float r, g, b, a;
};

// The colour in force, which every vertex takes and which outlasts glEnd: OpenGL's white.
Vertex current = {0, 0, 0, 1, 1, 1, 1};
GLenum primitive = GL_TRIANGLES;
std::vector<Vertex> given;
std::vector<Vertex> drawn;

// The cube's corners, and its faces and edges by corner; an edge of size 1.
constexpr float kCorners[8][3] = {
    {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
    {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},
};
constexpr int kFaces[6][4] = {
    {0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2},
};
constexpr int kEdges[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

// A quad as the two triangles that share its first and third corners.
void addQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    drawn.insert(drawn.end(), {a, b, c, a, c, d});
}

// What WebGL draws of the given vertices: quads and quad strips become triangles.
GLenum toDrawn() {
    drawn.clear();
    if (primitive == GL_QUADS) {
        for (size_t i = 0; i + 3 < given.size(); i += 4)
            addQuad(given[i], given[i + 1], given[i + 2], given[i + 3]);
        return GL_TRIANGLES;
    }
    if (primitive == GL_QUAD_STRIP) {
        for (size_t i = 0; i + 3 < given.size(); i += 2)
            addQuad(given[i], given[i + 1], given[i + 3], given[i + 2]);
        return GL_TRIANGLES;
    }
    drawn = given;
    return primitive;
}

void cubeVertex(const float* corner, double size) {
    glVertex3f(static_cast<float>(corner[0] * size), static_cast<float>(corner[1] * size),
               static_cast<float>(corner[2] * size));
}

}  // namespace

extern "C" {

void glBegin(GLenum mode) {
    primitive = mode;
    given.clear();
}

void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    current.r = r;
    current.g = g;
    current.b = b;
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    current.x = x;
    current.y = y;
    current.z = z;
    given.push_back(current);
}

// The emulation draws client arrays as OpenGL 1.1 does.
void glEnd() {
    const GLenum mode = toDrawn();
    if (drawn.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &drawn[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &drawn[0].r);
    glDrawArrays(mode, 0, static_cast<GLsizei>(drawn.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// WebGL blends a primitive's colours always: smooth shading is the only one it has.
void glShadeModel(GLenum) {}

// Both in the colour in force, centred on the origin.
void glutSolidCube(GLdouble size) {
    glBegin(GL_QUADS);
    for (const auto& face : kFaces)
        for (const int corner : face) cubeVertex(kCorners[corner], size);
    glEnd();
}

void glutWireCube(GLdouble size) {
    glBegin(GL_LINES);
    for (const auto& edge : kEdges)
        for (const int corner : edge) cubeVertex(kCorners[corner], size);
    glEnd();
}

}  // extern "C"
