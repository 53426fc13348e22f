// e2e_test.cpp -- the real holvane binary in a private X server, driven with real X events
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "running_game.h"
#include "test_support.h"
#include "xsession.h"

using namespace xsession;
using namespace support;
using namespace e2e;

// How soon after the window is first seen its WM_CLASS must be there, seconds.
constexpr double kClassSeconds = 1.0;
// Between two looks at the pointer, seconds.
constexpr double kPollSeconds = 0.05;

struct Placement {
    const char* name;
    ScreenSize screen;
    std::vector<std::string> args;
};

// Pixels: the most a window frame's side border and its top (title bar and border) may take.
constexpr int kMaxFrameBorder = 16;
constexpr int kMaxTitleBar = 64;

class WindowPlacement : public RunningGame, public testing::WithParamInterface<Placement> {};

TEST_P(WindowPlacement, IsTitledHolvaneAndKeepsItsSize) {
    const Placement& c = GetParam();
    start(c.screen, c.args);
    EXPECT_EQ(windowTitle(run.client), "Holvane");
    const Geometry g = windowGeometry(run.client);
    const bool room = c.screen.width >= 800 && c.screen.height >= 600;
    if (room || !kPlatform.fitsWindowToScreen) {
        EXPECT_EQ(g.width, 800);
        EXPECT_EQ(g.height, 600);
    } else {
        EXPECT_LT(g.width, 800);
        EXPECT_LE(g.width, c.screen.width + 2 * kMaxFrameBorder);
        EXPECT_LT(g.height, 600);
        EXPECT_LE(g.height, c.screen.height + kMaxTitleBar);
    }
    // Centred where the screen has room; a smaller screen leaves the placing to the server.
    if (room) {
        const int left = g.x - (c.screen.width - 800) / 2, top = g.y - (c.screen.height - 600) / 2;
        if (kPlatform.frameAtPosition) {
            // The frame's corner is there: the client area lies within a border, and a title
            // bar taller than the border, of it.
            EXPECT_GE(left, 0);
            EXPECT_LE(left, kMaxFrameBorder);
            EXPECT_GT(top, left);
            EXPECT_LE(top, kMaxTitleBar);
        } else {
            EXPECT_EQ(left, 0);
            EXPECT_EQ(top, 0);
        }
    }
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacement,
    testing::Values(Placement{"Centred", kDefaultScreen, {}},
                    Placement{"CentredOnOddScreen", {1025, 769}, {}},
                    Placement{"SmallScreen", {640, 480}, {}},
                    Placement{
                        "GeometryOptionIgnored", kDefaultScreen, {"-geometry", "320x200+10+20"}},
                    Placement{"UnknownArgumentIgnored", kDefaultScreen, {"--level", "7"}}),
    [](const testing::TestParamInfo<Placement>& info) { return info.param.name; });

