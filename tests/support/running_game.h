// running_game.h -- the real game in a private X server, as the end-to-end cases see it: the
// fixture that starts and ends it, what its console and standard error hold on its platform,
// and where its picture puts the ball and the ground
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "game/layout.h"
#include "physics/scene.h"
#include "platform.h"
#include "test_support.h"
#include "xsession.h"

namespace e2e {

using namespace xsession;
using namespace support;

// Time limits, seconds: a game that hangs fails at the limit, and one that works needs far
// less, even under emulation on a loaded machine, where starting and ending take seconds.
constexpr double kWindowSeconds = 60.0;
constexpr double kExitSeconds = 60.0;
// Between two screenshots, seconds.
constexpr double kShotSeconds = 0.1;

// The platform the game under test was built for.
inline const GamePlatform& kPlatform = gamePlatform();

// The text with each line ended the platform's way.
inline std::string withLineEnds(const std::string& text) {
    std::string ended;
    for (const char c : text)
        ended += c == '\n' ? std::string(kPlatform.lineEnd) : std::string(1, c);
    return ended;
}

// The seventeen console lines, as the installed game's smoke test (debian/tests/smoke) also
// expects them.
inline const std::string kConsole = withLineEnds(readFile(sourceFile("tests/data/console.txt")));
// What the game writes on standard error when all is well.
inline const std::string kQuietError = kPlatform.displayWarning(gameBinary());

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
    void launch(const std::vector<std::string>& args = {}, bool atHarnessPriority = false) {
        run = startGame(server, args, {}, atHarnessPriority);
        ASSERT_TRUE(findWindow(run.client, "Holvane", kWindowSeconds, run.pid)) << noWindow();
        // What the game had written by then.
        consoleAtWindow = readFile(run.stdoutPath);
    }
    // What a game that showed no window had done: whether it ended, how, and what it wrote.
    std::string noWindow() {
        const std::string how = gameRunning(run)
                                    ? "still running"
                                    : "ended with status " + std::to_string(waitForExit(run, 0.0));
        return "no window, the game " + how + "; stdout: " + readFile(run.stdoutPath) +
               "; stderr: " + readFile(run.stderrPath);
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
inline Pixel project(Vec3f point, double yawDegrees, double pitchDegrees, int width = 800,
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

inline bool isBlue(Rgb c) {
    return c.b > 200 && c.r < 60 && c.g < 60;
}
inline bool isBlack(Rgb c) {
    return c.r < 20 && c.g < 20 && c.b < 20;
}
// Every ground corner is red, orange, green or yellow: none has blue.
inline bool isGround(Rgb c) {
    return c.b < 60 && c.r + c.g > 200;
}

// Where the arena centre lies in the level that the platform's generator lays out: box values
// are rand() % 5 + 5, z before x, and the centre is the layout scale times their means.
struct GroundPoint {
    double x, z;
};
inline GroundPoint arenaCentre(const GamePlatform& platform = kPlatform) {
    const std::vector<int> randoms = platform.unseededRandoms(2 * kBoxCount);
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
inline Seen groundAt(int x, int y, int width, int height, GroundPoint centre) {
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
inline double groundAgrees(const Image& image, int top, int bottom,
                           const GamePlatform& platform = kPlatform) {
    const GroundPoint centre = arenaCentre(platform);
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
inline double share(const Image& image, int top, int bottom, bool (*test)(Rgb)) {
    int hits = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x) hits += test(pixelAt(image, x, y));
    return static_cast<double>(hits) / ((bottom - top) * image.width);
}

// Most of the 5 x 5 block around the pixel is the ball marker's blue.
inline bool blueAround(const Image& image, Pixel p) {
    int hits = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) hits += isBlue(pixelAt(image, p.x + dx, p.y + dy));
    return hits >= 18;
}

// Screenshots until the ball marker shows at the pixel; the last one taken.
inline Image waitForBallAt(const XClient& client, Pixel p, double timeoutSeconds) {
    Image image;
    waitUntil(
        [&] {
            image = screenshot(client);
            return blueAround(image, p);
        },
        timeoutSeconds, kShotSeconds);
    return image;
}

}  // namespace e2e
