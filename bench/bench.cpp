// bench.cpp -- the game's costs side by side with their floors, printed as ratios
//
// In-process (Google Benchmark): one simulation step against stepping the same world
// directly, the handlers against the one library call a handler must make, one frame of
// drawScene against an empty frame. Across processes in one private X server: main-loop
// passes per second of the game against a bare clear-and-swap loop, alternating over several
// rounds, and start-up to the first frame with its peak memory, against the bare loop.
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "control/controls.h"
#include "game/game_state.h"
#include "game_window.h"
#include "physics/step.h"
#include "render/draw.h"
#include "test_support.h"
#include "xsession.h"

using namespace xsession;
using namespace support;

// Rounds of the frame-loop comparison, and seconds each side runs in a round.
constexpr int kRounds = 5;
constexpr double kRoundSeconds = 3.0;
// Time limit for a start-up to show its first frame, seconds.
constexpr double kStartSeconds = 30.0;

// ---- Allocations: malloc is interposed so a pass of the frame can be checked for them.

extern "C" void* __libc_malloc(size_t size);
static long allocations = 0;
extern "C" void* malloc(size_t size) {
    ++allocations;
    return __libc_malloc(size);
}

// Allocations per call of the function, over many calls after a warm-up.
template <typename Function>
static double allocationsPerCall(Function function) {
    constexpr int kCalls = 2000;
    for (int i = 0; i < 100; ++i) function();
    const long before = allocations;
    for (int i = 0; i < kCalls; ++i) function();
    return static_cast<double>(allocations - before) / kCalls;
}

// ---- In-process: the game's own functions and their floors.

static void stepPhysicsBench(benchmark::State& state) {
    openGameWindow();
    for (auto _ : state) stepPhysics();
}
BENCHMARK(stepPhysicsBench)->Name("step: stepPhysics");

static void stepSimulationBench(benchmark::State& state) {
    openGameWindow();
    const btScalar step = 1.0f / 60.0f;
    for (auto _ : state) game.physics.world->stepSimulation(step, 10, step);
}
BENCHMARK(stepSimulationBench)->Name("step: stepSimulation alone");

static void handleKeyBench(benchmark::State& state, unsigned char key) {
    openGameWindow();
    game.yawDegrees = 30;
    for (auto _ : state) handleKey(key);
}
BENCHMARK_CAPTURE(handleKeyBench, walk, 'w')->Name("keys: handleKey('w')");
BENCHMARK_CAPTURE(handleKeyBench, turn, ',')->Name("keys: handleKey(',')");

static void setWalkDirectionBench(benchmark::State& state) {
    openGameWindow();
    // A vector built afresh each call, as the handler builds it.
    volatile float down = -1.0f;
    for (auto _ : state) {
        const float y = down;
        game.physics.playerController->setWalkDirection(btVector3(0, y, 0));
    }
}
BENCHMARK(setWalkDirectionBench)->Name("keys: setWalkDirection alone");

static void handleMouseLookBench(benchmark::State& state) {
    openGameWindow();
    int x = 0;
    for (auto _ : state) {
        handleMouseLook(400 + (x & 1), 300);
        ++x;
    }
}
BENCHMARK(handleMouseLookBench)->Name("mouse: handleMouseLook");

static void pointerStoreBench(benchmark::State& state) {
    openGameWindow();
    int x = 0;
    for (auto _ : state) {
        game.lastMouseX = 400 + (x & 1);
        game.lastMouseY = 300;
        benchmark::DoNotOptimize(game);
        ++x;
    }
}
BENCHMARK(pointerStoreBench)->Name("mouse: storing the position alone");

// A frame as onDisplay draws it, and the empty frame of the bare loop; the swap makes the
// software renderer finish the frame and hand it to the X server.
static void frame(benchmark::State& state, bool withScene) {
    openGameWindow();
    // The view the game starts with; the handler benchmarks before this one turned it.
    game.yawDegrees = 0;
    game.pitchDegrees = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (withScene) drawScene();
        glutSwapBuffers();
    }
}
BENCHMARK_CAPTURE(frame, scene, true)->Name("frame: clear, drawScene, swap")->UseRealTime();
BENCHMARK_CAPTURE(frame, empty, false)->Name("frame: clear, swap alone")->UseRealTime();

// Keeps each benchmark's time per iteration, nanoseconds, for the ratio table.
class Collector : public benchmark::ConsoleReporter {
   public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Real-time benchmarks carry a "/real_time" suffix; the table knows them without it.
        for (const Run& run : runs)
            nanoseconds[run.run_name.function_name] =
                run.GetAdjustedRealTime() *
                benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
};

// ---- Across processes, in one private X server.

static double passesPerSecond(const XServer& server, const char* mode) {
    const std::string out = tempPath("bench");
    const pid_t pid = spawn({HOLVANE_FRAMELOOP, mode, std::to_string(kRoundSeconds)}, out, "",
                            {"DISPLAY=" + server.display});
    int status = -1;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || status != 0) return 0;
    const double rate = std::atof(readFile(out).c_str());
    std::remove(out.c_str());
    return rate;
}

