// web_pad_test.cpp -- the web game played with a gamepad: each control of the pad's mapping, its
// dead zone and its speeds, pads plugged and pulled out, a hidden tab, two pads, and what the
// page says of them; judged from the picture, the page's text and the status
// SPDX-FileCopyrightText: 2027 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "web_game.h"

using namespace xsession;
using namespace e2e;

namespace {

// The page's stepped frames, a display's 64 a second (the driver's kSteppedFrameMs).
constexpr int kFramesASecond = 64;
// The mapping as built (web/gamepad.cpp): the right stick turns the view 120 degrees a second at
// full travel; a held walk gives its key at once and thirty times a second after; Back quits
// once held for a second.
constexpr int kLookDegreesASecond = 120;
constexpr int kWalksASecond = 30;
constexpr int kQuitFrames = kFramesASecond;
// The standard mapping's buttons.
constexpr int kBack = 8, kStart = 9, kDpadUp = 12, kDpadDown = 13, kDpadLeft = 14, kDpadRight = 15;
// Frames a stick or a button is held to walk, a quarter second to look, and a spell of frames
// that must change nothing.
constexpr int kWalkFrames = 9;
constexpr int kLookFrames = kFramesASecond / 4;
constexpr int kQuietFrames = 20;
// Two seconds of frames, in which a slight push must turn, but by no more than an eighth of a
// full one's turn.
constexpr int kSlightFrames = 2 * kFramesASecond;
constexpr int kMostSlightDegrees = 2 * kLookDegreesASecond / 8;
// Seconds a hidden tab is held at the pad's controls: past Back's second.
constexpr double kHiddenSeconds = 1.5;

// The walk keys of a control held for so many frames: one at once, then one each thirtieth of a
// second of the frames' time.
int walksIn(int frames) {
    return 1 + (frames - 1) * kWalksASecond / kFramesASecond;
}

// Whole degrees a full push of the right stick turns the view in so many frames.
int degreesIn(int frames) {
    return frames * kLookDegreesASecond / kFramesASecond;
}

}  // namespace

void WebGameWithPads::walk(const char* walkKey, int times) {
    for (int i = 0; i < times; ++i) {
        key(walkKey);
        step(1);
    }
    // A pass draws its frame before its step: the next one shows the last step.
    step(1);
}

void WebGameWithPads::turn(const char* turnKey, int times) {
    key(turnKey, times);
    step(1);
}

bool WebGameWithPads::sameAs(const Image& before) {
    return apart(shot(), before).count <= kPixelsApart;
}

int WebGameWithPads::turnedRight(const Image& before, int most) {
    for (int degrees = 0; degrees <= most; ++degrees) {
        if (shot().rgb == before.rgb) return degrees;
        turn(",", 1);
    }
    return -1;
}

void WebGameWithPads::facingTheBall() {
    ASSERT_NO_FATAL_FAILURE(atRest());
    turn(",", 30);
}

void WebGameWithPads::walkAndBack(int pad, double x, double y, const char* back) {
    axes(pad, x, y, 0, 0);
    step(kWalkFrames);
    axes(pad, 0, 0, 0, 0);
    step(kQuietFrames);
    walk(back, walksIn(kWalkFrames));
}

void WebGameWithPads::lookRightAndBack(int pad) {
    axes(pad, 0, 0, 1, 0);
    step(kLookFrames);
    axes(pad, 0, 0, 0, 0);
    turn(",", degreesIn(kLookFrames));
}

// ---- The left stick and the D-pad walk as a held w, s, a or d: a key at once and thirty a
// second while held, none after. Each walk is walked back by its keys.

