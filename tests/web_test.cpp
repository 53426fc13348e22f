// web_test.cpp -- the web game's page in Chromium and in Firefox, driven with the browsers' own
// input and read back from the canvas as the player sees it
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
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
// 50 m to rest takes.
constexpr int kFallFrames = 300;
// Run before the page's own script: animation frames held back until releaseFrames().
constexpr const char* kHeldFrames =
    "(() => { const frame = window.requestAnimationFrame.bind(window), held = []; "
    "let holding = true; window.requestAnimationFrame = callback => "
    "holding ? (held.push(callback), 0) : frame(callback); "
    "window.releaseFrames = () => { holding = false; held.splice(0).forEach(frame); "
    "return 'released'; }; })()";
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

// ---- The picture held whole: the native game, drawn on Mesa, is the web picture's reference.

// Per channel: what two rasterisers' smooth shading of the same corners differ by at most.
constexpr int kShadeTolerance = 8;
// Metres: the far clip plane's distance from the eye. Where it cuts the ground, both sides are
// at the depth buffer's last bits, and each rasteriser rounds them its own way: the rows
// within kFarBand of it are left out.
constexpr double kFarClip = 100;
constexpr int kFarBand = 3;
// Seconds between two shots of a picture that must be the same for it to have settled.
constexpr double kSettleSeconds = 0.25;
// Pixels of the two pictures that no pixel of the other matches within one pixel and
// kShadeTolerance. On the level at rest, Chromium's picture on its own SwiftShader and Mesa's
// are 3 pixels apart, and either browser's on Mesa none: ten times the first is the bound, for a
// rasteriser other than Mesa's. The ground drawn with two corners swapped parts them by some
// 90,000 pixels; a wire frame's top edge left out, by some 2,000.
constexpr int kPixelsApart = 30;

// The pixels of one picture that no pixel of the other within one pixel matches, but for the
// rows where the far clip plane cuts the ground.
std::vector<Pixel> unmatched(const Image& picture, const Image& other) {
    const int farRow = project({kEye.x, 0, static_cast<float>(kEye.z - kFarClip)}, 0, 0).y;
    std::vector<Pixel> alone;
    const auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= kShadeTolerance && std::abs(a.g - b.g) <= kShadeTolerance &&
               std::abs(a.b - b.b) <= kShadeTolerance;
    };
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width && std::abs(y - farRow) > kFarBand; ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = x + dx >= 0 && y + dy >= 0 && x + dx < other.width &&
                              y + dy < other.height &&
                              near(pixelAt(picture, x, y), pixelAt(other, x + dx, y + dy));
            if (!matched) alone.push_back({x, y});
        }
    return alone;
}

// Shots until two in a row, kSettleSeconds apart, are the same: the ball's last fall, a few
// pixels, is over. The last one; an empty one if it never settled.
Image settled(const std::function<Image()>& shoot) {
    Image last = shoot(), next;
    const bool still = waitUntil(
        [&] {
            next = shoot();
            std::swap(last, next);
            return last.rgb == next.rgb;
        },
        kRestSeconds, kSettleSeconds);
    return still ? last : Image{};
}

// How many pixels part the pictures, and the box they lie in, for the failure's message.
struct Apart {
    int count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};
Apart apart(const Image& picture, const Image& reference) {
    Apart parted;
    std::vector<Pixel> alone = unmatched(picture, reference);
    const std::vector<Pixel> missing = unmatched(reference, picture);
    alone.insert(alone.end(), missing.begin(), missing.end());
    parted.count = static_cast<int>(alone.size());
    if (alone.empty()) return parted;
    parted.left = parted.right = alone[0].x;
    parted.top = parted.bottom = alone[0].y;
    for (const Pixel& p : alone) {
        parted.left = std::min(parted.left, p.x);
        parted.right = std::max(parted.right, p.x);
        parted.top = std::min(parted.top, p.y);
        parted.bottom = std::max(parted.bottom, p.y);
    }
    return parted;
}

std::ostream& operator<<(std::ostream& out, const Apart& parted) {
    return out << parted.count << " pixels apart, within x " << parted.left << " to "
               << parted.right << ", y " << parted.top << " to " << parted.bottom;
}

