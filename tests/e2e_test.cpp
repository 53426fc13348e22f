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

#include "game/game_state.h"
#include "game/layout.h"
#include "physics/scene.h"
#include "platform.h"
#include "test_support.h"
#include "xsession.h"

using namespace xsession;

// Time limits, seconds: a game that hangs fails at the limit, and one that works needs far
// less, even under emulation on a loaded machine, where starting and ending take seconds.
constexpr double kWindowSeconds = 60.0;
constexpr double kExitSeconds = 60.0;
// How soon after the window is first seen its WM_CLASS must be there, seconds.
constexpr double kClassSeconds = 1.0;
// Between two looks at the pointer, and between two screenshots, seconds.
constexpr double kPollSeconds = 0.05;
constexpr double kShotSeconds = 0.1;

// The platform the game under test was built for.
static const GamePlatform& kPlatform = gamePlatform();

// The text with each line ended the platform's way.
static std::string withLineEnds(const std::string& text) {
    std::string ended;
    for (const char c : text)
        ended += c == '\n' ? std::string(kPlatform.lineEnd) : std::string(1, c);
    return ended;
}

// The seventeen console lines, as check-install.sh also expects them of the installed game.
static const std::string kConsole = withLineEnds(readFile(HOLVANE_SOURCE_DIR "/tests/console.txt"));
// What the game writes on standard error when all is well.
static const std::string kQuietError = kPlatform.displayWarning(gameBinary());

// One private server and one run of the game in it; both end with the test.
class RunningGame : public testing::Test {
   protected:
    void start(ScreenSize screen = kDefaultScreen, const std::vector<std::string>& args = {}) {
        startServer(screen);
        launch(args);
    }
    void startServer(ScreenSize screen = kDefaultScreen) {
        server = startXServer(screen);
        ASSERT_GT(server.pid, 0) << "Xvfb did not start";
        if (kPlatform.windowManager) startWindowManager(server);
    }
    // The game in the server, returning as soon as its window is first seen.
    void launch(const std::vector<std::string>& args = {}) {
        run = startGame(server, args);
        ASSERT_TRUE(findWindow(run.client, "Holvane", kWindowSeconds, run.pid))
            << "no window; stderr: " << readFile(run.stderrPath);
        // What the game had written by then.
        consoleAtWindow = readFile(run.stdoutPath);
    }
    void TearDown() override {
        endGame(run);
        stopXServer(server);
    }
    XServer server;
    GameRun run;
    std::string consoleAtWindow;
};

class ExitPath : public RunningGame, public testing::WithParamInterface<Exit> {
   protected:
    void leave() {
        if (GetParam() == Exit::Escape)
            sendKey(run.client, "Escape");
        else
            closeWindow(run.client);
    }
};

// Exits per way out in a row.
constexpr int kRepeatedRuns = 20;

