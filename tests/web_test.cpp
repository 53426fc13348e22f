// web_test.cpp -- the web game's page in Chromium and in Firefox, driven with the browsers' own
// input and read back from the canvas as the player sees it
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "running_game.h"
#include "xsession.h"

using namespace xsession;
using namespace e2e;

// Seconds: the page's lines and first frames; the ball's fall to rest (about 200 frames); how
// long a key's or a move's effect may take to show; a quiet spell that must change nothing.
constexpr double kLoadSeconds = 60.0;
constexpr double kRestSeconds = 120.0;
constexpr double kShowSeconds = 10.0;
constexpr double kQuietSeconds = 1.0;
// Between two shots of the canvas, seconds: each is a PNG made by the browser and read here,
// which at the desktop's pace would cost a small machine more than the game does.
constexpr double kCanvasShotSeconds = 0.25;
// The canvas's centre, in its pixels.
constexpr int kCentreX = 400, kCentreY = 300;
// Pixels: the window the driver gives the browser, which fullscreen fills.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
// Character code of Escape.
constexpr int kEscape = 27;
// The top of the canvas rows where a level view is held to the ground the level lays out.
constexpr int kGroundTop = 450;
// Animation frames, one step each: well past the 190 steps of 1/60 s that the ball's fall from
// 50 m to rest takes. Tries at pausing the ball in its fall, each on a page opened anew.
constexpr int kFallFrames = 300;
constexpr int kPauseTries = 3;
// Steps of walking forward that take the view past the resting ball marker.
constexpr int kWalkSteps = 20;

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

class WebGame : public testing::TestWithParam<Engine> {
   protected:
    virtual BrowserOptions options() const {
        return {};
    }
    void SetUp() override {
        open();
        if (!browser.failure.empty())
            GTEST_SKIP() << engineName(GetParam()) << " cannot start here: " << browser.failure;
    }
    // The game's page, in a browsing context of its own.
    void open() {
        const char* page = std::getenv("HOLVANE_WEB_GAME");
        ASSERT_TRUE(page && *page) << "HOLVANE_WEB_GAME names no page folder";
        openPage(browser, GetParam(), page, options());
    }
    // The browser serves the next case too, each in a browsing context of its own, unless this
    // one failed: what it left behind is not to be trusted.
    void TearDown() override {
        if (HasFailure()) stopBrowser(browser);
    }

    const GamePlatform& platform() const {
        return webPlatform(GetParam());
    }
    std::string eval(const std::string& expression) {
        return browserCommand(browser, "eval " + expression);
    }
    void command(const std::string& line) {
        browserCommand(browser, line);
    }
    // The exit status the page was told, "" while the game runs.
    std::string status() {
        return eval("document.body.dataset.status || ''");
    }
    bool ended(const char* expected) {
        return waitUntil([&] { return status() == expected; }, kShowSeconds, kShotSeconds);
    }
    std::string text(const char* selector) {
        const std::string path = tempPath("text");
        command(std::string("text ") + selector + " " + path);
        std::string shown = readFile(path);
        unlink(path.c_str());
        return shown;
    }
    // The browser's console: its log messages, each a line, as the game printed them.
    std::string consoleLog(const char* type = "log") {
        const std::string path = tempPath("console");
        command("console " + path);
        std::istringstream messages(readFile(path));
        unlink(path.c_str());
        std::string logged, line;
        const std::string prefix = std::string(type) + " ";
        while (std::getline(messages, line))
            if (line.rfind(prefix, 0) == 0) logged += line.substr(prefix.size()) + "\n";
        return logged;
    }
    // Shots of the canvas until the ball marker shows at the pixel; the last one taken.
    Image ballAt(Pixel p, double seconds) {
        Image image;
        waitUntil(
            [&] {
                image = canvasShot(browser);
                return image.width > p.x && image.height > p.y && blueAround(image, p);
            },
            seconds, kCanvasShotSeconds);
        return image;
    }
    // The game running with the ball at rest, level, yaw 0.
    void ballAtRest() {
        const Pixel ball = project(kBallAtRest, 0, 0);
        ASSERT_TRUE(blueAround(ballAt(ball, kRestSeconds), ball))
            << "no resting ball at " << ball.x << ", " << ball.y;
    }
    // The key pressed and released, so many times over, as fast as the browser takes them.
    void key(const std::string& name, int times = 1) {
        command("key " + name + " " + std::to_string(times));
    }
    void move(int x, int y) {
        command("move " + std::to_string(x) + " " + std::to_string(y));
    }
    // A click on the canvas, and the pointer lock it brings.
    void lock() {
        command("click #canvas");
        ASSERT_TRUE(waitUntil([&] { return lockHolder() == "canvas"; }, kShowSeconds, kShotSeconds))
            << "the click locked no pointer";
    }
    std::string lockHolder() {
        return eval("String(document.pointerLockElement?.id)");
    }