TEST_P(WebGameWithPads, TheLeftStickAndTheDPadWalkAsHeldKeysUntilLetGo) {
    struct Walk {
        const char* control;
        double x, y;
        int button;  // of the D-pad, or -1 for the stick
        const char* back;
    };
    const Walk walks[] = {
        {"the left stick forward", 0, -1, -1, "s"},
        {"the left stick back", 0, 1, -1, "w"},
        {"the left stick left", -1, 0, -1, "d"},
        {"the left stick right", 1, 0, -1, "a"},
        // A diagonal walks the way it is pushed most.
        {"the left stick right and a little forward", 0.9, -0.5, -1, "a"},
        {"the D-pad up", 0, 0, kDpadUp, "s"},
        {"the D-pad down", 0, 0, kDpadDown, "w"},
        {"the D-pad left", 0, 0, kDpadLeft, "d"},
        {"the D-pad right", 0, 0, kDpadRight, "a"},
    };
    ASSERT_NO_FATAL_FAILURE(atRest());
    plug(0);
    const Image before = shot();
    for (const Walk& w : walks) {
        if (w.button < 0) {
            walkAndBack(0, w.x, w.y, w.back);
        } else {
            button(0, w.button, true);
            step(kWalkFrames);
            button(0, w.button, false);
            step(kQuietFrames);
            walk(w.back, walksIn(kWalkFrames));
        }
        EXPECT_TRUE(sameAs(before))
            << w.control << " for " << kWalkFrames << " frames walked not " << walksIn(kWalkFrames)
            << " steps, or on once let go (" << platform().pads << ")";
    }
    quit();
}

// ---- The right stick looks as the mouse does: right turns right, up looks up, at 120 degrees a
// second when pushed all the way.

TEST_P(WebGameWithPads, TheRightStickLooksAsTheMouseDoesAtItsFullSpeed) {
    ASSERT_NO_FATAL_FAILURE(facingTheBall());
    plug(0);
    const Image before = shot();
    lookRightAndBack(0);
    EXPECT_TRUE(shot().rgb == before.rgb)
        << "pushed right for " << kLookFrames << " frames, the view did not turn "
        << degreesIn(kLookFrames) << " degrees right";
    axes(0, 0, 0, 0, -1);
    step(kLookFrames / 2);
    axes(0, 0, 0, 0, 0);
    turn("v", degreesIn(kLookFrames / 2));
    EXPECT_TRUE(shot().rgb == before.rgb)
        << "pushed up for " << kLookFrames / 2 << " frames, the view did not look "
        << degreesIn(kLookFrames / 2) << " degrees up";
    quit();
}

// ---- A worn pad at rest, 0.12 on every axis, moves nothing: the dead zone is round, past 0.17
// from the centre. Past it the look starts from nothing: a push of 0.22 turns a degree at most in
// two seconds, and one of 0.35 turns, slowly, its travel added up from less than a degree a frame.

TEST_P(WebGameWithPads, AWornPadAtRestMovesNothingAndASlightPushTurnsSlowly) {
    ASSERT_NO_FATAL_FAILURE(facingTheBall());
    plug(0);
    const Image before = shot();
    axes(0, 0.12, 0.12, 0.12, 0.12);
    step(kSlightFrames);
    axes(0, 0, 0, 0, 0);
    step(1);
    EXPECT_TRUE(shot().rgb == before.rgb) << "0.12 on every axis moved the view";
    axes(0, 0, 0, 0.22, 0);
    step(kSlightFrames);
    axes(0, 0, 0, 0, 0);
    step(1);
    EXPECT_LE(turnedRight(before, 1), 1) << "a push just past the dead zone jumped";
    axes(0, 0, 0, 0.35, 0);
    step(kSlightFrames);
    axes(0, 0, 0, 0, 0);
    step(1);
    const int degrees = turnedRight(before, kMostSlightDegrees);
    EXPECT_NE(degrees, 0) << "a push of 0.35 for two seconds turned the view not at all";
    EXPECT_NE(degrees, -1) << "a push of 0.35 turned past " << kMostSlightDegrees
                           << " degrees in two seconds, where a full one turns "
                           << 2 * kLookDegreesASecond;
    quit();
}

// ---- Start pauses once a press, however long it is held; Back quits only once held for a
// second, a locked pointer let go first, as the page's Quit does.

