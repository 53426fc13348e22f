// render_test.cpp -- projection, camera and what a frame really sends to OpenGL, in a real context
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/game_state.h"
#include "game_window.h"
#include "render/camera.h"
#include "render/draw.h"
#include "test_support.h"

using namespace xsession;
using namespace support;
// Half the edge of the orthographic cube the feedback tests look through, metres.
constexpr float kFeedbackHalfExtent = 300;
constexpr int kFeedbackWidth = 800, kFeedbackHeight = 600;

static void expectMatrix(const GLfloat* actual, const double* expected, double tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// gluPerspective's matrix in closed form, column-major.
static void perspective(double fovyDegrees, double aspect, double zNear, double zFar, double* m) {
    const double f = 1.0 / std::tan(fovyDegrees / 2.0 * kPi / 180.0);
    std::fill(m, m + 16, 0.0);
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
}

// The game's window is open and the ghost stands where a case puts it.
class Render : public testing::Test {
   protected:
    void SetUp() override {
        openGameWindow();
        runPasses(5);
        game.yawDegrees = 0;
        game.pitchDegrees = 0;
    }
    void TearDown() override {
        releaseGame();
    }
    static void placePlayer(float x, float y, float z) {
        game.physics.playerGhost->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)));
    }
};

struct ProjectionCase {
    int width, height;
    int storedHeight;
    double aspect;
};

TEST_F(Render, ProjectionIsSixtyDegreesOverTheStoredSize) {
    const ProjectionCase cases[] = {
        {800, 600, 600, 800.0 / 600.0}, {640, 0, 1, 640.0}, {1, 1, 1, 1.0}, {1920, 200, 200, 9.6}};
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        setProjection(c.width, c.height);
        EXPECT_EQ(game.windowWidth, c.width);
        EXPECT_EQ(game.windowHeight, c.storedHeight);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.storedHeight);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_PROJECTION);
        GLfloat actual[16];
        glGetFloatv(GL_PROJECTION_MATRIX, actual);
        double expected[16];
        perspective(60.0, c.aspect, 0.1, 100.0, expected);
        expectMatrix(actual, expected, 1e-5);
    }
    setProjection(800, 600);
}

// Multiplies a column-major 4x4 matrix by (v, w).
static std::vector<double> apply(const GLfloat* m, double x, double y, double z, double w) {
    std::vector<double> out(4);
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    return out;
}

static void cameraMatrix(GLfloat* m) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyCamera();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
}

struct ViewCase {
    float yaw, pitch;
    double x, y, z;  // the world direction the camera must look along
};

TEST_F(Render, CameraLooksAlongTheViewDirectionFromTheEye) {
    const double s45 = std::sqrt(0.5);
    const ViewCase cases[] = {
        {0, 0, 0, 0, -1},       {90, 0, 1, 0, 0},
        {-90, 0, -1, 0, 0},     {180, 0, 0, 0, 1},
        {0, 45, 0, -s45, -s45}, {0, -45, 0, s45, -s45},
        {90, 45, s45, -s45, 0}, {370, 0, std::sin(10 * kPi / 180), 0, -std::cos(10 * kPi / 180)},
    };
    placePlayer(3, 4, 5);
    for (const ViewCase& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw) + ", pitch " + std::to_string(c.pitch));
        game.yawDegrees = c.yaw;
        game.pitchDegrees = c.pitch;
        GLfloat m[16];
        cameraMatrix(m);
        // The view direction becomes eye space's -Z; the eye itself the origin.
        const std::vector<double> forward = apply(m, c.x, c.y, c.z, 0);
        EXPECT_NEAR(forward[0], 0, 1e-5);
        EXPECT_NEAR(forward[1], 0, 1e-5);
        EXPECT_NEAR(forward[2], -1, 1e-5);
        const std::vector<double> eye = apply(m, 3, 4.5, 5, 1);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(eye[i], 0, 1e-4);
        // The right-hand direction (cos yaw, 0, sin yaw) becomes +X: no roll.
        const double yaw = c.yaw * kPi / 180;
        const std::vector<double> right = apply(m, std::cos(yaw), 0, std::sin(yaw), 0);
        EXPECT_NEAR(right[0], 1, 1e-5);
    }
}

TEST_F(Render, YawOfThreeSeventyGivesTheViewOfTen) {
    placePlayer(-20, 0, -20);
    GLfloat at370[16], at10[16];
    game.yawDegrees = 370;
    cameraMatrix(at370);
    game.yawDegrees = 10;
    cameraMatrix(at10);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(at370[i], at10[i], 1e-4) << "element " << i;
}

