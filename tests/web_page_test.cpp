// web_page_test.cpp -- the web game's page in Chromium and in Firefox: its lines, its pictures
// and its input, driven with the browsers' own input and read back from the canvas as the
// player sees it
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "web_game.h"

using namespace xsession;
using namespace e2e;

namespace {

// The top of the canvas rows where a level view is held to the ground the level lays out.
constexpr int kGroundTop = 450;
// Steps of walking forward that take the view past the resting ball marker.
constexpr int kWalkSteps = 20;
// Metres a step of w or s walks, at yaw and pitch 0.
constexpr float kWalkStep = 1.0f;
// Pixels: how far the ball marker's picture may stand from the projection of its corners.
constexpr int kMarkerSlack = 2;

// Share of the wire frames' upright edges in view that show in the picture where the platform's
// level puts the arena centre: each frame k is a cube of edge 10 (k + 1) about it, and its
// edges 3 m up stand against the black sky, above the boxes.
double frameEdgesShown(const Image& image, const GamePlatform& platform) {
    constexpr float kEdgeHeight = 3.0f, kEdgeStep = 10.0f;
    const GroundPoint centre = arenaCentre(platform);
    int inView = 0, shown = 0;
    for (int k = 1; k < kBoxCount; ++k)
        for (const int sx : {-1, 1})
            for (const int sz : {-1, 1}) {
                const float half = kEdgeStep * (k + 1) / 2;
                const Pixel p = project({static_cast<float>(centre.x) + sx * half, kEdgeHeight,
                                         static_cast<float>(centre.z) + sz * half},
                                        0, 0);
                // Behind the eye, or outside the picture.
                if (centre.z + sz * half > kEye.z || p.x < 2 || p.y < 0 || p.x > image.width - 3 ||
                    p.y >= image.height)
                    continue;
                ++inView;
                bool lit = false;
                for (int dx = -1; dx <= 1; ++dx)
                    lit = lit || !isBlack(pixelAt(image, p.x + dx, p.y));
                shown += lit;
            }
    return inView ? static_cast<double>(shown) / inView : 0;
}

// The first and last columns of the row where the ball marker's blue shows, or -1, -1.
std::pair<int, int> blueColumns(const Image& image, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x)
        if (isBlue(pixelAt(image, x, y))) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

}  // namespace

// ---- A clean start: the browser's console holds the game's lines and nothing else.

TEST_P(WebGameComposited, StartsWithNothingOnTheConsoleButTheSeventeenLines) {
    ASSERT_TRUE(gameStarts()) << startFailure();
    // The first frames, whose draws would raise any warning of the runtime's or the browser's.
    command("frames 30");
    std::string logged;
    std::istringstream lines(kConsole);
    for (std::string line; std::getline(lines, line);) logged += "log " + line + "\n";
    EXPECT_EQ(consoleLog(nullptr), logged);
}

// ---- The page: its lines, its title and canvas, and how it ends.

TEST_P(WebGame, ShowsTheSeventeenLinesInThePanelAndTheConsoleUnderTheCentredCanvas) {
    ASSERT_TRUE(gameStarts()) << startFailure();
    EXPECT_EQ(consoleLog(), kConsole);
    EXPECT_EQ(eval("document.title"), "Holvane");
    int width = 0, height = 0, shownWidth = 0, shownHeight = 0;
    double left = 0, pageWidth = 0;
    std::sscanf(eval("(c => [c.width, c.height, c.getBoundingClientRect().width, "
                     "c.getBoundingClientRect().height, c.getBoundingClientRect().left, "
                     "document.documentElement.clientWidth].join(' '))"
                     "(document.getElementById('canvas'))")
                    .c_str(),
                "%d %d %d %d %lf %lf", &width, &height, &shownWidth, &shownHeight, &left,
                &pageWidth);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(shownWidth, 800);
    EXPECT_EQ(shownHeight, 600);
    EXPECT_NEAR(left + 400, pageWidth / 2, 1.0) << "the canvas is not centred";
    // The panel stands under the canvas.
    EXPECT_EQ(eval("document.getElementById('canvas').compareDocumentPosition("
                   "document.getElementById('console')) & Node.DOCUMENT_POSITION_FOLLOWING"),
              "4");
    command("focus #canvas");
    key("Escape");
    ASSERT_TRUE(ended("0")) << "status " << status();
    EXPECT_NE(text("#message").find("ended"), std::string::npos) << text("#message");
    EXPECT_EQ(eval("document.getElementById('restart').hidden"), "false");
}

