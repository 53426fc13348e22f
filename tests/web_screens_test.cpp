// web_screens_test.cpp -- the web game on every screen: drawn at the screen's own pixels,
// following a zoom, fullscreen on a phone, and played with fingers alone
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "web_game.h"

using namespace xsession;
using namespace e2e;

namespace {

// A phone upright whose page shows the canvas at half the game's window, 400 x 300 CSS px, with
// a phone's three device pixels to one: the canvas's picture is 1200 x 900 pixels, and a
// finger's travel turns the view by twice its CSS pixels.
constexpr PageSize kHalfScalePage = {432, 900};
constexpr int kHalfScale = 2;
constexpr int kPhoneRatio = 3;
constexpr PageSize kHalfScalePicture = {kWindowWidth * kPhoneRatio / kHalfScale,
                                        kWindowHeight* kPhoneRatio / kHalfScale};
// A phone held sideways, CSS px: fullscreen, the game's window is the screen.
constexpr PageSize kSidewaysPhone = {844, 390};
// A laptop at two device pixels to one, and the picture it shows of the game's window.
constexpr int kLaptopRatio = 2;
constexpr PageSize kPictureAtTwo = {kWindowWidth * kLaptopRatio, kWindowHeight* kLaptopRatio};
// CSS pixels: the travel of a look on that screen, and the degrees of yaw it gives.
constexpr int kLookTravel = 15;
constexpr int kLookDegrees = kLookTravel * kHalfScale;
// The smallest control a thumb can press, CSS px.
constexpr double kThumb = 48;
// Seconds a turn or look control is held: a few of its key events, which keep the ball marker
// in view.
constexpr double kHoldSeconds = 0.3;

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

}  // namespace

// ---- The screen's own pixels: the game's window stays 800 x 600 CSS px, drawn into a buffer
// of as many pixels as the screen shows of it.

// A zoom to two device pixels to one under the loaded page: the buffer follows, and the whole
// level is the native game's own picture at 1600 x 1200, pixel for pixel; back at one, its
// picture at 800 x 600 again. At two, the same travel of the pointer in CSS pixels, unlocked
// and locked, turns the view as far as at one.
TEST_P(WebGame, FollowsAZoomToTwoDevicePixelsWithTheWholePictureAndTheSameLook) {
    ballAtRest();
    viewport({kScreenWidth, kScreenHeight}, kLaptopRatio);
    const Layout page = layoutFollowed();
    ASSERT_EQ(page.pixelsWide, kPictureAtTwo.width) << "the buffer did not follow the ratio";
    ASSERT_EQ(page.pixelsHigh, kPictureAtTwo.height) << "the buffer did not follow the ratio";
    EXPECT_EQ(page.shownWidth, kWindowWidth) << "the zoom changed the page's layout";
    EXPECT_EQ(page.shownHeight, kWindowHeight) << "the zoom changed the page's layout";
    const Image& reference = NativeReference::picture(kLaptopRatio);
    ASSERT_EQ(reference.width, kPictureAtTwo.width) << "the native game drew no level at rest";
    const Apart parted = apart(settled([&] { return canvasShot(browser); }), reference);
    EXPECT_LE(parted.count, kPixelsApartAtTwo) << parted;

    viewport({kScreenWidth, kScreenHeight});
    ASSERT_EQ(layoutFollowed().pixelsWide, kWindowWidth) << "the buffer did not follow the ratio";
    const Apart atOne =
        apart(settled([&] { return canvasShot(browser); }), NativeReference::picture());
    EXPECT_LE(atOne.count, kPixelsApart) << "back at one: " << atOne;

    viewport({kScreenWidth, kScreenHeight}, kLaptopRatio);
    picture = kPictureAtTwo;
    move(kCentreX, kCentreY);
    move(kCentreX - 30, kCentreY);
    const Pixel turned = seen(kBallAtRest, -30, 0);
    EXPECT_TRUE(blueAround(ballAt(turned, kShowSeconds), turned))
        << "the pointer's travel turned the view otherwise at two: ball expected at " << turned.x
        << ", " << turned.y;
    if (platform().noPointerLock) {
        quit();
        return;
    }
    // The click that locks the pointer moves it back to the middle first, which turns the view
    // back to level.
    ASSERT_NO_FATAL_FAILURE(lock());
    const auto [fromX, fromY] = firstLockedMove(kCentreX + 5, kCentreY);
    move(fromX - 30, fromY);
    EXPECT_TRUE(blueAround(ballAt(turned, kShowSeconds), turned))
        << "a locked pointer's travel turned the view otherwise at two: ball expected at "
        << turned.x << ", " << turned.y;
    key("Escape");
    ASSERT_TRUE(waitUntil([&] { return lockHolder() == "undefined"; }, kShowSeconds, kShotSeconds));
    quit();
}

