// browser.cpp -- the web game's page in a real browser: the driver started and spoken to, line
// by line over a socket, and everything it started ended
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace xsession {

// Seconds: the longest a command may take, a browser's start and the page's load included;
// and how long a driver has to close its browser before it is killed.
constexpr double kCommandSeconds = 90.0;
constexpr double kCloseSeconds = 15.0;
// Pixels: WebKit's screen, room for its window at two device pixels to one (GDK_SCALE).
constexpr ScreenSize kWebKitScreen{2800, 2400};

const char* engineName(Engine engine) {
    switch (engine) {
        case Engine::Chromium:
            return "Chromium";
        case Engine::Firefox:
            return "Firefox";
        default:
            return "WebKit";
    }
}

// One line from the driver, or "" when it ended first or took longer than it may.
static std::string readAnswer(BrowserRun& run) {
    std::string line;
    char c = 0;
    while (true) {
        pollfd ready{run.socket, POLLIN, 0};
        const double left = deadlineSecondsLeft(kCommandSeconds);
        if (poll(&ready, 1, static_cast<int>(left * 1000)) <= 0) return "";
        if (read(run.socket, &c, 1) != 1) return "";
        if (c == '\n') return line;
        line += c;
    }
}

static std::string ask(BrowserRun& run, const std::string& command) {
    const std::string line = command + "\n";
    if (write(run.socket, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    return readAnswer(run);
}

// The driver's words for a failure: its answer, or what it wrote on standard error.
static std::string failureOf(const BrowserRun& run, const std::string& answer) {
    if (answer.rfind("error ", 0) == 0) return answer.substr(6);
    const std::string written = readFile(run.errorPath);
    return written.empty() ? "the driver ended without a word" : written;
}

// The driver's open: the page loaded in a new browsing context, the browser launched first
// where it has none of the engine with these options.
static std::string openCommand(Engine engine, const std::string& pageFolder,
                               BrowserOptions options) {
    std::string name = engineName(engine);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "open " + name + " " + pageFolder + " " + (options.webgl ? "on" : "off") + " " +
           (options.blockForeign ? "block" : "allow") + " " + (options.touch ? "touch" : "mouse") +
           " " + (options.gpuCompositing ? "gpu" : "software") + " " +
           (options.pads ? "pads" : "none");
}

BrowserRun startBrowser(Engine engine, const std::string& pageFolder, BrowserOptions options) {
    BrowserRun run;
    run.engine = engine;
    run.webgl = options.webgl;
    run.errorPath = tempPath("browser-stderr");
    std::vector<std::string> environment;
    if (engine != Engine::Chromium) {
        run.display = startXServer(engine == Engine::WebKit ? kWebKitScreen : kDefaultScreen);
        if (run.display.pid <= 0) {
            run.failure = std::string("no Xvfb for ") + engineName(engine) + " to draw in";
            return run;
        }
        environment.push_back("DISPLAY=" + run.display.display);
        if (!run.display.authority.empty())
            environment.push_back("XAUTHORITY=" + run.display.authority);
    }
    int sockets[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        harnessFailure("no socket pair for the browser's driver");
    // The driver's end must survive the exec: it alone is left without close-on-exec.
    const int theirs = dup(sockets[1]);
    close(sockets[1]);
    run.socket = sockets[0];
    // The driver and the browsers it starts, which draw the page, run as the game does.
    std::vector<std::string> driver = niced();
    driver.insert(driver.end(), {"node", browserDriver(), std::to_string(theirs)});
    run.driver = spawn(driver, "", run.errorPath, environment, theirs);
    close(theirs);
    if (run.driver <= 0) harnessFailure("cannot start node for the browser's driver");
    const std::string answer = ask(run, openCommand(engine, pageFolder, options));
    if (answer != "ok") run.failure = failureOf(run, answer);
    return run;
}

void openPage(BrowserRun& run, Engine engine, const std::string& pageFolder,
              BrowserOptions options) {
    if (run.driver > 0 && run.failure.empty() && run.engine == engine &&
        run.webgl == options.webgl) {
        const std::string answer = ask(run, openCommand(engine, pageFolder, options));
        if (answer == "ok") return;
    }
    stopBrowser(run);
    run = startBrowser(engine, pageFolder, options);
}

std::string browserCommand(BrowserRun& run, const std::string& command) {
    const std::string answer = ask(run, command);
    if (answer.rfind("ok", 0) != 0)
        harnessFailure("the browser's driver, at \"" + command + "\": " + failureOf(run, answer));
    return answer.size() > 3 ? answer.substr(3) : "";
}

Image canvasShot(BrowserRun& run) {
    const std::string path = tempPath("canvas") + ".png";
    // A driver whose browser cannot shoot the canvas alone gives its box on the viewport's shot.
    const std::string box = browserCommand(run, "shot " + path);
    Image image = loadPng(path);
    int left = 0, top = 0, width = 0, height = 0;
    if (std::sscanf(box.c_str(), "%d %d %d %d", &left, &top, &width, &height) == 4)
        image = cropped(image, left, top, width, height);
    unlink(path.c_str());
    unlink(path.substr(0, path.size() - 4).c_str());
    return image;
}

void stopBrowser(BrowserRun& run) {
    if (run.driver > 0) {
        if (run.socket >= 0) ask(run, "close");
        // The driver closes the browser it started; one that cannot in time is killed, and its
        // Chromium ends with the pipe it was driven through.
        reapWithin(run.driver, kCloseSeconds);
    }
    if (run.socket >= 0) close(run.socket);
    stopXServer(run.display);
    if (!run.errorPath.empty()) unlink(run.errorPath.c_str());
    run = BrowserRun{};
}

}  // namespace xsession