// ---- The picture, probed at pixels computed from the camera and the projection, over the
// level that Emscripten's C library lays out.

TEST_P(WebGame, PictureShowsSkyGroundAndTheRestingBallAndTurnsWithTheKeys) {
    const Pixel ball = project(kBallAtRest, 0, 0);
    const Image level = ballAt(ball, kRestSeconds);
    ASSERT_EQ(level.width, 800);
    ASSERT_TRUE(blueAround(level, ball)) << "ball expected at " << ball.x << ", " << ball.y;
    EXPECT_GT(share(level, 0, 150, isBlack), 0.9);
    EXPECT_GT(groundAgrees(level, kGroundTop, 600, platform()), 0.9);
    EXPECT_GT(frameEdgesShown(level, platform()), 0.8);
    const Image& reference = NativeReference::picture();
    ASSERT_EQ(reference.width, 800) << "the native game drew no level at rest";
    const Apart parted = apart(settled([&] { return canvasShot(browser); }), reference);
    EXPECT_LE(parted.count, kPixelsApart) << parted;
    command("focus #canvas");
    key("Space");
    key(",", 30);
    const Pixel ballTurned = project(kBallAtRest, -30, 0);
    const Image turned = ballAt(ballTurned, kShowSeconds);
    EXPECT_TRUE(blueAround(turned, ballTurned))
        << "ball expected at " << ballTurned.x << ", " << ballTurned.y;
    EXPECT_FALSE(blueAround(turned, ball));
    key("v", 30);
    const Pixel ballLow = project(kBallAtRest, -30, 30);
    EXPECT_TRUE(blueAround(ballAt(ballLow, kShowSeconds), ballLow))
        << "ball expected at " << ballLow.x << ", " << ballLow.y;
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
}

// Paused before its first step, the ball hangs where it was; walking forward moves the view
// past it.
TEST_P(WebGame, PauseStopsTheBallAndWalkingMovesTheView) {
    Image paused;
    EXPECT_TRUE(pauseHoldsTheBall([&] { spaceOnTheCanvas(); }, &paused)) << "the ball fell to rest";
    sleepSeconds(kQuietSeconds);
    EXPECT_EQ(canvasShot(browser).rgb, paused.rgb) << "the picture changed while paused";
    key("Space");
    hurry(kFallFrames);
    ballAtRest();
    const Pixel ball = project(kBallAtRest, 0, 0);
    // A walk key sets the direction of the next step alone: each gets a frame of its own.
    for (int i = 0; i < kWalkSteps; ++i) {
        key("w");
        command("frames 2");
    }
    EXPECT_TRUE(waitUntil([&] { return !blueAround(canvasShot(browser), ball); }, kShowSeconds,
                          kCanvasShotSeconds))
        << "the ball marker stayed where it was after a walk";
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
}

// Run before the page's own script: the browser's graphics slow to start, so that the game's
// lines stand on the panel for seconds before it has its window and its keyboard callback.
constexpr const char* kSlowGraphics =
    "(() => { const Real = window.Worker; window.Worker = function(url) { "
    "const worker = new Real(url), listen = worker.addEventListener.bind(worker); "
    "worker.addEventListener = (type, then) => "
    "listen(type, event => setTimeout(() => then(event), 2000)); return worker; }; })()";

