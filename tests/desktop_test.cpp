// desktop_test.cpp -- the real game on the desktops players use: GNOME's mutter and KDE's
// kwin, each headless with its own Xwayland
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "running_game.h"
#include "test_support.h"
#include "xsession.h"

using namespace xsession;
using namespace support;
using namespace e2e;

// Between two looks at the pointer or the picture, seconds; how soon input must show, seconds.
constexpr double kPollSeconds = 0.05;
constexpr double kInputSeconds = 10.0;
// The turn keys each case sends, and the pointer's travel for mouse look, pixels.
constexpr int kTurns = 20;
constexpr int kLookTravel = 100;

// One compositor, started headless for the case and ended with it, and the game on it.
class OnDesktop : public testing::TestWithParam<Compositor> {
   protected:
    void SetUp() override {
        desktop = startDesktop(GetParam());
        if (!desktop.failure.empty()) GTEST_SKIP() << desktop.failure;
        run = startGame(desktop.server);
        ASSERT_TRUE(findWindow(run.client, "Holvane", kWindowSeconds, run.pid))
            << "no window; stderr: " << readFile(run.stderrPath);
        // kwin shows a new window in a 1 x 1 frame at 0,0 first, and places it afterwards.
        ASSERT_TRUE(waitUntil(
            [&] {
                const Geometry g = windowGeometry(run.client);
                return g.x != 0 || g.y != 0;
            },
            kWindowSeconds, kPollSeconds))
            << "the window was never placed";
    }
    void TearDown() override {
        endGame(run);
        stopDesktop(desktop);
    }
    // The picture once two screenshots in a row agree.
    Image settledPicture() {
        Image last = screenshot(run.client), now;
        waitUntil(
            [&] {
                now = screenshot(run.client);
                const bool same = now.rgb == last.rgb;
                last = now;
                return same;
            },
            kInputSeconds, kPollSeconds);
        return last;
    }
    // Waits for a picture other than the one given; whether one came.
    bool pictureChangesFrom(const Image& before) {
        return waitUntil([&] { return screenshot(run.client).rgb != before.rgb; }, kInputSeconds,
                         kPollSeconds);
    }
    Desktop desktop;
    GameRun run;
};

static std::string compositorCase(const testing::TestParamInfo<Compositor>& info) {
    return info.param == Compositor::Mutter ? "Mutter" : "Kwin";
}

// Both compositors honour the position hint as the frame's corner, their title bar above the
// game's area: the client area sits the frame's own borders from the centred place.
TEST_P(OnDesktop, PlacesTheFrameCentredAndThePointerAtTheCentreOfTheGamesArea) {
    EXPECT_EQ(windowTitle(run.client), "Holvane");
    const int left = (kDefaultScreen.width - 800) / 2, top = (kDefaultScreen.height - 600) / 2;
    // A window manager may move the window more than once as it frames it: the last place is
    // the one that stays.
    Geometry g{};
    FrameExtents frame{};
    waitUntil(
        [&] {
            g = windowGeometry(run.client);
            frame = frameExtents(run.client);
            return g.x - frame.left == left && g.y - frame.top == top;
        },
        kInputSeconds, kPollSeconds);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);
    EXPECT_EQ(g.x - frame.left, left);
    EXPECT_EQ(g.y - frame.top, top);
    const PointerPosition at = pointerOnceAt(run.client, 400, 300, kInputSeconds);
    EXPECT_EQ(at.x, 400);
    EXPECT_EQ(at.y, 300);
    std::printf(
        "%s: frame at %d, %d (borders %ld, %ld, %ld, %ld), game's area at %d, %d, "
        "pointer at %d, %d in it\n",
        compositorName(GetParam()), g.x - static_cast<int>(frame.left),
        g.y - static_cast<int>(frame.top), frame.left, frame.right, frame.top, frame.bottom, g.x,
        g.y, at.x, at.y);
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

// A turn key, then mouse look, each change the picture.
TEST_P(OnDesktop, TurnsThePictureWithTheKeysAndWithTheMouse) {
    ASSERT_EQ(pointerOnceAt(run.client, 400, 300, kInputSeconds).x, 400);
    sendKey(run.client, "space");
    const Image still = screenshot(run.client);
    for (int i = 0; i < kTurns; ++i) sendKey(run.client, "comma");
    EXPECT_TRUE(pictureChangesFrom(still)) << "the turn key left the picture as it was";
    // Paused, the picture stands still once the last turn is drawn: only then can a change be
    // mouse look's.
    const Image turned = settledPicture();
    // Xwayland 24 (Debian 13) takes XTest's pointer motion only through a desktop portal, which
    // a headless session has none of; a warp is the server's own motion, on either, but it can
    // be dropped there before the compositor has given the window the pointer, so it is made
    // again, a pixel further each time, until the picture shows it.
    int step = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            warpPointer(run.client, 400 + kLookTravel + step++, 300);
            return screenshot(run.client).rgb != turned.rgb;
        },
        kInputSeconds, kPollSeconds))
        << "the pointer's moves left the picture as it was";
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

class LeavingDesktop : public OnDesktop {};

// The desktop's own close and Escape: status 0 and exactly the seventeen lines each time.
TEST_P(LeavingDesktop, EndsWithStatusZeroAndTheSeventeenLinesThroughItsCloseAndEscape) {
    closeThroughDesktop(run.client);
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0) << readFile(run.stderrPath);
    EXPECT_EQ(readFile(run.stdoutPath), kConsole);
    endGame(run);
    run = startGame(desktop.server);
    ASSERT_TRUE(findWindow(run.client, "Holvane", kWindowSeconds, run.pid));
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0) << readFile(run.stderrPath);
    EXPECT_EQ(readFile(run.stdoutPath), kConsole);
    EXPECT_EQ(readFile(run.stderrPath), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnDesktop, testing::Values(Compositor::Mutter, Compositor::Kwin),
                         compositorCase);
INSTANTIATE_TEST_SUITE_P(Desktops, LeavingDesktop,
                         testing::Values(Compositor::Mutter, Compositor::Kwin), compositorCase);
