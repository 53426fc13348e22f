// screenshot.cpp -- runs the game in a private X server for a while and saves a screenshot of it
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "xsession.h"

using namespace xsession;

// Time limits, seconds: the window to appear, the game to end after Escape.
constexpr double kWindowSeconds = 20.0;
constexpr double kExitSeconds = 10.0;

// Returns the exit code so that the caller can return it directly: 2 for a bad command line,
// against 1 for a failed run.
static int usage() {
    std::fprintf(stderr,
                 "usage: holvane-screenshot [--seconds N] [--out FILE.png] [--keys K...]\n");
    return 2;
}

static int screenshotGame(int argc, char** argv) {
    double seconds = 3.0;
    std::string out = "holvane-screenshot.png";
    std::vector<std::string> keys;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value matches no branch and ends in usage().
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--keys"))
            while (i + 1 < argc) keys.push_back(argv[++i]);
        else
            return usage();
    }
    XServer server = startXServer();
    if (server.pid < 0) {
        std::fprintf(stderr, "holvane-screenshot: could not start Xvfb\n");
        return 1;
    }
    GameRun run = startGame(server);
    bool saved = false;
    // Passing the game's pid ends the wait early if the game exits before it shows a window.
    if (findWindow(run.client, "Holvane", kWindowSeconds, run.pid)) {
        // Sent before the pause, so the picture shows what the keys led to.
        for (const std::string& key : keys) sendKey(run.client, key.c_str());
        sleepSeconds(seconds);
        saved = savePng(screenshot(run.client), out);
        sendKey(run.client, "Escape");
    }
    // Collected before the output files are read, so they hold all the game wrote. Death by a
    // signal gives 128 plus its number, such as 139 for signal 11.
    const int status = waitForExit(run, kExitSeconds);
    std::fputs(readFile(run.stdoutPath).c_str(), stdout);
    std::fputs(readFile(run.stderrPath).c_str(), stderr);
    if (saved)
        std::printf("Screenshot of the game window saved to %s\n", out.c_str());
    else
        std::printf("No screenshot: the game window did not appear\n");
    if (status < 0)
        std::printf("holvane did not exit within %.0f s and was killed\n", kExitSeconds);
    else
        std::printf("holvane exited with status %d\n", status);
    // Deletes the output files read above and closes the X connection, so it comes before the
    // server stops.
    endGame(run);
    stopXServer(server);
    return status == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    try {
        return screenshotGame(argc, argv);
    } catch (const std::exception& failure) {
        // An exception skips endGame and stopXServer; spawn has the kernel kill the game and Xvfb
        // when this process ends.
        std::fprintf(stderr, "holvane-screenshot: %s\n", failure.what());
        return 1;
    }
}