// This tree's own game in an X server of its own, with musl's generator preloaded in place of
// its C library's (HOLVANE_MUSL_RAND), so that it lays out the web game's level. A process of
// the harness's own starts it with the cases and takes its level picture as soon as it is at
// rest, while the browser starts, and then ends it: the game draws as fast as it can, and took
// a processor from the browser for as long as it ran.
class NativeReference : public testing::Environment {
   public:
    void SetUp() override {
        const char* generator = std::getenv("HOLVANE_MUSL_RAND");
        if (!generator || !*generator) return;
        path = tempPath("reference");
        taker = forkTied();
        if (taker == 0) _exit(take(generator) ? 0 : 1);
    }
    void TearDown() override {
        picture();
        if (!path.empty()) unlink(path.c_str());
    }
    // The level picture at rest; an empty one where the game did not run, or never came to
    // rest.
    static const Image& picture() {
        if (taker > 0) {
            int status = 0;
            const bool taken = waitpid(taker, &status, 0) == taker && WIFEXITED(status) &&
                               WEXITSTATUS(status) == 0;
            taker = -1;
            if (taken) level = loadPng(path);
        }
        return level;
    }

   private:
    // In the harness's process of its own: the picture at rest saved at path. The game and its
    // server end however the wait went: a harness failure would leave them drawing otherwise.
    static bool take(const char* generator) {
        XServer server;
        GameRun run;
        Image rest;
        try {
            server = startXServer();
            if (server.pid > 0)
                run = startGame(server, {}, {"env", std::string("LD_PRELOAD=") + generator});
            const Pixel ball = project(kBallAtRest, 0, 0);
            if (run.pid > 0 && findWindow(run.client, "Holvane", kWindowSeconds, run.pid) &&
                blueAround(waitForBallAt(run.client, ball, kRestSeconds), ball))
                rest = settled([&] { return screenshot(run.client); });
        } catch (const std::exception&) {
            // A harness failure: no picture, and the game and server end below.
        }
        endGame(run);
        stopXServer(server);
        return rest.width > 0 && savePng(rest, path);
    }
    static inline std::string path;
    static inline pid_t taker = -1;
    static inline Image level;
};

// A page's viewport, in CSS pixels.
struct PageSize {
    int width, height;
};
// Phones and tablets upright and sideways, and a small laptop's screen.
constexpr PageSize kPageSizes[] = {{360, 640}, {640, 360}, {390, 844}, {768, 1024}, {1280, 800}};
// A phone upright whose page shows the canvas at half its pixels, 400 x 300 CSS px, with two
// device pixels to one: the canvas's picture is its own 800 x 600 pixels, and a finger's travel
// turns the view by twice its CSS pixels.
constexpr PageSize kHalfScalePage = {432, 900};
constexpr int kHalfScale = 2;
// CSS pixels: the travel of a look on that screen, and the degrees of yaw it gives.
constexpr int kLookTravel = 15;
constexpr int kLookDegrees = kLookTravel * kHalfScale;
// The smallest control a thumb can press, CSS px.
constexpr double kThumb = 48;
// Seconds a turn or look control is held: a few of its key events, which keep the ball marker
// in view.
constexpr double kHoldSeconds = 0.3;