TEST_P(ExitPath, EndsWithStatusZeroAndExactlyTheSeventeenLinesTwentyTimesInARow) {
    for (int i = 0; i < kRepeatedRuns; ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        start();
        // Every line is out before the window exists, none after it.
        ASSERT_EQ(consoleAtWindow, kConsole);
        leave();
        ASSERT_EQ(waitForExit(run, kExitSeconds), 0);
        ASSERT_EQ(readFile(run.stdoutPath), kConsole);
        ASSERT_EQ(readFile(run.stderrPath), kQuietError);
        endGame(run);
        stopXServer(server);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWaysOut, ExitPath, testing::Values(Exit::Escape, Exit::WindowClose),
                         [](const auto& info) { return exitName(info.param); });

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
    const std::string entry = readFile(HOLVANE_SOURCE_DIR "/app/holvane.desktop");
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
    PointerPosition at{};
    waitUntil(
        [&] {
            at = pointerPosition(run.client);
            return at.x == 400 && at.y == 300;
        },
        kWindowSeconds, kPollSeconds);
    EXPECT_EQ(at.x, 400);
    EXPECT_EQ(at.y, 300);
    disconnectX(screen);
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

struct Pixel {
    int x, y;  // from the window's top-left corner
};

// The player's capsule comes to rest standing on the ground at its start place, its centre a
// radius and half its middle up; the eye stands above that.
constexpr Vec3f kEye{kPlayerStartX, kPlayerRadius + kPlayerHeight / 2 + kEyeHeight, kPlayerStartZ};
// The ball rests with its centre a radius above the ground at its drop place.
constexpr Vec3f kBallAtRest{kBallStartX, kBallRadius, kBallStartZ};

// Where a world point lands in a window of the given client size (800 x 600 unless resized):
// T(-eye), Ry(yaw), Rx(pitch), then the 60-degree perspective over the window's aspect.
static Pixel project(Vec3f point, double yawDegrees, double pitchDegrees, int width = 800,
                     int height = 600) {
    double x = point.x, y = point.y, z = point.z;
    x -= kEye.x;
    y -= kEye.y;
    z -= kEye.z;
    const double yaw = yawDegrees * kPi / 180, pitch = pitchDegrees * kPi / 180;
    const double x1 = x * std::cos(yaw) + z * std::sin(yaw);
    const double z1 = -x * std::sin(yaw) + z * std::cos(yaw);
    const double y2 = y * std::cos(pitch) - z1 * std::sin(pitch);
    const double z2 = y * std::sin(pitch) + z1 * std::cos(pitch);
    const double f = 1 / std::tan(30 * kPi / 180);
    const double aspect = static_cast<double>(width) / height;
    const double ndcX = f / aspect * x1 / -z2, ndcY = f * y2 / -z2;
    return {static_cast<int>((ndcX + 1) / 2 * width), static_cast<int>((1 - ndcY) / 2 * height)};
}

static bool isBlue(Rgb c) {
    return c.b > 200 && c.r < 60 && c.g < 60;
}
static bool isBlack(Rgb c) {
    return c.r < 20 && c.g < 20 && c.b < 20;
}
// Every ground corner is red, orange, green or yellow: none has blue.
static bool isGround(Rgb c) {
    return c.b < 60 && c.r + c.g > 200;
}

// Where the arena centre lies in the level that the platform's generator lays out: box values
// are rand() % 5 + 5, z before x, and the centre is the layout scale times their means.
struct GroundPoint {
    double x, z;
};
static GroundPoint arenaCentre() {
    const std::vector<int> randoms = kPlatform.unseededRandoms(2 * kBoxCount);
    double sumX = 0, sumZ = 0;
    for (int k = 0; k < kBoxCount; ++k) {
        sumZ += randoms[2 * k] % 5 + 5;
        sumX += randoms[2 * k + 1] % 5 + 5;
    }
    return {kLayoutScale * sumX / kBoxCount, kLayoutScale * sumZ / kBoxCount};
}

// Half the ground square's side, centred on the arena centre.
constexpr double kGroundHalfSize = 50;
enum class Seen { Ground, NotGround };

// What a pixel of the level view (yaw and pitch 0) shows: the ray from the eye through it
// meets the ground plane inside the square or not.
static Seen groundAt(int x, int y, int width, int height, GroundPoint centre) {
    const double f = 1 / std::tan(30 * kPi / 180);
    const double aspect = static_cast<double>(width) / height;
    const double dirX = ((x + 0.5) / width * 2 - 1) * aspect / f;
    const double dirY = (1 - (y + 0.5) / height * 2) / f;
    if (dirY >= 0) return Seen::NotGround;
    // The eye looks along -z.
    const double t = kEye.y / -dirY;
    const double groundX = kEye.x + t * dirX, groundZ = kEye.z - t;
    const bool inside = std::abs(groundX - centre.x) < kGroundHalfSize &&
                        std::abs(groundZ - centre.z) < kGroundHalfSize;
    return inside ? Seen::Ground : Seen::NotGround;
}

// Share of the pixels in rows [top, bottom) of a level view that show the ground where the
// square lies and no ground where it does not; pixels within two of its edge are left out.
static double groundAgrees(const Image& image, int top, int bottom) {
    static const GroundPoint centre = arenaCentre();
    int agree = 0, counted = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Seen seen = groundAt(x, y, image.width, image.height, centre);
            bool nearEdge = false;
            for (const auto& d : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
                nearEdge = nearEdge || groundAt(x + d.first, y + d.second, image.width,
                                                image.height, centre) != seen;
            if (nearEdge) continue;
            ++counted;
            agree += isGround(pixelAt(image, x, y)) == (seen == Seen::Ground);
        }
    return counted ? static_cast<double>(agree) / counted : 0;
}

// Share of the pixels in rows [top, bottom) that pass the test.
static double share(const Image& image, int top, int bottom, bool (*test)(Rgb)) {
    int hits = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x) hits += test(pixelAt(image, x, y));
    return static_cast<double>(hits) / ((bottom - top) * image.width);
}

// Most of the 5 x 5 block around the pixel is the ball marker's blue.
static bool blueAround(const Image& image, Pixel p) {
    int hits = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) hits += isBlue(pixelAt(image, p.x + dx, p.y + dy));
    return hits >= 18;
}

// Screenshots until the ball marker shows at the pixel; the last one taken.
static Image waitForBallAt(const XClient& client, Pixel p, double timeoutSeconds) {
    Image image;
    waitUntil(
        [&] {
            image = screenshot(client);
            return blueAround(image, p);
        },
        timeoutSeconds, kShotSeconds);
    return image;
}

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
    // Escape comes after everything else; status 0 then says the game took it all.
    ASSERT_TRUE(gameRunning(run)) << readFile(run.stderrPath);
    kPlatform.sendCharCode(run.client, 27);
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
    EXPECT_EQ(readFile(run.stdoutPath), kConsole);
    EXPECT_EQ(readFile(run.stderrPath), kQuietError);
}

