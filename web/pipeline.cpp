// pipeline.cpp -- the OpenGL 1.x fixed pipeline the game draws with, on WebGL 1: the matrix
// stacks and gluPerspective, begin, vertex and end in the colour in force, and GLUT's cubes.
// The vertices of a frame, transformed here, fill one buffer that goes to the GPU once, at the
// swap, drawn by one call per run of one primitive; a lost context draws nothing, and a
// restored one gets its program, buffer and state again. The game's viewport is in its
// window's units, CSS pixels, and is mapped here onto the canvas's buffer, which has the
// screen's own pixels.
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "web/pipeline.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/freeglut.h>

#include <array>
#include <cmath>
#include <vector>

// The deepest a matrix stack goes: OpenGL 1.x promises 32 for the modelview, 2 for the
// projection.
constexpr size_t kStackDepth = 32;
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
// The vertices come transformed to clip space: the shaders only pass them on, with the colour
// blended across each primitive (OpenGL's smooth shading).
static const char* const kVertexShader =
    "attribute vec4 position;\n"
    "attribute vec4 colour;\n"
    "varying vec4 blended;\n"
    "void main() {\n"
    "    gl_Position = position;\n"
    "    blended = colour;\n"
    "}\n";
static const char* const kFragmentShader =
    "precision mediump float;\n"
    "varying vec4 blended;\n"
    "void main() {\n"
    "    gl_FragColor = blended;\n"
    "}\n";
constexpr GLuint kPositionAttribute = 0, kColourAttribute = 1;

// WebGL's own calls, under the names that the ones kept here do not take.
extern "C" void emscripten_glEnable(GLenum capability);
extern "C" void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);

namespace {

// Column-major, as OpenGL keeps its matrices.
using Matrix = std::array<float, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Vertex {
    float x, y, z, w;  // clip space
    float r, g, b, a;
};
// A run of one primitive in the frame's buffer: one draw call.
struct Run {
    GLenum mode;
    GLsizei first, count;
};

std::vector<Matrix> modelview = {kIdentity}, projection = {kIdentity};
std::vector<Matrix>* current = &modelview;
// The colour in force, which every vertex takes and which outlasts glEnd: OpenGL's white.
float colour[4] = {1, 1, 1, 1};
GLenum primitive = GL_TRIANGLES;
Matrix clipOfBegin = kIdentity;  // projection times modelview, fixed within begin and end
std::vector<Vertex> given, frame;
std::vector<Run> runs;
// What the context needs made again after a loss: the program, the buffer, and the state the
// game set on it.
GLuint program = 0, buffer = 0;
bool contextLost = false, depthTest = false;
GLint viewport[4] = {0, 0, 0, 0};  // x, y, width, height in the window's units
// The game's window in CSS pixels and the canvas's buffer in pixels, across and down.
int windowSize[2] = {1, 1}, bufferSize[2] = {1, 1};

Matrix times(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    return product;
}

void multiply(const Matrix& by) {
    current->back() = times(current->back(), by);
}

void add(const Vertex& v) {
    frame.push_back(v);
}

void addQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    for (const Vertex* v : {&a, &b, &c, &a, &c, &d}) add(*v);
}

// What WebGL draws of the given vertices: quads and quad strips become triangles.
GLenum assemble() {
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
    for (const Vertex& v : given) add(v);
    return primitive;
}

// A place along one axis of the window, in the buffer's pixels.
GLint inBuffer(GLint at, int axis) {
    return static_cast<GLint>(
        std::lround(static_cast<double>(at) * bufferSize[axis] / windowSize[axis]));
}

// The game's viewport on the buffer: its edges mapped, so that neighbouring viewports still meet.
void applyViewport() {
    if (viewport[2] <= 0 || viewport[3] <= 0) return;
    const GLint left = inBuffer(viewport[0], 0), bottom = inBuffer(viewport[1], 1);
    emscripten_glViewport(left, bottom, inBuffer(viewport[0] + viewport[2], 0) - left,
                          inBuffer(viewport[1] + viewport[3], 1) - bottom);
}

GLuint compiled(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void cubeVertex(const float* corner, double size) {
    glVertex3f(static_cast<float>(corner[0] * size), static_cast<float>(corner[1] * size),
               static_cast<float>(corner[2] * size));
}

}  // namespace