// A key typed once the lines show, while the game is still making its window, reaches the game
// as a desktop's window system hands it on: here the pause, which holds the ball.
TEST_P(WebGame, AKeyTypedWhileTheGameStartsReachesIt) {
    command(std::string("reload ") + kSlowGraphics);
    Image paused;
    EXPECT_TRUE(pauseHoldsTheBall([&] { spaceOnTheCanvas(); }, &paused))
        << "the pause typed during the start was lost";
    quit();
}

// Run before the page's own script: once the game prints its first line, the page queues a task,
// which tells whether the game had made its WebGL context by the time it ran (turnBeforeContext).
// Without OffscreenCanvas the graphics' warm-up is over at once, so the game's wait for it gives
// the page no turn of its own.
constexpr const char* kTurnBeforeContext =
    "(() => { delete window.OffscreenCanvas; let made = false; "
    "const context = HTMLCanvasElement.prototype.getContext; "
    "HTMLCanvasElement.prototype.getContext = function (...given) { "
    "made = made || this.id === 'canvas'; return context.apply(this, given); }; "
    "const log = console.log; console.log = (...words) => { "
    "if (window.turnBeforeContext === undefined) { window.turnBeforeContext = 'waiting'; "
    "setTimeout(() => { window.turnBeforeContext = String(!made); }); } "
    "return log.apply(console, words); }; })()";

// The start runs in steps, the page getting its turn between them: a task the page queues at the
// game's first line runs before the game makes its WebGL context. Made in one task, a phone's
// page took some 400 ms without a turn, its input and its paint waiting behind it.
TEST_P(WebGame, TheStartGivesThePageATurnBeforeTheGameMakesItsContext) {
    command(std::string("reload ") + kTurnBeforeContext);
    const auto told = [&] { return eval("String(window.turnBeforeContext)"); };
    ASSERT_TRUE(waitUntil([&] { return told() == "true" || told() == "false"; }, kLoadSeconds,
                          kShotSeconds))
        << "the game printed no line";
    EXPECT_EQ(told(), "true") << "the game made its context before the page had a turn";
    ballAtRest();
    quit();
}

// Two walk keys typed while the game makes its window, w then s, reach it in that order: the
// second one sets the walk of its first step, one step back, as the same keys do once it runs
// (given the other way round, the step walks forward). The keys once it runs come first: a
// script given to a reload runs in every later load of the case's page.
TEST_P(WebGame, KeysTypedWhileTheGameStartsReachItInTheirOrder) {
    // The eye one step back is the scene one step further off. The marker, a cube of edge 2
    // about the ball, shows its near left edge where that edge's projection puts it.
    const Pixel back = seen({kBallAtRest.x, kBallAtRest.y, kBallAtRest.z - kWalkStep}, 0, 0);
    const Pixel edge =
        seen({kBallAtRest.x - 1, kBallAtRest.y, kBallAtRest.z + 1 - kWalkStep}, 0, 0);
    const auto walkedBack = [&](bool early) {
        EXPECT_TRUE(gameStarts()) << startFailure();
        const auto asked = [&] { return eval("framesAsked()") != "0"; };
        EXPECT_TRUE(early || waitUntil(asked, kLoadSeconds, kShotSeconds))
            << "the game's loop never asked for a frame";
        command("focus #canvas");
        command("code 119");
        command("code 115");
        EXPECT_TRUE(!early || !asked()) << "the keys came once the game ran";
        EXPECT_EQ(eval("releaseFrames()"), "released");
        hurry(kFallFrames);
        ballAt(back, kRestSeconds);
        return settled([&] { return canvasShot(browser); });
    };
    command(std::string("reload ") + kHeldFrames);
    const Image running = walkedBack(false);
    ASSERT_NEAR(blueColumns(running, edge.y).first, edge.x, kMarkerSlack)
        << "w and s once the game runs walked not one step back";
    command(std::string("reload ") + kSlowGraphics);
    const Image early = walkedBack(true);
    EXPECT_NEAR(blueColumns(early, edge.y).first, edge.x, kMarkerSlack)
        << "w and s during the start walked not one step back";
    EXPECT_TRUE(early.rgb == running.rgb) << "the keys typed during the start walked otherwise";
    quit();
}