   public:
    // One browser for the cases of one process: CTest runs each engine's in one.
    static BrowserRun browser;
};
BrowserRun WebGame::browser;

// The browser ends with the cases, however they went.
class BrowserEnds : public testing::Environment {
    void TearDown() override {
        stopBrowser(WebGame::browser);
    }
};

std::string engineCase(const testing::TestParamInfo<Engine>& info) {
    return engineName(info.param);
}
#define HOLVANE_ENGINES(fixture)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Engines, fixture, testing::Values(Engine::Chromium, Engine::Firefox), \
                             engineCase)

HOLVANE_ENGINES(WebGame);

// ---- The page: its lines, its title and canvas, and how it ends.

TEST_P(WebGame, ShowsTheSeventeenLinesInThePanelAndTheConsoleUnderTheCentredCanvas) {
    ASSERT_TRUE(waitUntil([&] { return text("#console") == kConsole; }, kLoadSeconds, kShotSeconds))
        << "the panel shows:\n"
        << text("#console");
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

// Paused at once, the ball hangs where it was; walking forward moves the view past it. On a
// loaded machine the key can come after the fall, and a ball then at rest says nothing of the
// pause: the page is opened again for another try, and the ball must hang in one of them.
TEST_P(WebGame, PauseStopsTheBallAndWalkingMovesTheView) {
    Image paused;
    bool inTheAir = false;
    for (int tries = 0; tries < kPauseTries && !inTheAir; ++tries) {
        if (tries > 0) open();
        ASSERT_TRUE(waitUntil(
            [&] {
                paused = canvasShot(browser);
                return groundAgrees(paused, kGroundTop, paused.height, platform()) > 0.9;
            },
            kLoadSeconds, kCanvasShotSeconds))
            << "the game never drew the level";
        command("focus #canvas");
        key("Space");
        // A ball the pause did not stop is at rest by then.
        command("frames " + std::to_string(kFallFrames));
        paused = canvasShot(browser);
        inTheAir = !blueAround(paused, project(kBallAtRest, 0, 0));
    }
    EXPECT_TRUE(inTheAir) << "the ball fell to rest in each of " << kPauseTries << " tries";
    sleepSeconds(kQuietSeconds);
    EXPECT_EQ(canvasShot(browser).rgb, paused.rgb) << "the picture changed while paused";
    key("Space");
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
    command("focus #canvas");
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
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
    command("focus #canvas");
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
}

// A click locks the pointer: its first move only remembers, later ones turn by their movement.
// The first Escape is the browser's, which lets the pointer go; the second quits.
TEST_P(WebGame, ALockedPointerTurnsTheViewAndTwoEscapesQuit) {
    ballAtRest();
    move(kCentreX, kCentreY);
    ASSERT_NO_FATAL_FAILURE(lock());
    // Firefox sends a move of its own as the click's pointer goes back to the window's centre,
    // which is that lock's first; in Chromium the harness's first move is.
    int fromX = kCentreX + 5, fromY = kCentreY;
    if (platform().lockedMovesFromCentre)
        std::sscanf(eval("(r => [innerWidth / 2 - r.left, innerHeight / 2 - r.top].join(' '))"
                         "(document.getElementById('canvas').getBoundingClientRect())")
                        .c_str(),
                    "%d %d", &fromX, &fromY);
    else
        move(fromX, fromY);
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
    command("click #fullscreen");
    const Pixel wide = project(kBallAtRest, 0, 0, kScreenWidth, kScreenHeight);
    const Image full = ballAt(wide, kShowSeconds);
    ASSERT_EQ(full.width, kScreenWidth);
    ASSERT_EQ(full.height, kScreenHeight);
    EXPECT_TRUE(blueAround(full, wide)) << "ball expected at " << wide.x << ", " << wide.y;
    EXPECT_GT(groundAgrees(full, kScreenHeight * 3 / 4, kScreenHeight, platform()), 0.9);
    eval("document.exitFullscreen().then(() => 'left')");
    ballAtRest();
    EXPECT_EQ(eval("(c => [c.width, c.height].join(' '))(document.getElementById('canvas'))"),
              "800 600");
    command("focus #canvas");
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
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
    ASSERT_NO_FATAL_FAILURE(lock());
    EXPECT_EQ(eval(flood), "flooded");
    key("Space");
    key("Escape");
    ASSERT_TRUE(waitUntil([&] { return lockHolder() == "undefined"; }, kShowSeconds, kShotSeconds));
    EXPECT_EQ(eval(flood), "flooded");
    key("Space");
    command("focus #canvas");
    ASSERT_EQ(status(), "") << "the game ended on hostile input";
    // Level again (the look keys stop at straight down), then a whole turn in steps: some view
    // of it shows the ground or the frames.
    key("v", 181);
    key("f", 90);
    bool drawn = false;
    for (int step = 0; step < 12 && !drawn; ++step) {
        key(",", 30);
        drawn = waitUntil([&] { return share(canvasShot(browser), 0, 600, isBlack) < 0.99; },
                          kQuietSeconds, kCanvasShotSeconds);
    }
    EXPECT_TRUE(drawn) << "no view of a whole turn shows anything";
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
    EXPECT_EQ(text("#console"), kConsole);
}

// ---- Without WebGL, the web's form of no display: a clear message and status 1.

class WebGameWithoutWebGL : public WebGame {
   protected:
    BrowserOptions options() const override {
        return {false, false};
    }
};
HOLVANE_ENGINES(WebGameWithoutWebGL);

TEST_P(WebGameWithoutWebGL, SaysSoAfterTheLinesAndEndsWithOne) {
    ASSERT_TRUE(ended("1")) << "status " << status();
    EXPECT_EQ(text("#console"), kConsole);
    EXPECT_NE(text("#message").find("no WebGL"), std::string::npos) << text("#message");
    EXPECT_NE(consoleLog("error").find(platform().noDisplayMessage), std::string::npos)
        << consoleLog("error");
}

// ---- With no network but the page's own origin: everything it asks for comes from there.

class WebGameOffline : public WebGame {
   protected:
    BrowserOptions options() const override {
        return {true, true};
    }
};
HOLVANE_ENGINES(WebGameOffline);

TEST_P(WebGameOffline, AsksNothingOfAnotherOriginAndRuns) {
    ballAtRest();
    EXPECT_EQ(text("#console"), kConsole);
    const std::string origin = eval("location.origin") + "/";
    const std::string path = tempPath("requests");
    command("requests " + path);
    std::istringstream requests(readFile(path));
    unlink(path.c_str());
    std::string url;
    int count = 0;
    while (std::getline(requests, url)) {
        ++count;
        EXPECT_EQ(url.rfind(origin, 0), 0u) << url << " is not of the page's origin " << origin;
    }
    EXPECT_GE(count, 4) << "the page, its script, the game's script and its WebAssembly";
    command("focus #canvas");
    key("Escape");
    EXPECT_TRUE(ended("0")) << "status " << status();
}

// A run whose cases were skipped, and none failed, reports 77: CTest's skip, never a pass.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new BrowserEnds);
    if (RUN_ALL_TESTS() != 0) return 1;
    return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? 77 : 0;
}
