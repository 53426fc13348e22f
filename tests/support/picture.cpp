// picture.cpp -- the web game's picture held pixel for pixel to the native game's own
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "picture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "running_game.h"

namespace e2e {

// Per channel: what two rasterisers' smooth shading of the same corners differ by at most.
constexpr int kShadeTolerance = 8;
// Metres: the far clip plane's distance from the eye. The rows within kFarBand of where it cuts
// the ground, in a picture 600 rows high, are left out; a taller picture leaves out as many more.
constexpr double kFarClip = 100;
constexpr int kFarBand = 3;
// Seconds between two shots of a picture that must be the same for it to have settled.
constexpr double kSettleSeconds = 0.25;
// The native game's screen, pixels: its window, centred, made twice as large stays on it.
constexpr ScreenSize kReferenceScreen{2400, 1800};
constexpr int kTwice = 2;

namespace {

bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= kShadeTolerance && std::abs(a.g - b.g) <= kShadeTolerance &&
           std::abs(a.b - b.b) <= kShadeTolerance;
}

// Whether a pixel of the other picture within one of x, y matches: the one at x, y first, which
// nearly always does.
bool matchedNear(const Rgb& colour, const Image& other, int x, int y) {
    if (x < other.width && y < other.height && near(colour, pixelAt(other, x, y))) return true;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < other.width && y + dy < other.height &&
                near(colour, pixelAt(other, x + dx, y + dy)))
                return true;
    return false;
}

// The pixels of one picture that no pixel of the other within one pixel matches, but for the
// rows where the far clip plane cuts the ground.
std::vector<Pixel> unmatched(const Image& picture, const Image& other) {
    const int farRow = project({kEye.x, 0, static_cast<float>(kEye.z - kFarClip)}, 0, 0,
                               picture.width, picture.height)
                           .y;
    const int band = kFarBand * std::max(1, picture.height / 600);
    std::vector<Pixel> alone;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width && std::abs(y - farRow) > band; ++x)
            if (!matchedNear(pixelAt(picture, x, y), other, x, y)) alone.push_back({x, y});
    return alone;
}

}  // namespace

Apart apart(const Image& picture, const Image& reference) {
    Apart parted;
    if (picture.width != reference.width || picture.height != reference.height) {
        parted.count = std::max(picture.width * picture.height, 1);
        parted.right = picture.width;
        parted.bottom = picture.height;
        return parted;
    }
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

void NativeReference::SetUp() {
    const char* generator = std::getenv("HOLVANE_MUSL_RAND");
    if (!generator || !*generator) return;
    path = tempPath("reference");
    taker = forkTied();
    if (taker == 0) _exit(take(generator) ? 0 : 1);
}

void NativeReference::TearDown() {
    picture();
    if (path.empty()) return;
    unlink(path.c_str());
    unlink((path + "-2").c_str());
}

const Image& NativeReference::picture(int scale) {
    if (taker > 0) {
        int status = 0;
        const bool taken =
            waitpid(taker, &status, 0) == taker && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        taker = -1;
        if (taken) {
            level = loadPng(path);
            levelAtTwo = loadPng(path + "-2");
        }
    }
    return scale == kTwice ? levelAtTwo : level;
}

// In the harness's process of its own: the pictures at rest saved at path and path-2. The game
// and its server end however the wait went: a harness failure would leave them drawing
// otherwise.
bool NativeReference::take(const char* generator) {
    XServer server;
    GameRun run;
    Image rest, restAtTwo;
    try {
        server = startXServer(kReferenceScreen);
        if (server.pid > 0)
            run = startGame(server, {}, {"env", std::string("LD_PRELOAD=") + generator});
        const Pixel ball = project(kBallAtRest, 0, 0);
        if (run.pid > 0 && findWindow(run.client, "Holvane", kWindowSeconds, run.pid) &&
            blueAround(waitForBallAt(run.client, ball, kRestSeconds), ball))
            rest = settled([&] { return screenshot(run.client); });
        if (rest.width > 0) {
            resizeWindow(run.client, kTwice * rest.width, kTwice * rest.height);
            const Pixel large =
                project(kBallAtRest, 0, 0, kTwice * rest.width, kTwice * rest.height);
            waitUntil([&] { return windowGeometry(run.client).width == kTwice * rest.width; },
                      kWindowSeconds, kShotSeconds);
            if (blueAround(waitForBallAt(run.client, large, kRestSeconds), large))
                restAtTwo = settled([&] { return screenshot(run.client); });
        }
    } catch (const std::exception&) {
        // A harness failure: no picture, and the game and server end below.
    }
    endGame(run);
    stopXServer(server);
    return rest.width > 0 && restAtTwo.width > 0 && savePng(rest, path) &&
           savePng(restAtTwo, path + "-2");
}

}  // namespace e2e
