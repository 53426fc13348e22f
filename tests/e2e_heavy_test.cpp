// e2e_heavy_test.cpp -- the real holvane binary through the long runs: twenty starts and exits
// each way out, a minute of input, and a full run under valgrind
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "running_game.h"
#include "test_support.h"
#include "xsession.h"

using namespace xsession;
using namespace support;
using namespace e2e;

// Exits per way out in a row.
constexpr int kRepeatedRuns = 20;

// The twenty runs go one after another in one server, as a player starts the game again on one
// desktop; under Wine, in one Windows session.
TEST_P(ExitPath, EndsWithStatusZeroAndExactlyTheSeventeenLinesTwentyTimesInARow) {
    startServer();
    for (int i = 0; i < kRepeatedRuns; ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        launch();
        // Every line is out before the window exists, none after it.
        ASSERT_EQ(consoleAtWindow, kConsole);
        leave();
        ASSERT_EQ(waitForExit(run, kExitSeconds), 0);
        ASSERT_EQ(readFile(run.stdoutPath), kConsole);
        ASSERT_EQ(readFile(run.stderrPath), kQuietError);
        endGame(run);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWaysOut, ExitPath, testing::Values(Exit::Escape, Exit::WindowClose),
                         [](const auto& info) { return exitName(info.param); });

// One minute of input: memory stays flat after warm-up, and the game still exits cleanly.
// Mesa's software renderer takes the cubes' vertices through an upload buffer of a megabyte
// (1032 KiB as allocated) that it replaces as it fills, and the allocator moves resident memory
// with it between levels up to 1028 KiB apart, one of them held for as long as fifteen seconds.
// So the medians of the first and the last ten seconds after warm-up are compared, and may
// differ by that swing with no leak (1028 and 1032 KiB seen, on loaded machines); a leak
// raises the second past twice the swing.
constexpr double kLongRunSeconds = 60.0;
constexpr double kWarmUpSeconds = 10.0;
constexpr double kSampleWindowSeconds = 10.0;
constexpr long kMaxGrowthKilobytes = 2 * 1024;
// The game keeps the harness's priority here. Starved at the lower one of the other test games
// beside a loaded machine's builds and cases, its resident memory grew through the minute (up
// to 2 MiB, its processor shared with two busy processes); at the harness's it stayed flat.
constexpr bool kAtHarnessPriority = true;

TEST_F(RunningGame, MemoryStaysFlatThroughAMinuteOfInput) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory grows";
    if (kPlatform.notMeasurable) GTEST_SKIP() << kPlatform.notMeasurable;
    const std::string emulated = emulation();
    if (!emulated.empty()) GTEST_SKIP() << emulated << ": the emulator's own memory grows";
    // With transparent huge pages always on, as Debian's kernel has them, khugepaged turns a
    // part of the heap into a huge page at a moment of its own and makes the untouched rest of
    // its 2 MiB resident: half a megabyte or more that the game never touched. Off for this
    // process, and so for the server and the game it starts, resident memory is what they use.
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    startServer();
    launch({}, kAtHarnessPriority);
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
// Mesa's plain software renderer in place of llvmpipe, which compiles each shader with LLVM:
// under valgrind those compiles were most of a run (15 to 17 processor-seconds, 7 without).
// It is the same driver library, with the same suppressions, and the game's code runs the same.
constexpr const char* kValgrindRenderer = "GALLIUM_DRIVER=softpipe";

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
        {"env", kValgrindRenderer, "valgrind", "--leak-check=full",
         "--show-leak-kinds=" HOLVANE_LEAK_KINDS, "--errors-for-leak-kinds=" HOLVANE_LEAK_KINDS,
         "--error-exitcode=" + std::to_string(kValgrindErrorStatus), "--keep-debuginfo=yes",
         "--suppressions=" + sourceFile("tests/data/valgrind-platform.supp"), "--log-file=" + log});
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