// ---- Touch: a phone's page, played with fingers alone.

void WebGameByTouch::onHalfScalePhone() {
    viewport(kHalfScalePage, kPhoneRatio);
    picture = kHalfScalePicture;
    ballAtRest();
}

int WebGameByTouch::heldSteps(const char* control, const char* key, int yawSign, int pitchSign,
                              double yaw, double pitch) {
    const std::string count = std::string("keysSeen['") + key + "']";
    eval(count + " = 0");
    press("held", control);
    sleepSeconds(kHoldSeconds);
    lift("held");
    command("frames 2");
    const int steps = std::atoi(eval(count).c_str());
    const Pixel p = seen(kBallAtRest, yaw + yawSign * steps, pitch + pitchSign * steps);
    const Image shot = canvasShot(browser);
    const bool inside = p.x >= 2 && p.y >= 2 && p.x < shot.width - 2 && p.y < shot.height - 2;
    return inside && blueAround(shot, p) ? steps : 0;
}

void WebGameByTouch::countKeys() {
    eval(
        "window.keysSeen = {}, document.getElementById('canvas').addEventListener('keydown', "
        "e => { keysSeen[e.key] = (keysSeen[e.key] || 0) + 1; }), 'counting'");
}

// On every screen, and fullscreen on a phone held sideways at its three device pixels to one:
// the controls go with the game over the whole screen, whose device pixels the buffer is, the
// scene drawn whole; leaving gives the page back as it was.
TEST_P(WebGameByTouch, FitsEveryScreenWithThumbSizedControlsClearOfTheMiddle) {
    ASSERT_EQ(consoleActions().size(), 10u) << "the console names ten actions";
    for (const PageSize& size : kPageSizes) {
        viewport(size);
        const std::string at = std::to_string(size.width) + " x " + std::to_string(size.height);
        const Layout page = layoutFollowed();
        expectFits(page, size);
        expectControlsFit(page, eval(kControls), at);
    }
    EXPECT_NE(text("#by-touch").find("Drag a finger"), std::string::npos);
    EXPECT_EQ(eval("document.getElementById('capture').getClientRects().length"), "0")
        << "a phone is told of capturing a mouse";

    viewport(kSidewaysPhone, kPhoneRatio);
    const Layout before = layoutFollowed();
    expectFits(before, kSidewaysPhone);
    press("tap", "#fullscreen");
    lift("tap");
    ASSERT_TRUE(waitUntil([&] { return eval("String(document.fullscreenElement?.id)") == "game"; },
                          kShowSeconds, kShotSeconds))
        << "the game with its controls went not fullscreen";
    // Firefox's fullscreen fills its window, whatever the page's viewport; Chromium's, the
    // phone's screen.
    const Layout full = layoutFollowed();
    EXPECT_EQ(full.shownWidth, full.width);
    EXPECT_EQ(full.shownHeight, full.height);
    EXPECT_EQ(full.pixelsWide, full.width * kPhoneRatio) << "not the screen's device pixels";
    EXPECT_EQ(full.pixelsHigh, full.height * kPhoneRatio) << "not the screen's device pixels";
    expectControlsFit(full, eval(kControls), "fullscreen");
    picture = {static_cast<int>(full.pixelsWide), static_cast<int>(full.pixelsHigh)};
    ballAtRest();
    eval("document.exitFullscreen().then(() => 'left')");
    ASSERT_TRUE(waitUntil([&] { return eval("String(document.fullscreenElement?.id)") != "game"; },
                          kShowSeconds, kShotSeconds));
    const Layout after = layoutFollowed();
    EXPECT_EQ(after.shownWidth, before.shownWidth);
    EXPECT_EQ(after.pixelsWide, before.pixelsWide);
    EXPECT_EQ(after.pixelsHigh, before.pixelsHigh);
}