// The browser's default options with one more of them on.
BrowserOptions withOption(bool BrowserOptions::*option) {
    BrowserOptions options;
    options.*option = true;
    return options;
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
    // The browser's console: its messages of one type, each a line, as the game printed them;
    // with no type, every message, each after its type.
    std::string consoleLog(const char* type = "log") {
        const std::string path = tempPath("console");
        command("console " + path);
        std::istringstream messages(readFile(path));
        unlink(path.c_str());
        std::string logged, line;
        const std::string prefix = type ? std::string(type) + " " : "";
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
    // The page's next so many animation frames, each as soon as the last has run.
    void hurry(int frames) {
        command("hurry " + std::to_string(frames));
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
    // Whether a pause given before the game's first frame holds the ball in the air through the
    // frames of its whole fall (a ball the pause did not stop is at rest by then), with the
    // picture then. The page is loaded again with its animation frames held back until the
    // pause is given: the game takes keys from its start, and steps only in a frame, so the
    // ball cannot fall first, however slowly the machine gives the pause.
    bool pauseHoldsTheBall(const std::function<void()>& pause, Image* paused) {
        command(std::string("reload ") + kHeldFrames);
        const bool started =
            waitUntil([&] { return text("#console") == kConsole; }, kLoadSeconds, kShotSeconds);
        EXPECT_TRUE(started) << "the game never started";
        pause();
        EXPECT_EQ(eval("releaseFrames()"), "released");
        hurry(kFallFrames);
        *paused = settled([&] { return canvasShot(browser); });
        return started && !blueAround(*paused, project(kBallAtRest, 0, 0));
    }
    // Whether the view still shows the scene after hostile input, where a NaN in the angles or
    // the eye would leave nothing drawn: level again (the look keys stop at straight down), then
    // a whole turn in steps, some view of which shows the ground or the frames.
    bool someViewDrawn() {
        key("v", 181);
        key("f", 90);
        for (int step = 0; step < 12; ++step) {
            key(",", 30);
            if (waitUntil([&] { return share(canvasShot(browser), 0, 600, isBlack) < 0.99; },
                          kQuietSeconds, kCanvasShotSeconds))
                return true;
        }
        return false;
    }
    // Where a locked pointer's later movement counts from, in CSS px from the canvas's corner.
    // Firefox sends a move of its own as the click's pointer goes back to the window's centre,
    // which is that lock's first; in Chromium the harness's first move, to x, y, is.
    std::pair<int, int> firstLockedMove(int x, int y) {
        if (!platform().lockedMovesFromCentre) {
            move(x, y);
            return {x, y};
        }
        std::sscanf(eval("(r => [innerWidth / 2 - r.left, innerHeight / 2 - r.top].join(' '))"
                         "(document.getElementById('canvas').getBoundingClientRect())")
                        .c_str(),
                    "%d %d", &x, &y);
        return {x, y};
    }
    // The page's viewport, in CSS pixels and device pixels to one.
    void viewport(const PageSize& screen, int scale = 1) {
        command("viewport " + std::to_string(screen.width) + " " + std::to_string(screen.height) +
                " " + std::to_string(scale));
    }
    // A finger, by its name: put down, moved and lifted X, Y CSS pixels from the canvas's corner,
    // or put down on the middle of an element.
    void touch(const std::string& finger, const char* action, double x = 0, double y = 0) {
        std::ostringstream line;
        line << "touch " << finger << " " << action << " " << x << " " << y;
        command(line.str());
    }
    void press(const std::string& finger, const std::string& selector) {
        command("touch " + finger + " press " + selector);
    }
    void lift(const std::string& finger) {
        command("touch " + finger + " end");
    }
    // The numbers a page expression gives, space-separated.
    std::vector<double> numbers(const std::string& expression) {
        std::istringstream words(eval(expression));
        std::vector<double> values;
        for (double value = 0; words >> value;) values.push_back(value);
        return values;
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

// The suites run in the order they first appear here, and the driver starts its browser anew
// whenever a case wants another kind of it (Firefox takes some 3.5 processor-seconds to start):
// the clean start first (Chromium composites on its GL for it), then the cases of the
// browser as launched by default, the touch cases (Firefox is launched with a touch screen for
// them) and last the page without WebGL, so that each engine starts three times.

// ---- A clean start: the browser's console holds the game's lines and nothing else.

// Chromium composites on its GL here, as a browser composites on a GPU: the harness's
// software compositing reads WebGL frames back, and Chromium warns of each stall on the console.
class WebGameComposited : public WebGame {
   protected:
    BrowserOptions options() const override {
        return withOption(&BrowserOptions::gpuCompositing);
    }
};
HOLVANE_ENGINES(WebGameComposited);

TEST_P(WebGameComposited, StartsWithNothingOnTheConsoleButTheSeventeenLines) {
    ASSERT_TRUE(
        waitUntil([&] { return text("#console") == kConsole; }, kLoadSeconds, kShotSeconds));
    // The first frames, whose draws would raise any warning of the runtime's or the browser's.
    command("frames 30");
    std::string logged;
    std::istringstream lines(kConsole);
    for (std::string line; std::getline(lines, line);) logged += "log " + line + "\n";
    EXPECT_EQ(consoleLog(nullptr), logged);
}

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
    EXPECT_TRUE(pauseHoldsTheBall(
        [&] {
            command("focus #canvas");
            key("Space");
        },
        &paused))
        << "the ball fell to rest";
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

// ---- One step a frame: the ball paused after so many frames is where so many steps put it.

// The world's gravity, m/s², and its fixed step, s.
constexpr double kGravity = -10, kFixedStep = 1.0 / 60;
// Frames drawn from the first before the pause: the fall has brought the ball to 12 m by then,
// in the picture, and it falls some 8 px a step there.
constexpr int kCountedFrames = 165;
// Pixels: how far the ball marker's picture may stand from the projection of its corners.
constexpr int kMarkerSlack = 2;

// Where the game draws the ball after so many steps of its fall from rest: Bullet takes the
// velocity on first, then the place, so the body falls g h² n (n + 1) / 2, and the game draws
// its motion state, which Bullet keeps a step behind: g h² n (n - 1) / 2.
Vec3f ballAfter(int steps) {
    const double fallen = kGravity * kFixedStep * kFixedStep * steps * (steps - 1) / 2;
    return {kBallStartX, static_cast<float>(kBallStartY + fallen), kBallStartZ};
}

// Run before the page's own script: Space on the canvas once the frame of that count has gone
// out, before the next step. Each frame's vertices go to the GPU in one upload, which counts it.
std::string pauseAfterFrames(int frames) {
    return "(() => { let frames = 0; const upload = WebGLRenderingContext.prototype.bufferData; "
           "WebGLRenderingContext.prototype.bufferData = function (...given) { "
           "if (++frames === " +
           std::to_string(frames) +
           ") queueMicrotask(() => document.getElementById('canvas').dispatchEvent("
           "new KeyboardEvent('keydown', {key: ' ', bubbles: true, cancelable: true}))); "
           "return upload.apply(this, given); }; })()";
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
// bottom face's far edge.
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
    command("focus #canvas");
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

// The page's layout at the screen it has now: the viewport, how wide its content is, the
// canvas's box and its own pixels, all CSS px but the last two.
struct Layout {
    double width, height, contentWidth, left, top, shownWidth, shownHeight, pixelsWide, pixelsHigh;
};
constexpr const char* kLayout =
    "(c => { const r = c.getBoundingClientRect(); return [innerWidth, innerHeight, "
    "document.documentElement.scrollWidth, r.left, r.top, r.width, r.height, c.width, c.height]"
    ".join(' '); })(document.getElementById('canvas'))";

void expectFits(const Layout& page, const PageSize& screen) {
    const std::string at = std::to_string(screen.width) + " x " + std::to_string(screen.height);
    EXPECT_LE(page.contentWidth, page.width) << "scrolls sideways at " << at;
    EXPECT_GE(page.left, 0) << at;
    EXPECT_GE(page.top, 0) << at;
    EXPECT_LE(page.left + page.shownWidth, page.width + 0.5) << "canvas cut off at " << at;
    EXPECT_LE(page.top + page.shownHeight, page.height + 0.5) << "canvas cut off at " << at;
    EXPECT_NEAR(page.shownWidth * 3, page.shownHeight * 4, 2.0) << "not 4:3 at " << at;
    EXPECT_EQ(page.pixelsWide, 800) << at;
    EXPECT_EQ(page.pixelsHigh, 600) << at;
}

Layout layoutOf(const std::vector<double>& values) {
    Layout page{};
    if (values.size() == 9)
        page = {values[0], values[1], values[2], values[3], values[4],
                values[5], values[6], values[7], values[8]};
    return page;
}

TEST_P(WebGame, FitsEveryScreenWithAMouseAndShowsNoTouchControls) {
    for (const PageSize& screen : kPageSizes) {
        viewport(screen);
        expectFits(layoutOf(numbers(kLayout)), screen);
        EXPECT_EQ(eval("document.getElementById('touch').getClientRects().length"), "0")
            << "touch controls shown with a mouse at " << screen.width << " x " << screen.height;
    }
    viewport({kScreenWidth, kScreenHeight});
    const Layout desktop = layoutOf(numbers(kLayout));
    EXPECT_EQ(desktop.shownWidth, 800);
    EXPECT_EQ(desktop.shownHeight, 600);
    EXPECT_NE(text("#capture").find("capture the mouse"), std::string::npos);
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

// ---- Installed: the page as an app, and offline once it has been visited.

class WebGameInstalled : public WebGame {
   protected:
    // The game's lines in the panel, and its first picture of the level.
    void started() {
        ASSERT_TRUE(
            waitUntil([&] { return text("#console") == kConsole; }, kLoadSeconds, kShotSeconds))
            << "the panel shows:\n"
            << text("#console");
        ASSERT_TRUE(waitUntil(
            [&] {
                const Image shot = canvasShot(browser);
                return groundAgrees(shot, kGroundTop, shot.height, platform()) > 0.9;
            },
            kLoadSeconds, kCanvasShotSeconds))
            << "the game never drew the level";
    }
    // The release that each of the page's own text files came from, as a release made by
    // releaseOf marks it: "none" for the page as built.
    std::string releases() {
        return eval(
            "[document.documentElement.dataset.release, document.documentElement.dataset."
            "pageRelease, getComputedStyle(document.documentElement).getPropertyValue('--release')"
            ".trim(), window.gameRelease].map(v => v || 'none').join(' ')");
    }
};
HOLVANE_ENGINES(WebGameInstalled);

void appendTo(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::app) << text;
}

void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string content = readFile(file.string());
    const size_t at = content.find(from);
    ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
    std::ofstream(file, std::ios::trunc) << content.replace(at, from.size(), to);
}

// Another release of the page, made from the built one in a folder of its own: each of its text
// files marked with the release's name, its worker's cache named for it, and, when cut short as
// an upload that failed leaves a host, without the game's WebAssembly.
std::filesystem::path releaseOf(const std::string& page, const std::string& name, bool cutShort) {
    namespace fs = std::filesystem;
    const fs::path folder = tempPath(("release-" + name).c_str());
    fs::remove(folder);
    fs::copy(page, folder, fs::copy_options::recursive);
    appendTo(folder / "page.js",
             "document.documentElement.dataset.pageRelease = '" + name + "';\n");
    appendTo(folder / "holvane.js", "window.gameRelease = '" + name + "';\n");
    appendTo(folder / "holvane.css", ":root { --release: " + name + "; }\n");
    replaceIn(folder / "index.html", "<html lang=\"en\">",
              "<html lang=\"en\" data-release=\"" + name + "\">");
    replaceIn(folder / "worker.js", "const kCache = 'holvane-",
              "const kCache = 'holvane-" + name + "-");
    if (cutShort) fs::remove(folder / "holvane.wasm");
    return folder;
}

// The first visit keeps the page; with its server gone it starts again from what was kept. A
// new release served in its place comes whole at the next load, and one that cannot be kept
// whole leaves the last one playing.
TEST_P(WebGameInstalled, StartsOfflineOnceVisitedAndTakesEachNewReleaseWhole) {
    ASSERT_NO_FATAL_FAILURE(started());
    ASSERT_TRUE(waitUntil(
        [&] {
            return eval("navigator.serviceWorker.getRegistration().then(r => r?.active?.state)") ==
                   "activated";
        },
        kLoadSeconds, kShotSeconds))
        << "no worker keeps the page";
    command("serve stop");
    command("reload");
    ASSERT_NO_FATAL_FAILURE(started()) << "offline";
    EXPECT_EQ(releases(), "none none none none");

    const std::string page = std::getenv("HOLVANE_WEB_GAME");
    const std::filesystem::path second = releaseOf(page, "second", false);
    const std::filesystem::path cut = releaseOf(page, "cut", true);
    command("serve " + second.string());
    command("reload");
    EXPECT_NO_FATAL_FAILURE(started()) << "the second release";
    EXPECT_EQ(releases(), "second second second second");
    command("serve " + cut.string());
    command("reload");
    EXPECT_NO_FATAL_FAILURE(started()) << "after a release cut short";
    EXPECT_EQ(releases(), "second second second second");
    command("serve " + page);
    std::filesystem::remove_all(second);
    std::filesystem::remove_all(cut);
}

TEST_P(WebGameInstalled, ChromiumFindsNothingAgainstInstallingIt) {
    if (platform().noInstallReport) GTEST_SKIP() << platform().noInstallReport;
    ASSERT_NO_FATAL_FAILURE(started());
    EXPECT_EQ(browserCommand(browser, "installable"), "") << "installability errors";
}

// ---- Touch: a phone's page, played with fingers alone.

class WebGameByTouch : public WebGame {
   protected:
    BrowserOptions options() const override {
        return withOption(&BrowserOptions::touch);
    }
    // The page on an upright phone that shows the canvas at half scale, the ball at rest.
    void onHalfScalePhone() {
        viewport(kHalfScalePage, kHalfScale);
        ballAtRest();
    }
    // A control held for a while by one finger and let go: how many key events of its key the
    // canvas had (countKeys), each a whole step, with the ball marker then where the yaw and
    // pitch of that many steps put it; 0 when it is not there.
    int heldSteps(const char* control, const char* key, int yawSign, int pitchSign, double yaw,
                  double pitch) {
        const std::string count = std::string("keysSeen['") + key + "']";
        eval(count + " = 0");
        press("held", control);
        sleepSeconds(kHoldSeconds);
        lift("held");
        command("frames 2");
        const int steps = std::atoi(eval(count).c_str());
        const Pixel p = project(kBallAtRest, yaw + yawSign * steps, pitch + pitchSign * steps);
        const Image shot = canvasShot(browser);
        const bool inside = p.x >= 2 && p.y >= 2 && p.x < shot.width - 2 && p.y < shot.height - 2;
        return inside && blueAround(shot, p) ? steps : 0;
    }
    // From now on the page counts the key events the canvas has, by key, in keysSeen.
    void countKeys() {
        eval(
            "window.keysSeen = {}, document.getElementById('canvas').addEventListener('keydown', "
            "e => { keysSeen[e.key] = (keysSeen[e.key] || 0) + 1; }), 'counting'");
    }
};
HOLVANE_ENGINES(WebGameByTouch);

// The actions the console's key list names, each a control on the page.
std::vector<std::string> consoleActions() {
    std::istringstream lines(readFile(sourceFile("tests/data/console.txt")));
    std::vector<std::string> actions;
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) actions.push_back(line.substr(0, colon));
    }
    return actions;
}

// Every control, each ended by ";": its accessible name, and its box in CSS px.
constexpr const char* kControls =
    "[...document.querySelectorAll('#touch button')].map(b => { const r = "
    "b.getBoundingClientRect(); return [b.getAttribute('aria-label') || b.textContent.trim(), "
    "r.left, r.top, r.width, r.height].join('|') + ';'; }).join('')";

// Every control on the screen, thumb-sized and clear of the view's middle third, across and
// down; the controls' accessible names are the console's actions.
void expectControlsFit(const Layout& page, const std::string& controls, const std::string& at) {
    const double middleLeft = page.left + page.shownWidth / 3;
    const double middleRight = page.left + page.shownWidth * 2 / 3;
    const double middleTop = page.top + page.shownHeight / 3;
    const double middleBottom = page.top + page.shownHeight * 2 / 3;
    std::istringstream rows(controls);
    std::vector<std::string> names;
    for (std::string line; std::getline(rows, line, ';');) {
        std::istringstream fields(line);
        std::string name, value;
        std::getline(fields, name, '|');
        std::vector<double> box;
        while (std::getline(fields, value, '|')) box.push_back(std::stod(value));
        ASSERT_EQ(box.size(), 4u) << line;
        names.push_back(name);
        const double left = box[0], top = box[1], right = box[0] + box[2], bottom = box[1] + box[3];
        EXPECT_GE(box[2], kThumb) << name << " at " << at;
        EXPECT_GE(box[3], kThumb) << name << " at " << at;
        EXPECT_TRUE(left >= 0 && top >= 0 && right <= page.width && bottom <= page.height)
            << name << " is off the screen at " << at;
        EXPECT_FALSE(left < middleRight && right > middleLeft && top < middleBottom &&
                     bottom > middleTop)
            << name << " covers the middle of the view at " << at;
    }
    std::vector<std::string> expected = consoleActions();
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << at;
}

// On every screen, and fullscreen on a phone held sideways: the controls go with the game over
// the whole screen, and leaving gives the page back as it was.
TEST_P(WebGameByTouch, FitsEveryScreenWithThumbSizedControlsClearOfTheMiddle) {
    ASSERT_EQ(consoleActions().size(), 10u) << "the console names ten actions";
    for (const PageSize& size : kPageSizes) {
        viewport(size);
        const std::string at = std::to_string(size.width) + " x " + std::to_string(size.height);
        const Layout page = layoutOf(numbers(kLayout));
        expectFits(page, size);
        expectControlsFit(page, eval(kControls), at);
    }
    EXPECT_NE(text("#by-touch").find("Drag a finger"), std::string::npos);
    EXPECT_EQ(eval("document.getElementById('capture').getClientRects().length"), "0")
        << "a phone is told of capturing a mouse";

    const PageSize sideways = kPageSizes[1];
    viewport(sideways);
    const Layout before = layoutOf(numbers(kLayout));
    press("tap", "#fullscreen");
    lift("tap");
    ASSERT_TRUE(waitUntil([&] { return eval("String(document.fullscreenElement?.id)") == "game"; },
                          kShowSeconds, kShotSeconds))
        << "the game with its controls went not fullscreen";
    const Layout full = layoutOf(numbers(kLayout));
    EXPECT_EQ(full.shownWidth, full.width);
    EXPECT_EQ(full.shownHeight, full.height);
    expectControlsFit(full, eval(kControls), "fullscreen");
    eval("document.exitFullscreen().then(() => 'left')");
    // The page is told of the change at its next frame, and the game reshapes then.
    ASSERT_TRUE(waitUntil([&] { return layoutOf(numbers(kLayout)).pixelsWide == 800; },
                          kShowSeconds, kShotSeconds))
        << "the canvas did not get its own pixels back";
    const Layout after = layoutOf(numbers(kLayout));
    EXPECT_EQ(after.shownWidth, before.shownWidth);
    EXPECT_EQ(after.pixelsWide, 800);
    EXPECT_EQ(after.pixelsHigh, 600);
}

// One finger turns the view as the pointer does over the canvas shown at half scale, unlocked
// and locked: by the travel in the canvas's own pixels. A finger put down anew, anywhere, only
// tells where it is. The turn and look controls then act as their keys.
TEST_P(WebGameByTouch, AFingerLooksAsThePointerDoesAndTheControlsTurnAndLookAsTheirKeys) {
    onHalfScalePhone();
    command("focus #canvas");
    key("Space");
    const int centreX = kCentreX / kHalfScale, centreY = kCentreY / kHalfScale;
    move(centreX, centreY);
    move(centreX - kLookTravel, centreY);
    const Pixel turned = project(kBallAtRest, -kLookDegrees, 0);
    const Image byPointer = ballAt(turned, kShowSeconds);
    ASSERT_TRUE(blueAround(byPointer, turned))
        << "ball expected at " << turned.x << ", " << turned.y;
    move(centreX, centreY);
    const Pixel level = project(kBallAtRest, 0, 0);
    ASSERT_TRUE(blueAround(ballAt(level, kShowSeconds), level));

    // Far from where the pointer was: the touch only tells where it is.
    touch("look", "start", 60, 250);
    touch("look", "move", 60 - kLookTravel, 250);
    lift("look");
    const Image byFinger = ballAt(turned, kShowSeconds);
    EXPECT_EQ(byFinger.rgb, byPointer.rgb) << "a finger's travel turned the view otherwise";

    // The turn and look controls act as their keys: held, each repeats it, and each key event
    // is a whole step. The keys then take the view back.
    countKeys();
    const int right = heldSteps("#look .right", ".", 1, 0, -kLookDegrees, 0);
    EXPECT_GT(right, 1) << "Turn Right, held, turned no whole steps right";
    const int left = heldSteps("#look .left", ",", -1, 0, right - kLookDegrees, 0);
    EXPECT_GT(left, 1) << "Turn Left, held, turned no whole steps left";
    const int yaw = right - left - kLookDegrees;
    const int down = heldSteps("#look .down", "v", 0, 1, yaw, 0);
    EXPECT_GT(down, 1) << "Look Down, held, tilted no whole steps down";
    const int up = heldSteps("#look .up", "f", 0, -1, yaw, down);
    EXPECT_GT(up, 1) << "Look Up, held, tilted no whole steps up";
    command("focus #canvas");
    if (right != left) key(right > left ? "," : ".", std::abs(right - left));
    if (down != up) key(down > up ? "f" : "v", std::abs(down - up));
    ASSERT_EQ(ballAt(turned, kShowSeconds).rgb, byPointer.rgb) << "the keys gave the view not back";

    touch("again", "start", 380, 20);
    EXPECT_EQ(settled([&] { return canvasShot(browser); }).rgb, byPointer.rgb)
        << "a new finger made the view jump";
    touch("again", "move", 380 + kLookTravel, 20);
    lift("again");
    EXPECT_TRUE(blueAround(ballAt(level, kShowSeconds), level)) << "the second finger turned no "
                                                                   "view back";

    ASSERT_NO_FATAL_FAILURE(lock());
    const auto [fromX, fromY] = firstLockedMove(centreX + 5, centreY);
    move(fromX - kLookTravel, fromY);
    EXPECT_EQ(ballAt(turned, kShowSeconds).rgb, byPointer.rgb)
        << "a locked pointer's travel over the scaled canvas turned the view otherwise";
}

// Pause stops the ball in its fall as Space does (on a loaded machine the fall can end first:
// the page is opened again). Then, paused again so that nothing moves, one thumb holds Forward
// and a finger looks meanwhile; another resumes the game, and the held thumb walks on, as a
// held key repeats, until it lets go: the view then holds still.
TEST_P(WebGameByTouch, PauseStopsTheBallAndAHeldArrowWalksWhileAFingerLooks) {
    const auto tapPause = [&](const char* finger) {
        press(finger, "#pause");
        lift(finger);
    };
    Image paused;
    viewport(kHalfScalePage, kHalfScale);
    EXPECT_TRUE(pauseHoldsTheBall([&] { tapPause("thumb"); }, &paused)) << "the ball fell to rest";
    tapPause("thumb");
    hurry(kFallFrames);
    ballAtRest();

    tapPause("pause");
    press("thumb", "#walk .up");
    touch("look", "start", 100, 100);
    touch("look", "move", 100 - kLookTravel, 100);
    const Pixel turned = project(kBallAtRest, -kLookDegrees, 0);
    EXPECT_TRUE(blueAround(ballAt(turned, kShowSeconds), turned))
        << "the finger did not look while the thumb held Forward";
    tapPause("resume");
    lift("look");
    const bool walked = waitUntil([&] { return !blueAround(canvasShot(browser), turned); },
                                  kShowSeconds, kCanvasShotSeconds);
    lift("thumb");
    EXPECT_TRUE(walked) << "holding Forward did not walk past the ball marker";
    // A shot can show a frame that the page composited before the walk's last step.
    const Image stopped = settled([&] { return canvasShot(browser); });
    sleepSeconds(kQuietSeconds);
    EXPECT_EQ(canvasShot(browser).rgb, stopped.rgb) << "the walk went on after letting go";
}

// Ten fingers at once, a cancelled touch, a drag off the canvas, a thumb sliding off its
// control; then the view still shows the scene (a NaN would leave nothing drawn), Quit ends the
// game as Escape does, and touches after that change nothing.
TEST_P(WebGameByTouch, SurvivesHostileTouchAndQuits) {
    viewport(kHalfScalePage, kHalfScale);
    ASSERT_TRUE(waitUntil([&] { return text("#console") == kConsole; }, kLoadSeconds, kShotSeconds))
        << "the game never started";
    for (int finger = 0; finger < 10; ++finger)
        touch("f" + std::to_string(finger), "start", 20 + 36 * finger, 30 + 24 * finger);
    for (int finger = 0; finger < 10; ++finger)
        touch("f" + std::to_string(finger), "move", 390 - 36 * finger, 270 - 24 * finger);
    if (platform().cancelsTouches) {
        command("cancel");
    } else {
        for (int finger = 0; finger < 10; ++finger) lift("f" + std::to_string(finger));
    }
    touch("off", "start", 200, 150);
    // Out past each edge but the right one, within the page: Firefox's driver moves no finger
    // off the viewport.
    for (const auto& at : {std::pair{-15, 150}, {200, 700}, {200, -50}, {200, 150}})
        touch("off", "move", at.first, at.second);
    lift("off");
    EXPECT_EQ(eval("String(scrollX + scrollY)"), "0") << "a finger on the game scrolled the page";
    press("slide", "#walk .up");
    touch("slide", "move", 200, 150);
    lift("slide");
    ASSERT_EQ(status(), "") << "the game ended on hostile touch";
    command("focus #canvas");
    EXPECT_TRUE(someViewDrawn()) << "no view of a whole turn shows anything";
    press("quit", "#quit");
    lift("quit");
    ASSERT_TRUE(ended("0")) << "status " << status();
    EXPECT_NE(text("#message").find("ended"), std::string::npos) << text("#message");
    EXPECT_EQ(eval("document.getElementById('restart').hidden"), "false");
    for (const char* control : {"#walk .up", "#look .left", "#pause", "#quit"}) {
        press("late", control);
        lift("late");
    }
    touch("late", "start", 100, 100);
    touch("late", "move", 150, 120);
    lift("late");
    sleepSeconds(kQuietSeconds);
    EXPECT_EQ(status(), "0");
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

// A run whose cases were all skipped (an engine that cannot start here) reports 77: CTest's
// skip, never a pass. A case that one engine alone cannot run is skipped in its output only.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new NativeReference);
    testing::AddGlobalTestEnvironment(new BrowserEnds);
    if (RUN_ALL_TESTS() != 0) return 1;
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    return run.successful_test_count() == 0 && run.skipped_test_count() > 0 ? 77 : 0;
}