// One minute of input: memory stays flat after warm-up, and the game still exits cleanly.
// The allocator moves resident memory up and down by about a megabyte from one second to the
// next, so the medians of the first and the last ten seconds after warm-up are compared: a
// leak raises the second, that noise does not.
constexpr double kLongRunSeconds = 60.0;
constexpr double kWarmUpSeconds = 10.0;
constexpr double kSampleWindowSeconds = 10.0;
constexpr long kMaxGrowthKilobytes = 1024;

TEST_F(RunningGame, MemoryStaysFlatThroughAMinuteOfInput) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory grows";
    if (kPlatform.notMeasurable) GTEST_SKIP() << kPlatform.notMeasurable;
    const std::string emulated = emulation();
    if (!emulated.empty()) GTEST_SKIP() << emulated << ": the emulator's own memory grows";
    start();
    const char* keys[] = {"w", "s", "a", "d", "comma", "period", "f", "v"};
    const auto began = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    std::vector<long> early, late;
    long peak = 0;
    for (int i = 0; elapsed() < kLongRunSeconds; ++i) {
        sendKey(run.client, keys[i % 8]);
        movePointer(run.client, 200 + (i * 37) % 400, 150 + (i * 53) % 300);
        if (i % 500 == 250) sendKey(run.client, "space");
        sleepSeconds(0.005);
        const double t = elapsed();
        const long now = statusKilobytes(run.pid, "VmRSS");
        if (t > kWarmUpSeconds) peak = std::max(peak, now);
        if (t > kWarmUpSeconds && t < kWarmUpSeconds + kSampleWindowSeconds) early.push_back(now);
        if (t > kLongRunSeconds - kSampleWindowSeconds) late.push_back(now);
    }
    const long growth = median(late) - median(early);
    std::printf(
        "resident memory after warm-up: median %ld KiB, last ten seconds %ld KiB, "
        "peak %ld KiB, growth %ld KiB\n",
        median(early), median(late), peak, growth);
    ASSERT_GT(median(early), 0);
    EXPECT_LT(growth, kMaxGrowthKilobytes);
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

// A full run under valgrind, through each way out. Valgrind's own verdict decides: a leak of
// the kinds LeakCheck.* counts, or any memory error (an invalid read or write, a jump on an
// uninitialised value), makes it exit with kValgrindErrorStatus. Only the platform's own frames
// (Mesa's GLX library and software driver) are suppressed.
constexpr double kValgrindSeconds = 180.0;
constexpr int kValgrindErrorStatus = 99;

// The ground fills the lower rows: a frame has been drawn.
static bool frameDrawn(const XClient& client) {
    return groundAgrees(screenshot(client), 450, 600) > 0.9;
}

TEST_P(ExitPath, LosesNoMemoryUnderValgrind) {
    if (kSanitized) GTEST_SKIP() << "valgrind cannot run a sanitized binary";
    if (kPlatform.notMeasurable) GTEST_SKIP() << kPlatform.notMeasurable;
    const std::string emulated = emulation();
    if (!emulated.empty()) GTEST_SKIP() << emulated << ": valgrind cannot run under emulation";
    if (findProgram("valgrind").empty()) GTEST_SKIP() << "valgrind is not installed";
    const std::string log = tempPath("valgrind");
    startServer();
    run = startGame(
        server, {},
        {"valgrind", "--leak-check=full", "--show-leak-kinds=" HOLVANE_LEAK_KINDS,
         "--errors-for-leak-kinds=" HOLVANE_LEAK_KINDS,
         "--error-exitcode=" + std::to_string(kValgrindErrorStatus), "--keep-debuginfo=yes",
         "--suppressions=" HOLVANE_SOURCE_DIR "/tests/valgrind-platform.supp",
         "--log-file=" + log});
    ASSERT_TRUE(findWindow(run.client, "Holvane", kValgrindSeconds, run.pid));
    // Leave from the main loop, once it draws, not from the window's set-up.
    ASSERT_TRUE(waitUntil([&] { return frameDrawn(run.client); }, kValgrindSeconds, kShotSeconds));
    leave();
    const int status = waitForExit(run, kValgrindSeconds);
    const std::string report = readFile(log);
    const size_t summary = report.rfind("ERROR SUMMARY");
    std::printf("%s", report.substr(summary == std::string::npos ? 0 : summary).c_str());
    EXPECT_NE(status, kValgrindErrorStatus) << "valgrind found leaks or memory errors:\n" << report;
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(readFile(run.stdoutPath), kConsole);
    unlink(log.c_str());
}