struct Startup {
    double seconds;  // exec to the first frame on screen
    long peakKilobytes;
};

static bool anythingDrawn(const Image& image) {
    for (size_t i = 0; i < image.rgb.size(); i += 3 * 97)
        if (image.rgb[i] || image.rgb[i + 1] || image.rgb[i + 2]) return true;
    return false;
}

// Launches the binary (with args) and waits for a first non-black frame in its window.
static Startup startUp(XServer& server, const std::vector<std::string>& args) {
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    GameRun run = startGame(server, args);
    Startup result{-1, -1};
    if (findWindow(run.client, "Holvane", kStartSeconds, run.pid)) {
        // Screenshots one after another: the first frame's moment is the figure.
        if (waitUntil([&] { return anythingDrawn(screenshot(run.client)); }, kStartSeconds, 0))
            result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        sleepSeconds(1.0);
        result.peakKilobytes = statusKilobytes(run.pid, "VmHWM");
        sendKey(run.client, "Escape");
    }
    waitForExit(run, 10);
    endGame(run);
    return result;
}

static void printRow(const char* what, double value, double floor, const char* unit) {
    std::printf("| %-34s | %12.3f %-6s | %12.3f %-6s | %7.2f |\n", what, value, unit, floor, unit,
                floor > 0 ? value / floor : 0.0);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& ns = collector.nanoseconds;
    openGameWindow();
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    int x = 0;
    const double stepAllocations = allocationsPerCall(stepPhysics);
    const double keyAllocations = allocationsPerCall([] { handleKey('w'); });
    const double mouseAllocations =
        allocationsPerCall([&] { handleMouseLook(400 + (++x & 1), 300); });
    const double passAllocations = allocationsPerCall([] { runPasses(1); });

    XServer server = startXServer();
    std::vector<double> ratios, gameRates, sceneRates, bareRates;
    for (int round = 0; round < kRounds; ++round) {
        const double gameRate = passesPerSecond(server, "game");
        const double sceneRate = passesPerSecond(server, "scene");
        const double bareRate = passesPerSecond(server, "bare");
        gameRates.push_back(gameRate);
        sceneRates.push_back(sceneRate);
        bareRates.push_back(bareRate);
        ratios.push_back(bareRate > 0 ? gameRate / bareRate : 0);
    }
    const Startup gameStart = startUp(server, {});
    // The bare loop, started the same way, as the start-up floor.
    const std::string frameLoop = HOLVANE_FRAMELOOP;
    setenv("HOLVANE_BINARY", frameLoop.c_str(), 1);
    const Startup bareStart = startUp(server, {"bare"});
    unsetenv("HOLVANE_BINARY");
    stopXServer(server);

    std::printf("\nrenderer: %s\n", renderer.c_str());
    std::printf("\n| %-34s | %-19s | %-19s | %-7s |\n", "figure", "game", "floor", "ratio");
    std::printf("|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(21, '-').c_str(),
                std::string(21, '-').c_str(), std::string(9, '-').c_str());
    printRow("main-loop passes per second", median(gameRates), median(bareRates), "1/s");
    printRow("one simulation step", ns["step: stepPhysics"] / 1e3,
             ns["step: stepSimulation alone"] / 1e3, "us");
    printRow("handleKey('w')", ns["keys: handleKey('w')"], ns["keys: setWalkDirection alone"],
             "ns");
    printRow("handleKey(',')", ns["keys: handleKey(',')"], ns["keys: setWalkDirection alone"],
             "ns");
    printRow("handleMouseLook", ns["mouse: handleMouseLook"],
             ns["mouse: storing the position alone"], "ns");
    printRow("one frame of drawScene", ns["frame: clear, drawScene, swap"] / 1e3,
             ns["frame: clear, swap alone"] / 1e3, "us");
    printRow("start-up to the first frame", gameStart.seconds * 1e3, bareStart.seconds * 1e3, "ms");
    printRow("peak resident memory", gameStart.peakKilobytes / 1024.0,
             bareStart.peakKilobytes / 1024.0, "MiB");
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf(
        "\nallocations per call: stepPhysics %.3f, handleKey %.3f, handleMouseLook %.3f; "
        "per main-loop pass, the OpenGL driver's included: %.3f\n",
        stepAllocations, keyAllocations, mouseAllocations, passAllocations);
    std::printf("main-loop ratio over %d rounds of %.0f s: median %.3f, spread %.3f to %.3f\n",
                kRounds, kRoundSeconds, median(ratios), *low, *high);
    // Where a pass's time goes, all measured in the same loop and server: the drawing is the
    // scene pass over the bare one, the step and its callback the game pass over the scene.
    const double barePass = 1e6 / median(bareRates), scenePass = 1e6 / median(sceneRates),
                 gamePass = 1e6 / median(gameRates);
    std::printf(
        "one pass: bare %.1f us; with the scene drawn %.1f us (%+.1f); with the step "
        "too %.1f us (%+.1f, one step alone %.1f us)\n",
        barePass, scenePass, scenePass - barePass, gamePass, gamePass - scenePass,
        ns["step: stepPhysics"] / 1e3);
    return 0;
}