// ---- One step a frame: the ball paused after so many frames is where so many steps put it.

// Frames drawn from the first before the pause: the fall has brought the ball to 12 m by then,
// in the picture, and it falls some 8 px a step there.
constexpr int kCountedFrames = 165;

// Run before the page's own script: Space on the canvas once the frame of that count has gone
// out, before the next step. Each frame's vertices go to the GPU in one upload, which counts it.
// The last frame's lines as WebGL drew them are kept too: frameLines() gives each draw of lines
// as its vertices' clip-space x, y and w, each draw ended by ";".
std::string pauseAfterFrames(int frames) {
    return "(() => { let frames = 0, vertices = new Float32Array(0), runs = []; "
           "const gl = WebGLRenderingContext.prototype, upload = gl.bufferData, "
           "draw = gl.drawArrays; "
           "gl.bufferData = function (...given) { "
           "if (++frames === " +
           std::to_string(frames) +
           ") queueMicrotask(() => document.getElementById('canvas').dispatchEvent("
           "new KeyboardEvent('keydown', {key: ' ', bubbles: true, cancelable: true}))); "
           "vertices = new Float32Array(given[1].slice().buffer); runs = []; "
           "return upload.apply(this, given); }; "
           "gl.drawArrays = function (mode, first, count) { runs.push([mode, first, count]); "
           "return draw.call(this, mode, first, count); }; "
           "window.frameLines = () => runs.filter(([mode]) => mode === gl.LINES).map("
           "([, first, count]) => Array.from({length: count}, (_, i) => [0, 1, 3].map(c => "
           "vertices[(first + i) * 8 + c]).join(' ')).join(' ')).join(';'); })()";
}

// A point in clip space, as the level view at yaw 0 puts it in the 800 x 600 window: x and y
// before the perspective divide, and w, the depth in front of the eye.
struct Clip {
    double x, y, w;
};
Clip clipOf(Vec3f point) {
    const double f = 1 / std::tan(30 * kPi / 180), aspect = 800.0 / 600;
    return {f / aspect * (point.x - kEye.x), f * (point.y - kEye.y), kEye.z - point.z};
}

// Clip-space units: how far a drawn corner may stand from its closed form, the player's rest a
// few millimetres from its start values and single precision allowed for.
constexpr double kClipSlack = 0.05;

bool nearClip(const Clip& a, const Clip& b) {
    return std::abs(a.x - b.x) <= kClipSlack && std::abs(a.y - b.y) <= kClipSlack &&
           std::abs(a.w - b.w) <= kClipSlack;
}