// Docks and task switchers match a running window to its desktop entry by WM_CLASS; it must
// be there as soon as the window is, or right after.
TEST_F(RunningGame, WindowClassMatchesTheDesktopEntry) {
    startServer();
    launch();
    const WindowClass found = windowClass(run.client, kClassSeconds);
    const std::string entry = readFile(sourceFile("app/holvane.desktop"));
    const std::string key = "\nStartupWMClass=";
    const size_t at = entry.find(key);
    ASSERT_NE(at, std::string::npos) << "no StartupWMClass in the desktop entry";
    const size_t begin = at + key.size();
    const std::string entryClass = entry.substr(begin, entry.find('\n', begin) - begin);
    EXPECT_EQ(found.className, kPlatform.windowClass ? kPlatform.windowClass : entryClass);
    EXPECT_EQ(found.instance, kPlatform.windowInstance);
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

// The game warps the pointer to its window's centre once at start-up. The server starts the
// pointer at the screen's centre, which is the centred window's: it is moved to a corner first,
// so a game that never warps leaves it there.
TEST_F(RunningGame, WarpsThePointerToTheWindowCentreAtStart) {
    startServer();
    XClient screen = connectX(server);
    movePointerOnScreen(screen, 5, 7);
    ASSERT_EQ(pointerPosition(screen).x, 5);
    launch();
    const PointerPosition at = pointerOnceAt(run.client, 400, 300, kWindowSeconds);
    EXPECT_EQ(at.x, 400);
    EXPECT_EQ(at.y, 300);
    disconnectX(screen);
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

// How soon the pointer must follow the window to its place, seconds: a few frames.
constexpr double kPlacedSeconds = 10.0;

// A window manager may place the window only after the game has set it up and warped the
// pointer into it, as kwin does (a 1 x 1 frame at 0,0 first). The pointer starts in a corner,
// so neither warp can be taken for the other.
class LatePlacement : public RunningGame {
   protected:
    // The game under the late-placing manager, its window mapped in the frame and the set-up
    // warp made against it there.
    void startPlacedLate() {
        startServer();
        screen = connectX(server);
        movePointerOnScreen(screen, 5, 7);
        placer = startLatePlacer(server);
        run = startGame(server);
        ASSERT_TRUE(waitUntil([&] { return serveRequests(placer); }, kWindowSeconds, kPollSeconds))
            << "no window asked to be mapped; stderr: " << readFile(run.stderrPath);
        ASSERT_TRUE(waitUntil([&] { return pointerAt(400, 300); }, kWindowSeconds, kPollSeconds))
            << "no set-up warp: the pointer is at " << at.x << ", " << at.y;
    }
    // Whether the pointer is at x, y on the screen; where it was, in at.
    bool pointerAt(int x, int y) {
        serveRequests(placer);
        at = pointerPosition(screen);
        return at.x == x && at.y == y;
    }
    void place() {
        placeWindow(placer, left, top);
        run.client.window = placer.client.window;
    }
    void TearDown() override {
        stopLatePlacer(placer);
        disconnectX(screen);
        RunningGame::TearDown();
    }
    XClient screen;
    LatePlacer placer;
    PointerPosition at{};
    // Where the placement puts the window's corner: centred on the screen.
    const int left = (kDefaultScreen.width - 800) / 2, top = (kDefaultScreen.height - 600) / 2;
};

// Once placed, the pointer must be at the centre of the game's area all the same.
TEST_F(LatePlacement, CentresThePointerOnceAWindowManagerPlacesTheWindowLate) {
    if (kPlatform.windowManager) GTEST_SKIP() << "openbox manages this platform's screen already";
    ASSERT_NO_FATAL_FAILURE(startPlacedLate());
    place();
    EXPECT_TRUE(
        waitUntil([&] { return pointerAt(left + 400, top + 300); }, kPlacedSeconds, kPollSeconds))
        << "the pointer is at " << at.x << ", " << at.y << " once the window is placed";
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

// Seconds the game is given to take in a pointer move: hundreds of passes of its loop.
constexpr double kMoveTakenSeconds = 1.0;
// The ball's fall to rest and the keys' turn, seconds: as the picture cases allow.
constexpr double kRestAndTurnSeconds = 120.0;

// Once the player has moved the pointer it is theirs: a move that comes before the placement
// ends the wait for it, so the placement brings no warp to the centre, whose motion mouse look
// would take for a move of the player's. The move goes to the one pixel of the window that its
// frame shows, at 0,0: the game's first pointer event, which mouse look only remembers. After
// the placement the turn keys turn the view from level, and the pointer is where the player
// left it.
TEST_F(LatePlacement, LeavesThePointerToThePlayerWhoMovedItBeforeALatePlacement) {
    if (kPlatform.windowManager) GTEST_SKIP() << "openbox manages this platform's screen already";
    ASSERT_NO_FATAL_FAILURE(startPlacedLate());
    movePointerOnScreen(screen, 0, 0);
    sleepSeconds(kMoveTakenSeconds);
    place();
    for (int i = 0; i < 30; ++i) sendKey(run.client, "comma");
    const Pixel turned = project(kBallAtRest, -30, 0);
    EXPECT_TRUE(blueAround(waitForBallAt(run.client, turned, kRestAndTurnSeconds), turned))
        << "ball expected at " << turned.x << ", " << turned.y << ": the placement turned the view";
    EXPECT_TRUE(pointerAt(0, 0)) << "the pointer is at " << at.x << ", " << at.y
                                 << " once the window is placed, not where the player left it";
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

struct NoDisplay {
    const char* name;
    const char* display;  // "" leaves DISPLAY unset
};

class WithoutDisplay : public testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutDisplay, PrintsTheLinesThenTheLibraryMessageAndExitsWithOne) {
    XServer absent;
    absent.display = GetParam().display;
    GameRun run = startGame(absent);
    EXPECT_EQ(waitForExit(run, kExitSeconds), 1);
    EXPECT_EQ(readFile(run.stdoutPath), kConsole);
    std::string error = readFile(run.stderrPath);
    // Where DISPLAY names a server, what the platform always writes comes first.
    const std::string warning = *GetParam().display ? kQuietError : "";
    EXPECT_EQ(error.substr(0, warning.size()), warning);
    error.erase(0, warning.size());
    EXPECT_NE(error.find(kPlatform.noDisplayMessage), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line expected: " << error;
    endGame(run);
    stopXServer(absent);  // under Wine, the game's Windows session
}

INSTANTIATE_TEST_SUITE_P(Displays, WithoutDisplay,
                         testing::Values(NoDisplay{"Unset", ""},
                                         NoDisplay{"NoSuchServer", ":64999"}),
                         [](const testing::TestParamInfo<NoDisplay>& info) {
                             return info.param.name;
                         });

// ---- The picture, probed at pixels computed from the camera and the projection.

// Seconds the ball, dropped from 50, may take to come to rest: about 200 steps, a few seconds
// on a machine that is not loaded, up to a minute under emulation.
constexpr double kRestSeconds = 120.0;
// Seconds for queued key events to reach the picture.
constexpr double kKeySeconds = 0.5;

TEST_F(RunningGame, PictureShowsSkyGroundAndTheRestingBallAndTurnsWithTheKeys) {
    start();
    const Pixel ball = project(kBallAtRest, 0, 0);
    const Image level = waitForBallAt(run.client, ball, kRestSeconds);
    ASSERT_EQ(level.width, 800);
    EXPECT_TRUE(blueAround(level, ball)) << "ball expected at " << ball.x << ", " << ball.y;
    // The horizon is the middle row: black sky with thin wire lines above, ground below.
    EXPECT_GT(share(level, 0, 150, isBlack), 0.9);
    EXPECT_GT(groundAgrees(level, 450, 600), 0.9);

    // Paused, the picture still follows the view: 30 degrees to the left brings the ball in.
    sendKey(run.client, "space");
    for (int i = 0; i < 30; ++i) sendKey(run.client, "comma");
    const Pixel ballTurned = project(kBallAtRest, -30, 0);
    const Image turned = waitForBallAt(run.client, ballTurned, kKeySeconds * 20);
    EXPECT_GT(ballTurned.x, ball.x + 200);
    EXPECT_TRUE(blueAround(turned, ballTurned))
        << "ball expected at " << ballTurned.x << ", " << ballTurned.y;
    EXPECT_FALSE(blueAround(turned, ball));

    // Looking down 30 degrees lifts the ball in the picture.
    for (int i = 0; i < 30; ++i) sendKey(run.client, "v");
    const Pixel ballLow = project(kBallAtRest, -30, 30);
    EXPECT_LT(ballLow.y, ballTurned.y - 100);
    EXPECT_TRUE(blueAround(waitForBallAt(run.client, ballLow, kKeySeconds * 20), ballLow))
        << "ball expected at " << ballLow.x << ", " << ballLow.y;

    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

// A real X resize reaches the game's reshape: the viewport fills the new size and the
// projection takes its aspect, so the resting ball moves to where the new projection puts it.
TEST_F(RunningGame, ResizedWindowDrawsOverTheNewSizeAndAspect) {
    start({1920, 1080});
    const Pixel before = project(kBallAtRest, 0, 0);
    ASSERT_TRUE(blueAround(waitForBallAt(run.client, before, kRestSeconds), before));
    resizeWindow(run.client, 1200, 600);
    const Pixel after = project(kBallAtRest, 0, 0, 1200, 600);
    // Neither where the old picture put it nor that place stretched to the new width.
    EXPECT_GT(after.x, before.x * 1200 / 800 + 100);
    const Image wide = waitForBallAt(run.client, after, kKeySeconds * 20);
    ASSERT_EQ(wide.width, 1200);
    EXPECT_TRUE(blueAround(wide, after)) << "ball expected at " << after.x << ", " << after.y;
    // The ground fills the new width: the viewport grew with the window.
    EXPECT_GT(groundAgrees(wide, 450, 600), 0.9);
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

// ---- Holding up: a minimised window, hostile input, a long run, nothing leaked.

TEST_F(RunningGame, KeepsRunningWhileUnmappedAndExitsCleanlyAfter) {
    start();
    setMapped(run.client, false);
    sleepSeconds(3.0);
    ASSERT_TRUE(gameRunning(run)) << "ended while unmapped";
    setMapped(run.client, true);
    ASSERT_TRUE(findWindow(run.client, "Holvane", kWindowSeconds, run.pid));
    // Frames come again.
    const Pixel ball = project(kBallAtRest, 0, 0);
    EXPECT_TRUE(blueAround(waitForBallAt(run.client, ball, kRestSeconds), ball));
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
    EXPECT_EQ(readFile(run.stdoutPath), kConsole);
}

// How long a click and an Escape are given to end the game before both are sent again, seconds.
constexpr double kEscapeRetrySeconds = 2.0;

// Clicks in the window and sends Escape until the game ends, or until the exit's time limit.
static void escapeUntilTaken(GameRun& run) {
    waitUntil(
        [&] {
            movePointer(run.client, 400, 300);
            pressButton(run.client, 1, true);
            pressButton(run.client, 1, false);
            kPlatform.sendCharCode(run.client, 27);
            return waitUntil([&] { return !gameRunning(run); }, kEscapeRetrySeconds, kPollSeconds);
        },
        kExitSeconds, 0);
}

// Every key code (Escape last), a held key, pointer jumps of thousands of pixels and of none,
// drags with each button, leaving and re-entering, resizes down to one pixel high and back,
// with pause toggled through it all. In the sanitizer build any report fails the run.
TEST_F(RunningGame, SurvivesHostileInput) {
    start({4096, 3072});
    for (int code = 0; code <= kPlatform.lastCharCode; ++code)
        if (code != 27) kPlatform.sendCharCode(run.client, static_cast<unsigned char>(code));
    holdKey(run.client, "w", 1.0);
    sendKey(run.client, "space");
    const int jumps[][2] = {{400, 300},   {400, 300}, {0, 0},     {799, 599}, {-3000, -2000},
                            {3000, 2400}, {799, 0},   {400, 300}, {400, 300}, {-200, 300}};
    for (const auto& jump : jumps) movePointer(run.client, jump[0], jump[1]);
    for (unsigned button = 1; button <= 5; ++button) {
        pressButton(run.client, button, true);
        movePointer(run.client, 100 * button, 50 * button);
        movePointer(run.client, -1000, 4000);
        pressButton(run.client, button, false);
        movePointer(run.client, 400, 300);
    }
    sendKey(run.client, "space");
    for (const int height : {1, 600, 1, 2000, 600}) {
        resizeWindow(run.client, 800, height);
        sleepSeconds(0.2);
        sendKey(run.client, "space");
    }
    // Escape comes after everything else, once the last resize has come through (a window
    // manager takes its time over one on a loaded machine); status 0 then says the game took it
    // all.
    ASSERT_TRUE(waitUntil([&] { return windowGeometry(run.client).height == 600; }, kWindowSeconds,
                          kPollSeconds));
    ASSERT_TRUE(gameRunning(run)) << readFile(run.stderrPath);
    if (kPlatform.keysLostAfterDrags)
        escapeUntilTaken(run);
    else
        kPlatform.sendCharCode(run.client, 27);
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
    EXPECT_EQ(readFile(run.stdoutPath), kConsole);
    EXPECT_EQ(readFile(run.stderrPath), kQuietError);
}
