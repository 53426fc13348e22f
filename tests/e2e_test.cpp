// e2e_test.cpp -- the real holvane binary in a private X server, driven with real X events
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xsession.h"

// Time limits, seconds.
constexpr double kWindowSeconds = 20.0;
constexpr double kExitSeconds = 10.0;
// How long the game runs before a test acts on it, seconds.
constexpr double kSettleSeconds = 0.5;

static const char* const kConsole =
    "I can't do that yet, Vesko\n"
    "\n"
    "Forward: w\n"
    "Backward: s\n"
    "Strafe Left: a\n"
    "Strafe Right: d\n"
    "Turn Left: <\n"
    "Turn Right: >\n"
    "Look Up: f\n"
    "Look Down: v\n"
    "Pause: SPACEBAR\n"
    "Quit: ESC\n"
    "\n"
    "O.K. Let me find the Game.\n"
    "There is no Game to load. I will make one up.\n"
    "There is no Textures to load.\n"
    "There is no Models to load.\n";

struct ScreenSize {
    int width, height;
};

// One private server and one run of the game in it; both end with the test.
class RunningGame : public testing::Test {
   protected:
    void start(ScreenSize screen, const std::vector<std::string>& args = {}) {
        server = startXServer(screen.width, screen.height);
        ASSERT_GT(server.pid, 0) << "Xvfb did not start";
        run = startGame(server, args);
        ASSERT_TRUE(findWindow(run.client, "Holvane", kWindowSeconds, run.pid))
            << "no window; stderr: " << readFile(run.stderrPath);
        sleepSeconds(kSettleSeconds);
    }
    void TearDown() override {
        endGame(run);
        stopXServer(server);
    }
    XServer server;
    GameRun run;
};

enum class Exit { Escape, WindowClose };

class ExitPath : public RunningGame, public testing::WithParamInterface<Exit> {};

TEST_P(ExitPath, EndsWithStatusZeroAndExactlyTheSeventeenLines) {
    start({1280, 1024});
    if (GetParam() == Exit::Escape)
        sendKey(run.client, "Escape");
    else
        closeWindow(run.client);
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
    EXPECT_EQ(readFile(run.stdoutPath), kConsole);
    EXPECT_EQ(readFile(run.stderrPath), "");
}

INSTANTIATE_TEST_SUITE_P(BothWaysOut, ExitPath, testing::Values(Exit::Escape, Exit::WindowClose),
                         [](const testing::TestParamInfo<Exit>& info) {
                             return info.param == Exit::Escape ? "Escape" : "WindowClose";
                         });

struct Placement {
    const char* name;
    ScreenSize screen;
    std::vector<std::string> args;
};

class WindowPlacement : public RunningGame, public testing::WithParamInterface<Placement> {};

TEST_P(WindowPlacement, IsTitledHolvaneAndKeepsItsSize) {
    const Placement& c = GetParam();
    start(c.screen, c.args);
    EXPECT_EQ(windowTitle(run.client), "Holvane");
    const Geometry g = windowGeometry(run.client);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);
    // Centred where the screen has room; a smaller screen leaves the placing to the server.
    if (c.screen.width >= 800 && c.screen.height >= 600) {
        EXPECT_EQ(g.x, (c.screen.width - 800) / 2);
        EXPECT_EQ(g.y, (c.screen.height - 600) / 2);
    }
    sendKey(run.client, "Escape");
    EXPECT_EQ(waitForExit(run, kExitSeconds), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacement,
    testing::Values(Placement{"Centred", {1280, 1024}, {}},
                    Placement{"CentredOnOddScreen", {1025, 769}, {}},
                    Placement{"SmallScreen", {640, 480}, {}},
                    Placement{
                        "GeometryOptionIgnored", {1280, 1024}, {"-geometry", "320x200+10+20"}},
                    Placement{"UnknownArgumentIgnored", {1280, 1024}, {"--level", "7"}}),
    [](const testing::TestParamInfo<Placement>& info) { return info.param.name; });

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
    const std::string error = readFile(run.stderrPath);
    EXPECT_NE(error.find("failed to open display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line expected: " << error;
    endGame(run);
}

INSTANTIATE_TEST_SUITE_P(Displays, WithoutDisplay,
                         testing::Values(NoDisplay{"Unset", ""},
                                         NoDisplay{"NoSuchServer", ":64999"}),
                         [](const testing::TestParamInfo<NoDisplay>& info) {
                             return info.param.name;
                         });