// The wire frames as the page drew them, by the closed form of GLUT's wire cube: each frame k, a
// cube of edge 10 (k + 1) about the arena centre, is one draw of lines with its twelve edges, the
// grid's lines the draw before them. Each frame's edge that no drawn line is, as words.
std::vector<std::string> framesEdgesMissing(const std::string& drawn,
                                            const GamePlatform& platform) {
    constexpr float kEdgeStep = 10.0f;
    const GroundPoint centre = arenaCentre(platform);
    std::vector<std::vector<Clip>> draws;
    std::istringstream lines(drawn);
    for (std::string line; std::getline(lines, line, ';');) {
        std::istringstream numbers(line);
        draws.emplace_back();
        for (Clip c{}; numbers >> c.x >> c.y >> c.w;) draws.back().push_back(c);
    }
    std::vector<std::string> missing;
    if (draws.size() != 1 + kBoxCount) return {std::to_string(draws.size()) + " draws of lines"};
    for (int k = 0; k < kBoxCount; ++k) {
        const std::vector<Clip>& ends = draws[1 + k];
        const float half = kEdgeStep * (k + 1) / 2;
        const auto corner = [&](int c) {
            return clipOf({static_cast<float>(centre.x) + (c & 1 ? half : -half),
                           c & 2 ? half : -half,
                           static_cast<float>(centre.z) + (c & 4 ? half : -half)});
        };
        if (ends.size() != 24)
            missing.push_back("frame " + std::to_string(k) + " has " + std::to_string(ends.size()) +
                              " line ends");
        // Corners by their bits, x 1, y 2, z 4: an edge joins two that differ in one bit.
        for (int a = 0; a < 8; ++a)
            for (const int bit : {1, 2, 4}) {
                const int b = a | bit;
                if (b == a) continue;
                bool found = false;
                for (size_t i = 0; i + 1 < ends.size() && !found; i += 2)
                    found = (nearClip(ends[i], corner(a)) && nearClip(ends[i + 1], corner(b))) ||
                            (nearClip(ends[i], corner(b)) && nearClip(ends[i + 1], corner(a)));
                if (!found)
                    missing.push_back("frame " + std::to_string(k) + ": the edge from corner " +
                                      std::to_string(a) + " to " + std::to_string(b));
            }
    }
    return missing;
}

// The first and last rows of the column where the ball marker's blue shows, or -1, -1.
std::pair<int, int> blueRows(const Image& image, int x) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height; ++y)
        if (isBlue(pixelAt(image, x, y))) {
            if (first < 0) first = y;
            last = y;
        }
    return {first, last};
}

// The marker, a cube of edge 2 above the eye, shows from its front face's top edge down to its
// bottom face's far edge. The paused frame draws every wire frame whole: its bottom edges lie
// under the ground and its top ones above the view, so no picture of the level shows them all.
TEST_P(WebGame, EachFrameStepsOnceAndThePauseHoldsTheBallWhereTheFramesPutIt) {
    command("reload " + pauseAfterFrames(kCountedFrames));
    const Vec3f ball = ballAfter(kCountedFrames);
    const Pixel centre = project(ball, 0, 0);
    const int top = project({ball.x, ball.y + 1, ball.z + 1}, 0, 0).y;
    const int bottom = project({ball.x, ball.y - 1, ball.z - 1}, 0, 0).y;
    ASSERT_TRUE(blueAround(ballAt(centre, kLoadSeconds), centre)) << "the ball never paused there";
    // A shot can show a frame that the page composited before the pause.
    const Image paused = settled([&] { return canvasShot(browser); });
    const auto [first, last] = blueRows(paused, centre.x);
    EXPECT_NEAR(first, top, kMarkerSlack) << "not where " << kCountedFrames << " steps put it";
    EXPECT_NEAR(last, bottom, kMarkerSlack) << "not where " << kCountedFrames << " steps put it";
    sleepSeconds(kQuietSeconds);
    EXPECT_EQ(canvasShot(browser).rgb, paused.rgb) << "the pause did not hold";
    const std::vector<std::string> missing = framesEdgesMissing(eval("frameLines()"), platform());
    std::string lacking;
    for (const std::string& edge : missing) lacking += "\n  " + edge;
    EXPECT_TRUE(missing.empty()) << "the wire frames as drawn lack:" << lacking;
    quit();
}

// Keys typed while another element of the page has the focus are not the game's: only the
// second thirty turn the view.
TEST_P(WebGame, KeysReachTheGameOnlyWhileTheCanvasHasTheFocus) {
    ballAtRest();
    command("focus #fullscreen");
    key(",", 30);
    command("focus #canvas");
    key(",", 30);
    const Pixel turned = project(kBallAtRest, -30, 0);
    EXPECT_TRUE(blueAround(ballAt(turned, kShowSeconds), turned))
        << "ball expected at " << turned.x << ", " << turned.y;
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
}

// ---- Mouse look: the first move only remembers; each later one turns by its travel.