// One finger turns the view as the pointer does over the canvas shown at half scale, unlocked
// and locked: by the travel in the game's window's units. A finger put down anew, anywhere, only
// tells where it is, and a second finger on the canvas while the first looks does not look.
// The turn and look controls then act as their keys.
TEST_P(WebGameByTouch, AFingerLooksAsThePointerDoesAndTheControlsTurnAndLookAsTheirKeys) {
    onHalfScalePhone();
    command("focus #canvas");
    key("Space");
    const int centreX = kCentreX / kHalfScale, centreY = kCentreY / kHalfScale;
    move(centreX, centreY);
    move(centreX - kLookTravel, centreY);
    const Pixel turned = seen(kBallAtRest, -kLookDegrees, 0);
    const Image byPointer = ballAt(turned, kShowSeconds);
    ASSERT_TRUE(blueAround(byPointer, turned))
        << "ball expected at " << turned.x << ", " << turned.y;
    move(centreX, centreY);
    const Pixel level = seen(kBallAtRest, 0, 0);
    ASSERT_TRUE(blueAround(ballAt(level, kShowSeconds), level));

    // Far from where the pointer was: the touch only tells where it is.
    touch("look", "start", 60, 250);
    touch("look", "move", 60 - kLookTravel, 250);
    lift("look");
    const Image byFinger = ballAt(turned, kShowSeconds);
    EXPECT_EQ(byFinger.rgb, byPointer.rgb) << "a finger's travel turned the view otherwise";

    // A second finger down and moving while the first is still down: only the first looks.
    touch("first", "start", 60, 250);
    touch("second", "start", 300, 40);
    touch("second", "move", 320, 60);
    lift("second");
    lift("first");
    EXPECT_EQ(settled([&] { return canvasShot(browser); }).rgb, byPointer.rgb)
        << "a second finger on the canvas looked too";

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
    viewport(kHalfScalePage, kPhoneRatio);
    picture = kHalfScalePicture;
    EXPECT_TRUE(pauseHoldsTheBall([&] { tapPause("thumb"); }, &paused)) << "the ball fell to rest";
    tapPause("thumb");
    hurry(kFallFrames);
    ballAtRest();

    tapPause("pause");
    press("thumb", "#walk .up");
    touch("look", "start", 100, 100);
    touch("look", "move", 100 - kLookTravel, 100);
    const Pixel turned = seen(kBallAtRest, -kLookDegrees, 0);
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
    viewport(kHalfScalePage, kPhoneRatio);
    picture = kHalfScalePicture;
    ASSERT_TRUE(gameStarts()) << startFailure();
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
    // A touch laptop: a click has locked the pointer when a finger taps Quit, which lets the
    // pointer go first, since the browser keeps Escape while it is locked.
    ASSERT_NO_FATAL_FAILURE(lock());
    press("quit", "#quit");
    lift("quit");
    ASSERT_TRUE(ended("0")) << "Quit with the pointer locked: status " << status();
    EXPECT_EQ(lockHolder(), "undefined");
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

// A pad on a phone or tablet: while it plays, the touch controls step aside; a touch brings them
// back, and the pad's next push sends them aside again. The page takes the stand-in for the
// browser's pads here in every engine: the touch screen's Firefox has no gamepad service.
TEST_P(WebGameByTouch, TheTouchControlsStepAsideWhileAPadPlaysAndComeBackAtATouch) {
    command("pad stand-in");
    ballAtRest();
    const auto shown = [&] {
        return eval("String(document.getElementById('touch').getClientRects().length > 0)");
    };
    ASSERT_EQ(shown(), "true") << "no touch controls on a touch screen";
    command("pad plug 0 standard " + std::string(kPadId));
    EXPECT_TRUE(waitUntil([&] { return shown() == "false"; }, kShowSeconds, kShotSeconds))
        << "the touch controls stayed while a pad was plugged in";
    touch("tap", "start", 200, 150);
    lift("tap");
    EXPECT_TRUE(waitUntil([&] { return shown() == "true"; }, kShowSeconds, kShotSeconds))
        << "a touch did not bring the touch controls back";
    command("pad axes 0 0 0 1 0");
    EXPECT_TRUE(waitUntil([&] { return shown() == "false"; }, kShowSeconds, kShotSeconds))
        << "the touch controls stayed while the pad looked";
    command("pad axes 0 0 0 0 0");
}
