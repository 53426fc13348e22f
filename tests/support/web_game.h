// web_game.h -- the web game's page in a browser, as the web cases drive it: the fixture and
// its kinds of browser, and what several files of cases hold of the page's layout
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "picture.h"
#include "running_game.h"
#include "xsession.h"

namespace e2e {

// Seconds: the page's lines and first frames; how long a key's or a move's effect may take to
// show; a quiet spell that must change nothing. The fall to rest is picture.h's.
constexpr double kLoadSeconds = 60.0;
constexpr double kShowSeconds = 10.0;
constexpr double kQuietSeconds = 1.0;
// Between two shots of the canvas, seconds: each is a PNG made by the browser and read here,
// which at the desktop's pace would cost a small machine more than the game does.
constexpr double kCanvasShotSeconds = 0.25;
// The game's window, and its centre, in CSS pixels.
constexpr int kWindowWidth = 800, kWindowHeight = 600;
constexpr int kCentreX = 400, kCentreY = 300;
// CSS pixels: the window the driver gives the browser, which fullscreen fills.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
// Character code of Escape.
constexpr int kEscape = 27;
// Animation frames, one step each: well past the 190 steps of 1/60 s that the ball's fall from
// 50 m to rest takes.
constexpr int kFallFrames = 300;
// Run before the page's own script: animation frames held back until releaseFrames();
// framesAsked() counts those asked for meanwhile, the game's loop asking for its first.
constexpr const char* kHeldFrames =
    "(() => { const frame = window.requestAnimationFrame.bind(window), held = []; "
    "let holding = true; window.requestAnimationFrame = callback => "
    "holding ? (held.push(callback), 0) : frame(callback); "
    "window.framesAsked = () => held.length; "
    "window.releaseFrames = () => { holding = false; held.splice(0).forEach(frame); "
    "return 'released'; }; })()";

// A page's viewport, in CSS pixels.
struct PageSize {
    int width, height;
};
// Phones and tablets upright and sideways, and a small laptop's screen.
constexpr PageSize kPageSizes[] = {{360, 640}, {640, 360}, {390, 844}, {768, 1024}, {1280, 800}};

// The page's layout at the screen it has now: the viewport, how wide its content is, the
// canvas's box, all CSS px; its buffer's pixels, and the device pixels to one.
struct Layout {
    double width, height, contentWidth, left, top, shownWidth, shownHeight, pixelsWide, pixelsHigh,
        ratio;
};
constexpr const char* kLayout =
    "(c => { const r = c.getBoundingClientRect(); return [innerWidth, innerHeight, "
    "document.documentElement.scrollWidth, r.left, r.top, r.width, r.height, c.width, c.height, "
    "devicePixelRatio].join(' '); })(document.getElementById('canvas'))";
Layout layoutOf(const std::vector<double>& values);
// The canvas whole at 4:3 on the screen, no sideways scrolling, and its buffer the device
// pixels it covers.
void expectFits(const Layout& page, const PageSize& screen);

// The browser's default options with one more of them on.
xsession::BrowserOptions withOption(bool xsession::BrowserOptions::*option);

// The world's gravity, m/s², and its fixed step, s.
constexpr double kGravity = -10, kFixedStep = 1.0 / 60;

// Where the game draws the ball after so many steps of its fall from rest: Bullet takes the
// velocity on first, then the place, so the body falls g h² n (n + 1) / 2, and the game draws
// its motion state, which Bullet keeps a step behind: g h² n (n - 1) / 2.
inline Vec3f ballAfter(int steps) {
    const double fallen = kGravity * kFixedStep * kFixedStep * steps * (steps - 1) / 2;
    return {kBallStartX, static_cast<float>(kBallStartY + fallen), kBallStartZ};
}

class WebGame : public testing::TestWithParam<xsession::Engine> {
   protected:
    virtual xsession::BrowserOptions options() const {
        return {};
    }
    // Once an engine's page has failed to start the game, its later cases are skipped with that
    // reason: each would wait out its load's time for the same fault.
    void SetUp() override {
        if (options().touch && platform().noTouch) GTEST_SKIP() << platform().noTouch;
        if (!startFailure().empty()) GTEST_SKIP() << startFailure();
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
    // Why the engine's page failed to start the game in an earlier case, or "".
    std::string& startFailure() {
        static std::string failures[3];
        return failures[static_cast<int>(GetParam())];
    }
    // Whether the game's seventeen lines come to the panel within the load's time; where they
    // never do, why is startFailure(), and the engine's later cases are skipped (SetUp).
    bool gameStarts();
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
    std::string text(const char* selector);
    // The browser's console: its messages of one type, each a line, as the game printed them;
    // with no type, every message, each after its type.
    std::string consoleLog(const char* type = "log");
    // Where a world point shows in the canvas's picture, which has picture's pixels: the game's
    // window, 800 x 600 CSS px, shown at the screen's own pixels.
    Pixel seen(Vec3f point, double yawDegrees, double pitchDegrees) const {
        return project(point, yawDegrees, pitchDegrees, picture.width, picture.height);
    }
    // Shots of the canvas until the ball marker shows at the pixel; the last one taken.
    Image ballAt(Pixel p, double seconds);
    // The page's next so many animation frames, each as soon as the last has run.
    void hurry(int frames) {
        command("hurry " + std::to_string(frames));
    }
    // The game running with the ball at rest, level, yaw 0.
    void ballAtRest() {
        ASSERT_TRUE(gameStarts()) << startFailure();
        const Pixel ball = seen(kBallAtRest, 0, 0);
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
    void lock();
    std::string lockHolder() {
        return eval("String(document.pointerLockElement?.id)");
    }
    // Space on the canvas: the pause, or the resume.
    void spaceOnTheCanvas() {
        command("focus #canvas");
        key("Space");
    }
    // Escape on the canvas, and the page's word that the game ended with status 0.
    void quit() {
        command("focus #canvas");
        key("Escape");
        EXPECT_TRUE(ended("0")) << "status " << status();
    }
    // Whether a pause given before the game's first frame holds the ball in the air through the
    // frames of its whole fall (a ball the pause did not stop is at rest by then), with the
    // picture then. The page is loaded again with its animation frames held back until the
    // pause is given: the game takes keys from its start, and steps only in a frame, so the
    // ball cannot fall first, however slowly the machine gives the pause.
    bool pauseHoldsTheBall(const std::function<void()>& pause, Image* paused);
    // Whether the view still shows the scene after hostile input, where a NaN in the angles or
    // the eye would leave nothing drawn: level again (the look keys stop at straight down), then
    // a whole turn in steps, some view of which shows the ground or the frames.
    bool someViewDrawn();
    // Where a locked pointer's later movement counts from, in CSS px from the canvas's corner.
    // Firefox sends a move of its own as the click's pointer goes back to the window's centre,
    // which is that lock's first (waited for: it can come late); in Chromium the harness's
    // first move, to x, y, is.
    std::pair<int, int> firstLockedMove(int x, int y);
    // The page's viewport, in CSS pixels and device pixels to one.
    void viewport(const PageSize& screen, int scale = 1) {
        command("viewport " + std::to_string(screen.width) + " " + std::to_string(screen.height) +
                " " + std::to_string(scale));
    }
    // A finger, by its name: put down, moved and lifted X, Y CSS pixels from the canvas's corner,
    // or put down on the middle of an element.
    void touch(const std::string& finger, const char* action, double x = 0, double y = 0);
    void press(const std::string& finger, const std::string& selector) {
        command("touch " + finger + " press " + selector);
    }
    void lift(const std::string& finger) {
        command("touch " + finger + " end");
    }
    // The numbers a page expression gives, space-separated.
    std::vector<double> numbers(const std::string& expression);
    // The page's layout once the canvas's buffer has followed its screen: the page is told of a
    // change of the screen at its next frame, and the buffer follows then. As it was last if it
    // never followed, which expectFits tells.
    Layout layoutFollowed();
    // The game fullscreen (its button clicked), once the canvas covers the screen and its buffer
    // has followed: until the game's next frame takes the new size, the browser shows its last
    // frame stretched over the screen. Fails the case when it never does.
    Layout fullscreenFollowed();

    // The canvas's picture's size: its buffer's, the window shown at the screen's own pixels.
    PageSize picture = {kWindowWidth, kWindowHeight};

   public:
    // One browser for the cases of one process: CTest runs each engine's in one.
    static BrowserRun browser;
};

// The kinds of browser that some cases want; the driver starts its browser anew for each.

// Chromium composites on its GL here, as a browser composites on a GPU: the harness's
// software compositing reads WebGL frames back, and Chromium warns of each stall on the console.
class WebGameComposited : public WebGame {
   protected:
    xsession::BrowserOptions options() const override {
        return withOption(&xsession::BrowserOptions::gpuCompositing);
    }
};

// With no network but the page's own origin.
class WebGameOffline : public WebGame {
   protected:
    xsession::BrowserOptions options() const override {
        return {true, true};
    }
};

// The page as an app, and offline once it has been visited (web_installed_test.cpp).
class WebGameInstalled : public WebGame {
   protected:
    // The game's lines in the panel, and its first picture of the level.
    void started();
    // The release that each of the page's own text files came from, as a release made by
    // releaseOf marks it: "none" for the page as built.
    std::string releases();
    // The game started and its worker active, which has kept the page.
    void keptByItsWorker();
    // Seconds from a reload of the page until the game has started again.
    double secondsToRestart();
};

// A phone's page, played with fingers alone: Chromium emulates one, Firefox is launched with a
// touch screen (web_screens_test.cpp).
class WebGameByTouch : public WebGame {
   protected:
    xsession::BrowserOptions options() const override {
        return withOption(&xsession::BrowserOptions::touch);
    }
    // The page on an upright phone that shows the canvas at half scale, the ball at rest.
    void onHalfScalePhone();
    // A control held for a while by one finger and let go: how many key events of its key the
    // canvas had (countKeys), each a whole step, with the ball marker then where the yaw and
    // pitch of that many steps put it; 0 when it is not there.
    int heldSteps(const char* control, const char* key, int yawSign, int pitchSign, double yaw,
                  double pitch);
    // From now on the page counts the key events the canvas has, by key, in keysSeen.
    void countKeys();
};

// Gamepads plugged in by the harness, with the page's frames stepped one at a time at 64 a second
// of the page's own time (web_pad_test.cpp): whatever the machine's pace, the game takes a pad's
// controls frame by frame.
class WebGameWithPads : public WebGame {
   protected:
    xsession::BrowserOptions options() const override {
        return withOption(&xsession::BrowserOptions::pads);
    }
    // The page's next so many frames, each as soon as the last has run, or until the game has
    // left its loop.
    void step(int frames) {
        command("step " + std::to_string(frames));
    }
    // The game started, its first frame asked for and held.
    void started();
    // The game started and stepped through its ball's fall to rest.
    void atRest();
    // Escape on the canvas, and the frame in which the game leaves its loop.
    void quit();
    // The harness's pad number pad plugged in, its id kPadId and its number; mapping "standard"
    // or "none".
    void plug(int pad, const char* mapping = "standard");
    void axes(int pad, double leftX, double leftY, double rightX, double rightY);
    void button(int pad, int number, bool down);
    void unplug(int pad) {
        command("pad unplug " + std::to_string(pad));
    }
    // What the cases share (web_pad_test.cpp): the picture, once the browser shows the last
    // stepped frame, and the keys that take a pad's walk or look back by the closed forms of the
    // game's own steps.
    Image shot() {
        eval("framesShown()");
        return canvasShot(browser);
    }
    // The walk key typed so many times, each in a frame of its own, so many steps, and the frame
    // that shows the last.
    void walk(const char* walkKey, int times);
    // The turn or look key typed so many times, and a frame to show it.
    void turn(const char* turnKey, int times);
    // Whether the picture is the one before, but for the millimetres that a walk's steps there
    // and back leave.
    bool sameAs(const Image& before);
    // The degrees a turn to the right shows, found by turning back left a degree at a time until
    // the picture is the one before; -1 past most.
    int turnedRight(const Image& before, int most);
    // The game at rest and turned 30 degrees left by its keys: the ball near the view's middle,
    // with room to turn right.
    void facingTheBall();
    // The pad's left stick held so for a walk's frames and let go, then the key that walks the
    // other way typed as often as the held walk gave its key.
    void walkAndBack(int pad, double x, double y, const char* back);
    // The pad's right stick pushed right all the way for a quarter second, then the view turned
    // back by the keys as far as the look's speed turns it in that time.
    void lookRightAndBack(int pad);
};
// The id the harness's pads are given, their number after it.
constexpr const char* kPadId = "Holvane Test Pad";

// Without WebGL, the web's form of no display.
class WebGameWithoutWebGL : public WebGame {
   protected:
    xsession::BrowserOptions options() const override {
        return {false, false};
    }
};

}  // namespace e2e