TEST_P(WebGame, PointerMovesOverTheCanvasTurnTheView) {
    ballAtRest();
    move(kCentreX, kCentreY);
    move(kCentreX - 30, kCentreY);
    const Pixel turned = project(kBallAtRest, -30, 0);
    EXPECT_TRUE(blueAround(ballAt(turned, kShowSeconds), turned))
        << "ball expected at " << turned.x << ", " << turned.y;
    quit();
}

// A drag neither turns the view nor moves mouse look's memory: the next plain move turns by
// its travel from where the pointer was before the drag.
TEST_P(WebGame, ADragDoesNotLook) {
    ballAtRest();
    move(kCentreX, kCentreY);
    command("button 0 down");
    move(kCentreX - 200, kCentreY + 100);
    command("button 0 up");
    const Pixel level = project(kBallAtRest, 0, 0);
    sleepSeconds(kQuietSeconds);
    EXPECT_TRUE(blueAround(canvasShot(browser), level)) << "the drag turned the view";
    move(kCentreX - 10, kCentreY);
    const Pixel expected = project(kBallAtRest, -10, 0);
    EXPECT_TRUE(blueAround(ballAt(expected, kShowSeconds), expected))
        << "ball expected at " << expected.x << ", " << expected.y;
    quit();
}

// A click locks the pointer: its first move only remembers, later ones turn by their movement.
// The first Escape is the browser's, which lets the pointer go; the second quits.
TEST_P(WebGame, ALockedPointerTurnsTheViewAndTwoEscapesQuit) {
    if (platform().noPointerLock) GTEST_SKIP() << platform().noPointerLock;
    ballAtRest();
    move(kCentreX, kCentreY);
    ASSERT_NO_FATAL_FAILURE(lock());
    const auto [fromX, fromY] = firstLockedMove(kCentreX + 5, kCentreY);
    move(fromX - 30, fromY);
    const Pixel turned = project(kBallAtRest, -30, 0);
    EXPECT_TRUE(blueAround(ballAt(turned, kShowSeconds), turned))
        << "ball expected at " << turned.x << ", " << turned.y;
    key("Escape");
    ASSERT_TRUE(waitUntil([&] { return lockHolder() == "undefined"; }, kShowSeconds, kShotSeconds))
        << "Escape left the pointer locked";
    sleepSeconds(kQuietSeconds);
    EXPECT_EQ(status(), "") << "the Escape that let the pointer go quit the game";
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
}

// ---- Fullscreen: the reshape gives the screen's size and aspect, and leaving gives back
// 800 x 600.

TEST_P(WebGame, FullscreenDrawsOverTheScreenAndLeavingItGivesTheCanvasBack) {
    ballAtRest();
    const Layout page = fullscreenFollowed();
    // The screen as fullscreen has it: the driver's, or the window's with its toolbar's place.
    PageSize screen = {kScreenWidth, kScreenHeight};
    if (platform().fullscreenFillsTheWindow)
        screen = {static_cast<int>(page.width), static_cast<int>(page.height)};
    const Pixel wide = project(kBallAtRest, 0, 0, screen.width, screen.height);
    const Image full = ballAt(wide, kShowSeconds);
    ASSERT_EQ(full.width, screen.width);
    ASSERT_EQ(full.height, screen.height);
    EXPECT_TRUE(blueAround(full, wide)) << "ball expected at " << wide.x << ", " << wide.y;
    EXPECT_GT(groundAgrees(full, screen.height * 3 / 4, screen.height, platform()), 0.9);
    eval("document.exitFullscreen().then(() => 'left')");
    ballAtRest();
    EXPECT_EQ(eval("(c => [c.width, c.height].join(' '))(document.getElementById('canvas'))"),
              "800 600");
    quit();
}