// The program and the frame's buffer on the context now current, and the state the game set.
void createPipeline() {
    program = glCreateProgram();
    glAttachShader(program, compiled(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, compiled(GL_FRAGMENT_SHADER, kFragmentShader));
    glBindAttribLocation(program, kPositionAttribute, "position");
    glBindAttribLocation(program, kColourAttribute, "colour");
    glLinkProgram(program);
    glUseProgram(program);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kColourAttribute);
    glVertexAttribPointer(kPositionAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(kColourAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    if (depthTest) emscripten_glEnable(GL_DEPTH_TEST);
    applyViewport();
    contextLost = false;
}

void mapWindowOntoBuffer(int windowWidth, int windowHeight, int bufferWidth, int bufferHeight) {
    if (windowWidth == windowSize[0] && windowHeight == windowSize[1] &&
        bufferWidth == bufferSize[0] && bufferHeight == bufferSize[1])
        return;
    windowSize[0] = windowWidth > 0 ? windowWidth : 1;
    windowSize[1] = windowHeight > 0 ? windowHeight : 1;
    bufferSize[0] = bufferWidth;
    bufferSize[1] = bufferHeight;
    applyViewport();
}

// The browser has taken the context away: nothing is drawn until it is back.
void losePipeline() {
    contextLost = true;
}

// The frame's vertices to the GPU in one upload, then one draw per run.
void drawFrame() {
    if (!contextLost && !frame.empty()) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.size() * sizeof(Vertex)),
                     frame.data(), GL_STREAM_DRAW);
        for (const Run& run : runs) glDrawArrays(run.mode, run.first, run.count);
    }
    frame.clear();
    runs.clear();
}

extern "C" {

// The two pieces of state the game sets, kept to be set again on a restored context.
void glEnable(GLenum capability) {
    if (capability == GL_DEPTH_TEST) depthTest = true;
    emscripten_glEnable(capability);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    applyViewport();
}

void glMatrixMode(GLenum mode) {
    current = mode == GL_PROJECTION ? &projection : &modelview;
}

void glLoadIdentity() {
    current->back() = kIdentity;
}

// A full stack keeps its top, as OpenGL's raises a stack overflow and changes nothing.
void glPushMatrix() {
    if (current->size() < kStackDepth) current->push_back(current->back());
}

void glPopMatrix() {
    if (current->size() > 1) current->pop_back();
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    Matrix by = kIdentity;
    by[12] = static_cast<float>(x);
    by[13] = static_cast<float>(y);
    by[14] = static_cast<float>(z);
    multiply(by);
}

// OpenGL's rotation by the angle, in degrees, about the axis made unit length.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return;
    x /= length;
    y /= length;
    z /= length;
    const float radians = angle * static_cast<float>(M_PI / 180.0);
    const float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    multiply({x * x * t + c, y * x * t + z * s, x * z * t - y * s, 0,  //
              x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0,  //
              x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0,  //
              0, 0, 0, 1});
}

// GLU's perspective: the field of view across y, in degrees.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double f = 1 / std::tan(fovy * M_PI / 360.0);
    const double depth = zNear - zFar;
    Matrix by{};
    by[0] = static_cast<float>(f / aspect);
    by[5] = static_cast<float>(f);
    by[10] = static_cast<float>((zFar + zNear) / depth);
    by[11] = -1;
    by[14] = static_cast<float>(2 * zFar * zNear / depth);
    multiply(by);
}

// WebGL blends a primitive's colours always: smooth shading is the only one it has.
void glShadeModel(GLenum) {}

void glBegin(GLenum mode) {
    primitive = mode;
    given.clear();
    clipOfBegin = times(projection.back(), modelview.back());
}

void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    const Matrix& m = clipOfBegin;
    given.push_back({m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                     m[2] * x + m[6] * y + m[10] * z + m[14],
                     m[3] * x + m[7] * y + m[11] * z + m[15], colour[0], colour[1], colour[2],
                     colour[3]});
}

// The primitive joins the frame, the run before it where that is of the same primitive.
void glEnd() {
    const auto first = static_cast<GLsizei>(frame.size());
    const GLenum mode = assemble();
    const auto count = static_cast<GLsizei>(frame.size()) - first;
    if (count == 0) return;
    if (!runs.empty() && runs.back().mode == mode)
        runs.back().count += count;
    else
        runs.push_back({mode, first, count});
}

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
