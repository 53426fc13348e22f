// web_game.cpp -- the web cases' fixture, the order of their suites, and the process that runs
// one engine's cases in one browser
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "web_game.h"

#include <algorithm>
#include <cmath>

using namespace xsession;

namespace e2e {

Layout layoutOf(const std::vector<double>& values) {
    Layout page{};
    if (values.size() == 10)
        page = {values[0], values[1], values[2], values[3], values[4],
                values[5], values[6], values[7], values[8], values[9]};
    return page;
}

void expectFits(const Layout& page, const PageSize& screen) {
    const std::string at = std::to_string(screen.width) + " x " + std::to_string(screen.height);
    EXPECT_LE(page.contentWidth, page.width) << "scrolls sideways at " << at;
    EXPECT_GE(page.left, 0) << at;
    EXPECT_GE(page.top, 0) << at;
    EXPECT_LE(page.left + page.shownWidth, page.width + 0.5) << "canvas cut off at " << at;
    EXPECT_LE(page.top + page.shownHeight, page.height + 0.5) << "canvas cut off at " << at;
    EXPECT_NEAR(page.shownWidth * 3, page.shownHeight * 4, 2.0) << "not 4:3 at " << at;
    EXPECT_EQ(page.pixelsWide, std::round(page.shownWidth * page.ratio))
        << "the buffer is not the device pixels across at " << at;
    EXPECT_EQ(page.pixelsHigh, std::round(page.shownHeight * page.ratio))
        << "the buffer is not the device pixels down at " << at;
}

BrowserOptions withOption(bool BrowserOptions::*option) {
    BrowserOptions options;
    options.*option = true;
    return options;
}

BrowserRun WebGame::browser;

std::string WebGame::text(const char* selector) {
    const std::string path = tempPath("text");
    command(std::string("text ") + selector + " " + path);
    std::string shown = readFile(path);
    unlink(path.c_str());
    return shown;
}

std::string WebGame::consoleLog(const char* type) {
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

bool WebGame::gameStarts() {
    if (waitUntil([&] { return text("#console") == kConsole; }, kLoadSeconds, kShotSeconds))
        return true;
    startFailure() = std::string("the page never started the game (status \"") + status() +
                     "\"); its panel showed:\n" + text("#console");
    return false;
}

Image WebGame::ballAt(Pixel p, double seconds) {
    Image image;
    waitUntil(
        [&] {
            image = canvasShot(browser);
            return image.width > p.x && image.height > p.y && blueAround(image, p);
        },
        seconds, kCanvasShotSeconds);
    return image;
}

void WebGame::lock() {
    // The page counts the moves the locked pointer makes from now on (firstLockedMove).
    eval(
        "window.lockedMoves = 0, document.addEventListener('mousemove', () => { "
        "if (document.pointerLockElement) ++window.lockedMoves; }), 'counting'");
    command("click #canvas");
    ASSERT_TRUE(waitUntil([&] { return lockHolder() == "canvas"; }, kShowSeconds, kShotSeconds))
        << "the click locked no pointer";
}

bool WebGame::pauseHoldsTheBall(const std::function<void()>& pause, Image* paused) {
    command(std::string("reload ") + kHeldFrames);
    const bool started = gameStarts();
    EXPECT_TRUE(started) << startFailure();
    pause();
    EXPECT_EQ(eval("releaseFrames()"), "released");
    hurry(kFallFrames);
    *paused = settled([&] { return canvasShot(browser); });
    return started && !blueAround(*paused, seen(kBallAtRest, 0, 0));
}

bool WebGame::someViewDrawn() {
    key("v", 181);
    key("f", 90);
    for (int step = 0; step < 12; ++step) {
        key(",", 30);
        if (waitUntil(
                [&] {
                    const Image shot = canvasShot(browser);
                    return share(shot, 0, shot.height, isBlack) < 0.99;
                },
                kQuietSeconds, kCanvasShotSeconds))
            return true;
    }
    return false;
}

std::pair<int, int> WebGame::firstLockedMove(int x, int y) {
    if (!platform().lockedMovesFromCentre) {
        move(x, y);
        return {x, y};
    }
    // Firefox's own move may come after the lock, on a loaded machine after the harness's next.
    waitUntil([&] { return eval("String(window.lockedMoves > 0)") == "true"; }, kShowSeconds,
              kShotSeconds);
    std::sscanf(eval("(r => [innerWidth / 2 - r.left, innerHeight / 2 - r.top].join(' '))"
                     "(document.getElementById('canvas').getBoundingClientRect())")
                    .c_str(),
                "%d %d", &x, &y);
    return {x, y};
}

void WebGame::touch(const std::string& finger, const char* action, double x, double y) {
    std::ostringstream line;
    line << "touch " << finger << " " << action << " " << x << " " << y;
    command(line.str());
}

std::vector<double> WebGame::numbers(const std::string& expression) {
    std::istringstream words(eval(expression));
    std::vector<double> values;
    for (double value = 0; words >> value;) values.push_back(value);
    return values;
}

void WebGameWithPads::started() {
    ASSERT_TRUE(gameStarts()) << startFailure();
    ASSERT_TRUE(
        waitUntil([&] { return eval("framesWaiting()") != "0"; }, kLoadSeconds, kShotSeconds))
        << "the game's loop never asked for a frame";
}

void WebGameWithPads::atRest() {
    ASSERT_NO_FATAL_FAILURE(started());
    step(kFallFrames);
    ballAtRest();
    // Every key sets the walk straight down, and the first after the fall brings the player its
    // last fraction of a millimetre onto the ground: a key that does nothing else takes it, so
    // that a case's walks and turns there and back give the picture back whole.
    command("focus #canvas");
    key("x");
    step(1);
}

void WebGameWithPads::quit() {
    command("focus #canvas");
    key("Escape");
    step(1);
    EXPECT_TRUE(ended("0")) << "status " << status();
}

void WebGameWithPads::plug(int pad, const char* mapping) {
    const std::string number = std::to_string(pad);
    command("pad plug " + number + " " + mapping + " " + kPadId + " " + number);
}

void WebGameWithPads::axes(int pad, double leftX, double leftY, double rightX, double rightY) {
    std::ostringstream line;
    line << "pad axes " << pad << " " << leftX << " " << leftY << " " << rightX << " " << rightY;
    command(line.str());
}

void WebGameWithPads::button(int pad, int number, bool down) {
    command("pad button " + std::to_string(pad) + " " + std::to_string(number) +
            (down ? " down" : " up"));
}

namespace {

bool bufferFollowed(const Layout& page) {
    return page.pixelsWide == std::round(page.shownWidth * page.ratio) &&
           page.pixelsHigh == std::round(page.shownHeight * page.ratio);
}

}  // namespace

Layout WebGame::layoutFollowed() {
    Layout page{};
    waitUntil(
        [&] {
            page = layoutOf(numbers(kLayout));
            return bufferFollowed(page);
        },
        kShowSeconds, kShotSeconds);
    return page;
}

Layout WebGame::fullscreenFollowed() {
    command("click #fullscreen");
    Layout page{};
    // A fullscreen that fills the window has the toolbar's place too once it is gone.
    const int lowest = platform().fullscreenFillsTheWindow ? kScreenHeight + 1 : 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            page = layoutOf(numbers(kLayout));
            return page.shownWidth == page.width && page.shownHeight == page.height &&
                   page.height >= lowest && bufferFollowed(page);
        },
        kShowSeconds, kShotSeconds))
        << "fullscreen never covered the window with the canvas's buffer at its pixels";
    return page;
}