// A screen that changes its shape under the fullscreen game (a phone turned, the game moved to
// a wider monitor) resizes the game's window, as a desktop's window system does: the scene is
// drawn whole at the new shape, not the old one stretched over it.
TEST_P(WebGame, FullscreenFollowsAScreenThatChangesItsShape) {
    if (const char* why = platform().noScreenChangeWhileFullscreen) GTEST_SKIP() << why;
    ballAtRest();
    fullscreenFollowed();
    const PageSize wider = {kScreenWidth, kScreenWidth * 9 / 16};
    viewport(wider);
    const Layout page = layoutFollowed();
    ASSERT_EQ(page.shownWidth, wider.width) << "fullscreen did not follow the screen";
    ASSERT_EQ(page.shownHeight, wider.height) << "fullscreen did not follow the screen";
    const Pixel ball = project(kBallAtRest, 0, 0, wider.width, wider.height);
    const Image shot = ballAt(ball, kShowSeconds);
    EXPECT_TRUE(blueAround(shot, ball)) << "ball expected at " << ball.x << ", " << ball.y;
    EXPECT_GT(groundAgrees(shot, wider.height * 3 / 4, wider.height, platform()), 0.9);
    viewport({kScreenWidth, kScreenHeight});
    eval("document.exitFullscreen().then(() => 'left')");
    quit();
}

// ---- Holding up: every key code (Escape last), pointer movements huge and tiny, hundreds of
// events in one frame, drags, pause toggled. Then the view still shows the scene: a NaN in the
// angles or the eye would leave nothing drawn.

TEST_P(WebGame, SurvivesHostileInput) {
    ballAtRest();
    command("focus #canvas");
    std::string codes = "code";
    for (int code = 0; code <= platform().lastCharCode; ++code)
        if (code != kEscape) codes += " " + std::to_string(code);
    command(codes);
    for (const auto& jump : {std::pair{0, 0}, {799, 599}, {400, 300}, {400, 300}, {401, 300}})
        move(jump.first, jump.second);
    for (int button = 0; button < 3; ++button) {
        command("button " + std::to_string(button) + " down");
        move(100 * button, 50 * button);
        command("button " + std::to_string(button) + " up");
    }
    // Movements no mouse makes, hundreds in one frame, locked and not.
    const std::string flood =
        "(c => { for (let i = 0; i < 500; ++i) c.dispatchEvent(new MouseEvent('mousemove', "
        "{bubbles: true, clientX: (i * 7919) % 4000 - 2000, clientY: (i * 104729) % 3000 - 1500, "
        "movementX: i % 2 ? 1e9 : -1e9, movementY: i % 3 ? 3e8 : -7e8})); return 'flooded'; })"
        "(document.getElementById('canvas'))";
    EXPECT_EQ(eval(flood), "flooded");
    if (!platform().noPointerLock) {
        ASSERT_NO_FATAL_FAILURE(lock());
        EXPECT_EQ(eval(flood), "flooded");
        key("Space");
        key("Escape");
        ASSERT_TRUE(
            waitUntil([&] { return lockHolder() == "undefined"; }, kShowSeconds, kShotSeconds));
    } else {
        key("Space");
    }
    EXPECT_EQ(eval(flood), "flooded");
    key("Space");
    command("focus #canvas");
    ASSERT_EQ(status(), "") << "the game ended on hostile input";
    EXPECT_TRUE(someViewDrawn()) << "no view of a whole turn shows anything";
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
    EXPECT_EQ(text("#console"), kConsole);
}

// ---- A lost context: the browser takes the game's graphics away, and may give them back.

// The page's WebGL context lost or given back through WEBGL_lose_context, as a GPU reset does.
constexpr const char* kLoseContext =
    "(c => { window.contextLoss = c.getContext('webgl').getExtension('WEBGL_lose_context'); "
    "contextLoss.loseContext(); return 'lost'; })(document.getElementById('canvas'))";
constexpr const char* kRestoreContext = "contextLoss.restoreContext(), 'restored'";