TEST_P(WebGameWithPads, StartPausesOnceAPressAndBackQuitsOnlyWhenHeldForASecond) {
    ASSERT_NO_FATAL_FAILURE(started());
    // The ball in its fall, at 12 m.
    constexpr int kFallingFrames = 165;
    step(kFallingFrames);
    plug(0);
    button(0, kStart, true);
    step(1);
    const Image paused = shot();
    const Pixel falling = seen(ballAfter(kFallingFrames), 0, 0);
    ASSERT_TRUE(blueAround(paused, falling))
        << "the ball is not in its fall at " << falling.x << ", " << falling.y;
    step(kFramesASecond);
    EXPECT_TRUE(shot().rgb == paused.rgb) << "Start held for a second paused more than once";
    button(0, kStart, false);
    step(kQuietFrames);
    EXPECT_TRUE(shot().rgb == paused.rgb) << "Start let go resumed the game";
    button(0, kStart, true);
    step(1);
    button(0, kStart, false);
    step(kQuietFrames);
    EXPECT_FALSE(shot().rgb == paused.rgb) << "Start pressed again did not resume the game";

    button(0, kBack, true);
    step(kQuitFrames / 2);
    button(0, kBack, false);
    step(kQuietFrames);
    EXPECT_EQ(status(), "") << "a brush of Back for half a second quit the game";
    const bool locking = !platform().noPointerLock;
    if (locking) {
        ASSERT_NO_FATAL_FAILURE(lock());
    }
    button(0, kBack, true);
    step(kQuitFrames);
    EXPECT_EQ(status(), "") << "Back quit before it was held for a second";
    EXPECT_TRUE(waitUntil(
        [&] {
            step(1);
            return status() == "0";
        },
        kShowSeconds, 0))
        << "Back held for a second did not quit: status " << status();
    EXPECT_TRUE(!locking || lockHolder() == "undefined") << "the quit left the pointer locked";
}

// ---- A pad pulled out lets go of what it held: its walk ends, and its Back counts no more. A
// pad plugged in mid-game plays at once.

TEST_P(WebGameWithPads, APadPulledOutLetsGoAndOnePluggedInMidGamePlaysAtOnce) {
    ASSERT_NO_FATAL_FAILURE(atRest());
    plug(0);
    const Image before = shot();
    axes(0, 0, -1, 0, 0);
    step(kWalkFrames);
    unplug(0);
    step(kQuietFrames);
    walk("s", walksIn(kWalkFrames));
    EXPECT_TRUE(sameAs(before)) << "the walk went on after its pad was pulled out";

    plug(1);
    button(1, kBack, true);
    step(kQuitFrames * 3 / 4);
    unplug(1);
    plug(2);
    button(2, kBack, true);
    step(kQuitFrames * 3 / 4);
    button(2, kBack, false);
    step(1);
    EXPECT_EQ(status(), "") << "Back held on a pad pulled out counted on the next";

    lookRightAndBack(2);
    EXPECT_TRUE(shot().rgb == before.rgb) << "a pad plugged in mid-game did not look at once";
    quit();
}

// ---- A pad without the standard mapping plays by its first four axes as the two sticks, and
// none of its buttons does anything; the page says that its buttons are not known.

TEST_P(WebGameWithPads, APadWithoutTheStandardMappingPlaysByItsSticksAlone) {
    ASSERT_NO_FATAL_FAILURE(atRest());
    plug(0, "none");
    EXPECT_NE(text("#pads").find("buttons are not known"), std::string::npos) << text("#pads");
    const Image before = shot();
    for (const int pressed : {kStart, kBack, kDpadUp}) button(0, pressed, true);
    step(kQuitFrames + kQuietFrames);
    EXPECT_EQ(status(), "") << "Back of a pad with no mapping quit";
    EXPECT_TRUE(shot().rgb == before.rgb) << "the D-pad of a pad with no mapping walked";
    // Paused by a Start it should not have, the game would walk nothing either way.
    axes(0, 0, -1, 0, 0);
    step(kWalkFrames);
    axes(0, 0, 0, 0, 0);
    step(kQuietFrames);
    EXPECT_FALSE(sameAs(before)) << "its left stick walked nothing (did its Start pause?)";
    walk("s", walksIn(kWalkFrames));
    EXPECT_TRUE(sameAs(before)) << "its left stick walked otherwise than a held w";
    const Image level = shot();
    lookRightAndBack(0);
    EXPECT_TRUE(shot().rgb == level.rgb) << "its right stick looked otherwise than the mouse";
    quit();
}