namespace {

// The browser ends with the cases, however they went.
class BrowserEnds : public testing::Environment {
    void TearDown() override {
        stopBrowser(WebGame::browser);
    }
};

std::string engineCase(const testing::TestParamInfo<Engine>& info) {
    return engineName(info.param);
}

}  // namespace

// The suites run in the order they are instantiated here, and the driver starts its browser
// anew whenever a case wants another kind of it (Firefox takes some 3.5 processor-seconds to
// start): the clean start first (Chromium composites on its GL for it), then the cases of the
// browser as launched by default, the pads' cases (Firefox is launched with its gamepad test
// service for them), the touch cases (Firefox is launched with a touch screen for them) and last
// the page without WebGL, so that Chromium starts three times and Firefox four. This file is
// linked before the cases' own, so its suites are the first registered.
#define HOLVANE_ENGINES(fixture)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Engines, fixture,                                                   \
                             testing::Values(Engine::Chromium, Engine::Firefox, Engine::WebKit), \
                             engineCase)
HOLVANE_ENGINES(WebGameComposited);
HOLVANE_ENGINES(WebGame);
HOLVANE_ENGINES(WebGameOffline);
HOLVANE_ENGINES(WebGameInstalled);
HOLVANE_ENGINES(WebGameWithPads);
HOLVANE_ENGINES(WebGameByTouch);
HOLVANE_ENGINES(WebGameWithoutWebGL);

}  // namespace e2e

// A run whose cases were all skipped (an engine that cannot start here) reports 77: CTest's
// skip, never a pass. A case that one engine alone cannot run is skipped in its output only.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new e2e::NativeReference);
    testing::AddGlobalTestEnvironment(new e2e::BrowserEnds);
    if (RUN_ALL_TESTS() != 0) return 1;
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    return run.successful_test_count() == 0 && run.skipped_test_count() > 0 ? 77 : 0;
}