TEST_F(Render, EyeStandsHalfAUnitAboveTheGhost) {
    placePlayer(-20, 0, -20);
    GLfloat m[16];
    cameraMatrix(m);
    EXPECT_EQ(game.eyePosition.x, -20.0f);
    EXPECT_EQ(game.eyePosition.y, 0.5f);
    EXPECT_EQ(game.eyePosition.z, -20.0f);
    const double expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 20, -0.5, 20, 1};
    expectMatrix(m, expected, 0);
}

// ---- What a frame sends: OpenGL's feedback mode, looking through a large orthographic cube
// with the eye at the origin, so every vertex maps back to its world place.

struct Vertex {
    float x, y, z;  // metres
    float r, g, b;
};
struct Primitive {
    GLenum kind;  // GL_POLYGON_TOKEN or GL_LINE_TOKEN
    std::vector<Vertex> vertices;
};

static Vertex toWorld(const GLfloat* v) {
    const float e = kFeedbackHalfExtent;
    return {v[0] / kFeedbackWidth * 2 * e - e,
            v[1] / kFeedbackHeight * 2 * e - e,
            e * (1 - 2 * v[2]),
            v[3],
            v[4],
            v[5]};
}

// Runs draw in feedback mode and parses what came back. In RGBA mode a 3D_COLOR vertex is
// window x, y, depth and four colour components.
static std::vector<Primitive> feedback(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(200000);
    glViewport(0, 0, kFeedbackWidth, kFeedbackHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float e = kFeedbackHalfExtent;
    glOrtho(-e, e, -e, e, -e, e);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const int count = glRenderMode(GL_RENDER);
    std::vector<Primitive> primitives;
    for (int i = 0; i < count;) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        Primitive p{token == GL_LINE_RESET_TOKEN ? GL_LINE_TOKEN : token, {}};
        int n = 0;
        if (token == GL_POLYGON_TOKEN) n = static_cast<int>(buffer[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) n = 2;
        if (token == GL_POINT_TOKEN) n = 1;
        if (token == GL_PASS_THROUGH_TOKEN) ++i;
        for (int k = 0; k < n; ++k, i += 7) p.vertices.push_back(toWorld(&buffer[i]));
        primitives.push_back(p);
    }
    setProjection(800, 600);
    return primitives;
}

static bool colourIs(const Vertex& v, float r, float g, float b) {
    return std::fabs(v.r - r) < 1e-3f && std::fabs(v.g - g) < 1e-3f && std::fabs(v.b - b) < 1e-3f;
}

using Key = std::tuple<int, int, int, int, int, int>;  // place and colour, rounded
static Key key(const Vertex& v) {
    const auto q = [](float f) { return static_cast<int>(std::lround(f * 100)); };
    return {q(v.x), q(v.y), q(v.z), q(v.r), q(v.g), q(v.b)};
}

// Sets the Part of the scene that a test looks at: eye at the origin, level view, a fixed layout.
class Frame : public Render {
   protected:
    void SetUp() override {
        Render::SetUp();
        placePlayer(0, -0.5f, 0);
        game.layoutMeanX = 7;
        game.layoutMeanZ = 6;
        for (int k = 0; k < kBoxCount; ++k) {
            game.layoutX[k] = 5 + k % 5;
            game.layoutZ[k] = 9 - k % 5;
        }
        game.ballPosition = {0, 0, 0};
    }
    static std::vector<Primitive> ofKind(const std::vector<Primitive>& all, GLenum kind) {
        std::vector<Primitive> out;
        for (const Primitive& p : all)
            if (p.kind == kind) out.push_back(p);
        return out;
    }
};

TEST_F(Frame, GroundIsABlendedSquareAroundTheArenaCentreWithEighteenInnerGridLines) {
    const std::vector<Primitive> all = feedback([] {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawGround();
    });
    // The ground: x from -120 to -20, z from -110 to -10, one colour per corner.
    const std::set<Key> corners = {key({-120, 0, -110, 1, 0, 0}), key({-20, 0, -110, 1, 0.5f, 0}),
                                   key({-120, 0, -10, 0, 1, 0}), key({-20, 0, -10, 1, 1, 0})};
    std::set<Key> ground;
    for (const Primitive& p : ofKind(all, GL_POLYGON_TOKEN))
        for (const Vertex& v : p.vertices) ground.insert(key(v));
    EXPECT_EQ(ground, corners);
    // Nine lines along Z at x = -110 ... -30 and nine along X at z = -100 ... -20, black, at 0.01.
    std::set<std::pair<int, int>> alongZ, alongX;
    const std::vector<Primitive> lines = ofKind(all, GL_LINE_TOKEN);
    EXPECT_EQ(lines.size(), 18u);
    for (const Primitive& line : lines) {
        const Vertex& a = line.vertices[0];
        const Vertex& b = line.vertices[1];
        EXPECT_TRUE(colourIs(a, 0, 0, 0) && colourIs(b, 0, 0, 0));
        EXPECT_NEAR(a.y, 0.01f, 1e-3f);
        if (std::fabs(a.x - b.x) < 1e-3f) {
            alongZ.insert({static_cast<int>(std::lround(a.x)),
                           static_cast<int>(std::lround(std::fabs(a.z - b.z)))});
        } else {
            alongX.insert({static_cast<int>(std::lround(a.z)),
                           static_cast<int>(std::lround(std::fabs(a.x - b.x)))});
        }
    }
    std::set<std::pair<int, int>> expectedZ, expectedX;
    for (int i = 0; i < 9; ++i) {
        expectedZ.insert({-110 + 10 * i, 100});
        expectedX.insert({-100 + 10 * i, 100});
    }
    EXPECT_EQ(alongZ, expectedZ);
    EXPECT_EQ(alongX, expectedX);
}

TEST_F(Frame, BoxCubeSendsTheColoursOfItsSixFacesAtItsLayoutPlace) {
    const std::vector<Primitive> all = feedback([] {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawBoxes();
    });
    // Box 0 has layout (5, 9): a cube from x -51 to -49, y 0 to 2, z -91 to -89.
    struct Corner {
        const char* face;
        float x, y, z, r, g, b;
    };
    const Corner table[24] = {
        {"+Y", 1, 1, -1, 0, 1, 0},   {"+Y", -1, 1, -1, 0, 1, 0},  {"+Y", -1, 1, 1, 0, 1, 0},
        {"+Y", 1, 1, 1, 0, 1, 0},    {"-Y", 1, -1, -1, 0, 1, 0},  {"-Y", -1, -1, -1, 0, 0, 1},
        {"-Y", -1, -1, 1, 0, 1, 0},  {"-Y", 1, -1, 1, 1, 1, 0},   {"+Z", 1, 1, 1, 1, 0, 0},
        {"+Z", -1, 1, 1, 1, 1, 0},   {"+Z", -1, -1, 1, 0, 1, 0},  {"+Z", 1, -1, 1, 1, 1, 0},
        {"-Z", 1, -1, -1, 1, 1, 0},  {"-Z", -1, -1, -1, 1, 1, 0}, {"-Z", -1, 1, -1, 1, 1, 0},
        {"-Z", 1, 1, -1, 1, 1, 0},   {"-X", -1, 1, 1, 0, 0, 1},   {"-X", -1, 1, -1, 0, 0, 1},
        {"-X", -1, -1, -1, 0, 0, 1}, {"-X", -1, -1, 1, 0, 0, 1},  {"+X", 1, 1, 1, 1, 0, 0},
        {"+X", 1, 1, -1, 1, 1, 0},   {"+X", 1, -1, -1, 0, 1, 0},  {"+X", 1, -1, 1, 1, 1, 0},
    };
    // Box 0 has layout (5, 9): a cube from x -51 to -49, y 0 to 2, z -91 to -89.
    const Vertex centre = {-50, 1, -90, 0, 0, 0};
    std::set<std::pair<std::string, Key>> expected;
    for (const Corner& c : table) expected.insert({c.face, key({c.x, c.y, c.z, c.r, c.g, c.b})});
    std::set<std::pair<std::string, Key>> box0;
    int polygonsAtBox0 = 0;
    for (const Primitive& p : ofKind(all, GL_POLYGON_TOKEN)) {
        std::vector<Vertex> local;
        for (const Vertex& v : p.vertices)
            local.push_back({v.x - centre.x, v.y - centre.y, v.z - centre.z, v.r, v.g, v.b});
        const bool atBox0 = std::all_of(local.begin(), local.end(), [](const Vertex& v) {
            return std::fabs(v.x) < 1.5f && std::fabs(v.z) < 1.5f;
        });
        if (!atBox0) continue;
        ++polygonsAtBox0;
        // A face's polygons share the one coordinate that stands at +-1 on all their corners.
        std::string face;
        const char* axes = "XYZ";
        for (int axis = 0; axis < 3; ++axis) {
            const auto at = [&](const Vertex& v) { return (&v.x)[axis]; };
            const float first = at(local[0]);
            if (std::all_of(local.begin(), local.end(),
                            [&](const Vertex& v) { return std::fabs(at(v) - first) < 1e-3f; }))
                face = std::string(first > 0 ? "+" : "-") + axes[axis];
        }
        for (const Vertex& v : local) box0.insert({face, key(v)});
    }
    EXPECT_EQ(box0, expected);
    // Boxes 0 and 5 share a layout pair and coincide: the six faces come twice.
    EXPECT_EQ(polygonsAtBox0 % 2, 0);
    EXPECT_GE(polygonsAtBox0, 12);
}

TEST_F(Frame, WireFramesAreNestedAroundTheArenaCentreTheFirstBlue) {
    const std::vector<Primitive> all = feedback(drawScene);
    // Each wire frame edge runs along one axis; its length is the frame's edge.
    std::map<int, std::set<std::string>> colourByEdge;
    // freeglut draws each face as a loop, so an edge may come twice; count distinct segments.
    std::map<int, std::set<std::pair<Key, Key>>> segmentsByEdge;
    for (const Primitive& line : ofKind(all, GL_LINE_TOKEN)) {
        const Vertex& a = line.vertices[0];
        const Vertex& b = line.vertices[1];
        if (colourIs(a, 0, 0, 0)) continue;  // the grid
        const float length = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
        const int edge = static_cast<int>(std::lround(length));
        segmentsByEdge[edge].insert(std::minmax(key(a), key(b)));
        colourByEdge[edge].insert(colourIs(a, 0, 0, 1)   ? "blue"
                                  : colourIs(a, 1, 1, 0) ? "yellow"
                                                         : "other");
        // Centred on (-70, 0, -60): every corner is the centre plus or minus half the edge.
        EXPECT_NEAR(std::fabs(std::fabs(a.x + 70) - edge / 2.0f), 0, 1e-2f);
        EXPECT_NEAR(std::fabs(std::fabs(a.y) - edge / 2.0f), 0, 1e-2f);
        EXPECT_NEAR(std::fabs(std::fabs(a.z + 60) - edge / 2.0f), 0, 1e-2f);
    }
    for (int edge = 10; edge <= 100; edge += 10) {
        SCOPED_TRACE("edge " + std::to_string(edge));
        EXPECT_EQ(segmentsByEdge[edge].size(), 12u);
        EXPECT_EQ(colourByEdge[edge], std::set<std::string>{edge == 10 ? "blue" : "yellow"});
    }
    EXPECT_EQ(segmentsByEdge.size(), 10u);
}

TEST_F(Frame, BallMarkerIsABlueCubeOfEdgeTwoOnTheBallPosition) {
    for (const Vec3f at : {Vec3f{0, 0, 0}, Vec3f{-40, 1, -50}}) {
        SCOPED_TRACE("ball at " + std::to_string(at.x) + ", " + std::to_string(at.y));
        game.ballPosition = at;
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (const Primitive& p : ofKind(feedback(drawScene), GL_POLYGON_TOKEN))
            for (const Vertex& v : p.vertices) {
                // Only the marker is all blue: the box cubes' blue faces stand at the boxes.
                if (!colourIs(v, 0, 0, 1) || v.x < at.x - 1.5f || v.x > at.x + 1.5f) continue;
                const float xyz[3] = {v.x, v.y, v.z};
                for (int i = 0; i < 3; ++i) {
                    low[i] = std::min(low[i], xyz[i]);
                    high[i] = std::max(high[i], xyz[i]);
                }
            }
        EXPECT_NEAR(low[0], at.x - 1, 1e-2f);
        EXPECT_NEAR(high[0], at.x + 1, 1e-2f);
        EXPECT_NEAR(low[1], at.y - 1, 1e-2f);
        EXPECT_NEAR(high[1], at.y + 1, 1e-2f);
        EXPECT_NEAR(low[2], at.z - 1, 1e-2f);
        EXPECT_NEAR(high[2], at.z + 1, 1e-2f);
    }
}

TEST_F(Frame, LeavesModelviewOneDeepSmoothAndYellow) {
    glMatrixMode(GL_PROJECTION);
    drawScene();
    GLint mode = 0, depth = 0, shade = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(shade, GL_SMOOTH);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}