// ---- A hidden tab gets no frames, and the pad, read with the frames, moves nothing there: its
// sticks pushed and Back held through the hidden seconds, then let go, leave the view as it was
// and the game running. Shown again, the pad plays.

TEST_P(WebGameWithPads, AHiddenTabTakesNothingFromAPad) {
    if (platform().padsUnseenWhileHidden) command("pad stand-in");
    ASSERT_NO_FATAL_FAILURE(atRest());
    plug(0);
    const Image before = shot();
    command("hide");
    command("step free");
    axes(0, 0, -1, 1, -1);
    button(0, kBack, true);
    sleepSeconds(kHiddenSeconds);
    axes(0, 0, 0, 0, 0);
    button(0, kBack, false);
    command("show");
    command("frames 10");
    EXPECT_EQ(status(), "") << "Back held while the tab was hidden quit";
    EXPECT_TRUE(shot().rgb == before.rgb) << "the pad moved the view while its tab was hidden";
    axes(0, 0, 0, 1, 0);
    EXPECT_TRUE(
        waitUntil([&] { return !(shot().rgb == before.rgb); }, kShowSeconds, kCanvasShotSeconds))
        << "shown again, the pad did not turn the view";
    axes(0, 0, 0, 0, 0);
    quit();
}

// ---- Two pads play as one: each stick is the pad's that is pushed farthest, each pad's looks.

TEST_P(WebGameWithPads, TwoPadsPlayAsOne) {
    ASSERT_NO_FATAL_FAILURE(atRest());
    plug(0);
    plug(1);
    const Image before = shot();
    axes(0, 0, -1, 0, 0);
    axes(1, 0.5, 0, 0, 0);
    step(kWalkFrames);
    axes(0, 0, 0, 0, 0);
    axes(1, 0, 0, 0, 0);
    step(kQuietFrames);
    walk("s", walksIn(kWalkFrames));
    EXPECT_TRUE(sameAs(before)) << "two left sticks pushed did not walk the farthest one's way";
    const Image level = shot();
    lookRightAndBack(1);
    EXPECT_TRUE(shot().rgb == level.rgb) << "the second pad's right stick did not look";
    quit();
}

// ---- The page names each pad connected, as the browser gives its id, and says how it plays, a
// line each, gone with the pad; its help says that a button must be pressed first.

TEST_P(WebGameWithPads, ThePageNamesEachPadAndHowItPlays) {
    ASSERT_NO_FATAL_FAILURE(started());
    EXPECT_NE(text("#by-pad").find("press a button on your gamepad"), std::string::npos)
        << text("#by-pad");
    const auto lines = [&] { return eval("document.querySelectorAll('#pads p').length"); };
    EXPECT_EQ(lines(), "0");
    plug(0);
    const std::string first = text("#pads");
    for (const char* told : {"Holvane Test Pad 0", "left stick", "right stick", "Start", "Back"})
        EXPECT_NE(first.find(told), std::string::npos) << told << " is not in: " << first;
    plug(1, "none");
    EXPECT_EQ(lines(), "2");
    unplug(0);
    EXPECT_EQ(lines(), "1");
    EXPECT_EQ(text("#pads").find("Holvane Test Pad 0"), std::string::npos) << text("#pads");
    unplug(1);
    EXPECT_EQ(lines(), "0");
}