// Paused, the picture is lost with the context, the page says it will come back, and it does,
// the same; the game still turns with a key. Lost for good, Escape still ends the game.
TEST_P(WebGame, ALostContextComesBackWithThePictureAsItWas) {
    ballAtRest();
    command("focus #canvas");
    key("Space");
    const Image before = settled([&] { return canvasShot(browser); });
    EXPECT_EQ(eval(kLoseContext), "lost");
    const auto said = [&] { return eval("document.getElementById('picture').hidden") == "false"; };
    ASSERT_TRUE(waitUntil(said, kShowSeconds, kShotSeconds)) << "the page said nothing";
    EXPECT_NE(text("#picture").find("will come back"), std::string::npos) << text("#picture");
    EXPECT_EQ(eval(kRestoreContext), "restored");
    EXPECT_TRUE(waitUntil([&] { return !said(); }, kShowSeconds, kShotSeconds))
        << "the message stayed after the picture came back";
    EXPECT_TRUE(waitUntil([&] { return canvasShot(browser).rgb == before.rgb; }, kShowSeconds,
                          kCanvasShotSeconds))
        << "the restored picture differs from the one before";
    key(",", 30);
    const Pixel turned = project(kBallAtRest, -30, 0);
    EXPECT_TRUE(blueAround(ballAt(turned, kShowSeconds), turned))
        << "ball expected at " << turned.x << ", " << turned.y;

    EXPECT_EQ(eval(kLoseContext), "lost");
    ASSERT_TRUE(waitUntil(said, kShowSeconds, kShotSeconds)) << "the page said nothing";
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
    EXPECT_TRUE(said()) << "the message went with no picture back";
}

// ---- Every screen: the canvas whole at 4:3, no sideways scrolling.

TEST_P(WebGame, FitsEveryScreenWithAMouseAndShowsNoTouchControls) {
    for (const PageSize& screen : kPageSizes) {
        viewport(screen);
        expectFits(layoutFollowed(), screen);
        EXPECT_EQ(eval("document.getElementById('touch').getClientRects().length"), "0")
            << "touch controls shown with a mouse at " << screen.width << " x " << screen.height;
    }
    viewport({kScreenWidth, kScreenHeight});
    const Layout desktop = layoutFollowed();
    EXPECT_EQ(desktop.shownWidth, 800);
    EXPECT_EQ(desktop.shownHeight, 600);
    EXPECT_NE(text("#capture").find("capture the mouse"), std::string::npos);
}

// ---- A browser with no fullscreen for an element (an iPhone's Safari): no Fullscreen button,
// and the game plays as it does elsewhere.

TEST_P(WebGame, ShowsNoFullscreenButtonWhereTheBrowserHasNoFullscreen) {
    EXPECT_EQ(eval("String(document.getElementById('fullscreen').getClientRects().length > 0)"),
              "true");
    command("reload delete Element.prototype.requestFullscreen");
    ballAtRest();
    EXPECT_EQ(eval("String(document.getElementById('fullscreen').getClientRects().length > 0)"),
              "false")
        << "a Fullscreen button with no fullscreen to give";
    command("focus #canvas");
    key(",", 30);
    const Pixel turned = project(kBallAtRest, -30, 0);
    EXPECT_TRUE(blueAround(ballAt(turned, kShowSeconds), turned))
        << "ball expected at " << turned.x << ", " << turned.y;
    quit();
}

// ---- Without WebGL, the web's form of no display: a clear message and status 1.

TEST_P(WebGameWithoutWebGL, SaysSoAfterTheLinesAndEndsWithOne) {
    ASSERT_TRUE(ended("1")) << "status " << status();
    EXPECT_EQ(text("#console"), kConsole);
    EXPECT_NE(text("#message").find("no WebGL"), std::string::npos) << text("#message");
    EXPECT_NE(consoleLog("error").find(platform().noDisplayMessage), std::string::npos)
        << consoleLog("error");
}

// A run whose cases were all skipped (an engine that cannot start here) reports 77: CTest's
// skip, never a pass. A case that one engine alone cannot run is skipped in its output only.
