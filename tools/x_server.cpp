// x_server.cpp -- the private X server, its window manager, and the harness's connections
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace xsession {

// How long Xvfb may take to report its display number, seconds.
constexpr int kServerStartSeconds = 20;
// How long Xvfb may take to end after SIGTERM, seconds.
constexpr double kServerStopSeconds = 5.0;

// Written by the X error handler, read and cleared by the harness call that made the error.
static std::string unreportedXError;

void harnessFailure(const std::string& what) {
    // An X error that came with the failure belongs to it, not to whatever call comes next.
    const std::string error = unreportedXError.empty() ? "" : " (X error " + unreportedXError + ")";
    unreportedXError.clear();
    throw std::runtime_error("harness: " + what + error);
}

XServer startXServer(ScreenSize size) {
    XServer server;
    int fds[2];
    if (pipe(fds) != 0) return server;
    const std::string screen =
        std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
    // -displayfd: the server picks a free display number and writes it to the pipe when ready.
    const pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                             "-nolisten", "tcp", "-noreset"},
                            "", "", {}, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return server;
    }
    std::string number;
    char c = 0;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    // Reads what has come of the number; done at its newline, or when the server wrote none.
    const bool ready = waitUntil(
        [&] {
            ssize_t got = 0;
            while ((got = read(fds[0], &c, 1)) == 1 && c != '\n') number += c;
            return (got == 1 && c == '\n') || got == 0 || processEnded(pid);
        },
        kServerStartSeconds, kPollSeconds);
    close(fds[0]);
    server.pid = pid;
    if (!ready || c != '\n' || number.empty()) {
        stopXServer(server);
        return server;
    }
    server.display = ":" + number;
    return server;
}

void stopXServer(XServer& server) {
    // Wine's desktop and services are clients of the server: they go first.
    endWineSession(server);
    if (server.windowManager > 0) {
        kill(server.windowManager, SIGTERM);
        waitpid(server.windowManager, nullptr, 0);
        server.windowManager = -1;
    }
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    // A server that does not go in time is killed outright.
    reapWithin(server.pid, kServerStopSeconds);
    server.pid = -1;
}

// How long openbox may take to manage the screen, seconds.
constexpr double kWindowManagerSeconds = 20.0;

void startWindowManager(XServer& server) {
    server.windowManager =
        spawn({"openbox", "--sm-disable"}, "", "", {"DISPLAY=" + server.display});
    if (server.windowManager <= 0) harnessFailure("openbox did not start");
    // A manager that has taken the screen names itself on the root window.
    Display* x = XOpenDisplay(server.display.c_str());
    if (!x) harnessFailure("cannot reach " + server.display + " for the window manager");
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const bool managing = waitUntil(
        [&] {
            return hasProperty(x, DefaultRootWindow(x), check) ||
                   processEnded(server.windowManager);
        },
        kWindowManagerSeconds, kPollSeconds);
    XCloseDisplay(x);
    if (!managing || processEnded(server.windowManager))
        harnessFailure("openbox did not manage the screen " + server.display);
}

// X errors on the harness's own connections: Xlib reports them through one handler for the
// whole process, later than the request. The handler keeps the first one; the harness call
// that made it fails once it has synchronised, unless errors are tolerated. Errors on the
// game's connection (in-process tests) go on to the handler that was there before.
static std::vector<Display*> harnessDisplays;
static XErrorHandler otherHandler = nullptr;
static int toleratedXErrorScopes = 0;

ToleratedXErrors::ToleratedXErrors() {
    ++toleratedXErrorScopes;
}

ToleratedXErrors::~ToleratedXErrors() {
    --toleratedXErrorScopes;
}

static int recordXError(Display* x, XErrorEvent* error) {
    if (std::find(harnessDisplays.begin(), harnessDisplays.end(), x) == harnessDisplays.end())
        return otherHandler ? otherHandler(x, error) : 0;
    if (toleratedXErrorScopes > 0 || !unreportedXError.empty()) return 0;
    char text[256] = "";
    XGetErrorText(x, error->error_code, text, sizeof text);
    unreportedXError = std::string(text) + " (request " + std::to_string(error->request_code) +
                       "." + std::to_string(error->minor_code) + ", resource " +
                       std::to_string(error->resourceid) + ")";
    return 0;
}

// Fails the harness call `what` if the server reported an error for it.
void checkX(const XClient& client, const std::string& what) {
    XSync(client.x, False);
    if (!unreportedXError.empty()) harnessFailure(what);
}

XClient connectX(const XServer& server) {
    XErrorHandler previous = XSetErrorHandler(recordXError);
    if (previous != recordXError) otherHandler = previous;
    XClient client;
    // Xlib reads the authority file from the environment alone.
    if (!server.authority.empty()) setenv("XAUTHORITY", server.authority.c_str(), 1);
    client.x = XOpenDisplay(server.display.c_str());
    if (!client.x) harnessFailure("cannot connect to the X server " + server.display);
    harnessDisplays.push_back(client.x);
    return client;
}

void disconnectX(XClient& client) {
    if (client.x) {
        XCloseDisplay(client.x);
        harnessDisplays.erase(std::remove(harnessDisplays.begin(), harnessDisplays.end(), client.x),
                              harnessDisplays.end());
    }
    client.x = nullptr;
    client.window = 0;
}

}  // namespace xsession
