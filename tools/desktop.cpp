// desktop.cpp -- GNOME's mutter and KDE's kwin started headless, each on its own runtime
// directory and D-Bus session, with the Xwayland the game runs on
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "xsession.h"
#include "xsession_internal.h"

namespace xsession {

// How long a compositor may take to start its Xwayland, and to end after SIGTERM, seconds.
constexpr double kDesktopStartSeconds = 60.0;
constexpr double kDesktopStopSeconds = 5.0;
// What the compositor's log may show of why it did not start, characters.
constexpr size_t kFailureLength = 600;
// Where X servers put their sockets. The system makes it at boot, writable by all and sticky;
// neither compositor makes it, and mutter refuses one that is not writable by all.
static const char* const kX11SocketDir = "/tmp/.X11-unix";
constexpr mode_t kX11SocketDirMode = 01777;

const char* compositorName(Compositor compositor) {
    return compositor == Compositor::Mutter ? "mutter" : "kwin";
}

// The compositor's command line, running `program` with DISPLAY (and XAUTHORITY) of its
// Xwayland once that takes clients. kwin_wayland carries the file capability
// cap_sys_resource, which the kernel refuses to run where a container does not grant it: a
// copy of it carries none and runs the same.
static std::vector<std::string> compositorCommand(Compositor compositor, ScreenSize screen,
                                                  const std::string& runtimeDir,
                                                  const std::string& program) {
    std::vector<std::string> command;
    if (compositor == Compositor::Mutter) {
        command = {"mutter",
                   "--headless",
                   "--wayland",
                   "--virtual-monitor",
                   std::to_string(screen.width) + "x" + std::to_string(screen.height),
                   "--"};
    } else {
        const std::string copy = runtimeDir + "/kwin_wayland";
        std::filesystem::copy_file(findProgram("kwin_wayland"), copy);
        command = {copy,
                   "--virtual",
                   "--xwayland",
                   "--width",
                   std::to_string(screen.width),
                   "--height",
                   std::to_string(screen.height),
                   "--no-lockscreen"};
    }
    command.push_back(program);
    return command;
}

Desktop startDesktop(Compositor compositor, ScreenSize screen) {
    Desktop desktop;
    const char* name = compositor == Compositor::Mutter ? "mutter" : "kwin_wayland";
    if (findProgram(name).empty() || findProgram("dbus-run-session").empty()) {
        desktop.failure = std::string(name) + " or dbus-run-session is not installed";
        return desktop;
    }
    if (mkdir(kX11SocketDir, kX11SocketDirMode) == 0) chmod(kX11SocketDir, kX11SocketDirMode);
    desktop.runtimeDir = tempPath("desktop");
    unlink(desktop.runtimeDir.c_str());
    mkdir(desktop.runtimeDir.c_str(), 0700);
    const std::string ready = desktop.runtimeDir + "/x-server", log = desktop.runtimeDir + "/log";
    // Inside the session: writes where its Xwayland is and its own pid, then stays until it is
    // ended; the compositor runs as long as it does. A
    // script of its own, since kwin would take the options of a command line for its own.
    const std::string reporter = desktop.runtimeDir + "/report-x-server";
    std::ofstream(reporter)
        << "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" $$ > '" << ready
        << ".part' && mv '" << ready << ".part' '" << ready << "' && exec sleep infinity\n";
    chmod(reporter.c_str(), 0700);
    // setsid: the session is a process group of its own, so all of it ends together.
    std::vector<std::string> command = {"setsid", "dbus-run-session", "--"};
    const std::vector<std::string> compositorPart =
        compositorCommand(compositor, screen, desktop.runtimeDir, reporter);
    command.insert(command.end(), compositorPart.begin(), compositorPart.end());
    desktop.session = spawn(
        command, log, log,
        {"XDG_RUNTIME_DIR=" + desktop.runtimeDir, "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"});
    const bool up =
        waitUntil([&] { return std::filesystem::exists(ready) || processEnded(desktop.session); },
                  kDesktopStartSeconds, kPollSeconds);
    std::ifstream where(ready);
    std::getline(where, desktop.server.display);
    std::getline(where, desktop.server.authority);
    std::string reporterPid;
    std::getline(where, reporterPid);
    desktop.reporter = reporterPid.empty() ? -1 : std::atoi(reporterPid.c_str());
    if (!up || desktop.server.display.empty()) {
        const std::string said = readFile(log);
        desktop.failure =
            std::string(compositorName(compositor)) + " did not start: " +
            said.substr(said.size() > kFailureLength ? said.size() - kFailureLength : 0);
        stopDesktop(desktop);
        return desktop;
    }
    desktop.server.pid = desktop.session;
    return desktop;
}

void stopDesktop(Desktop& desktop) {
    endWineSession(desktop.server);
    // The compositor runs the reporter in a session of its own, out of the group's reach.
    if (desktop.reporter > 0) kill(desktop.reporter, SIGKILL);
    desktop.reporter = -1;
    if (desktop.session > 0) {
        const pid_t group = desktop.session;
        kill(-group, SIGTERM);
        // The session's leader is left unreaped until the last kill, so that no new process
        // can take its number as the group's in between.
        waitUntil([&] { return processEnded(group); }, kDesktopStopSeconds, kPollSeconds);
        // Whatever of it is left, the session ended or not.
        kill(-group, SIGKILL);
        waitpid(group, nullptr, 0);
        desktop.session = -1;
        desktop.server.pid = -1;
    }
    if (!desktop.runtimeDir.empty()) std::filesystem::remove_all(desktop.runtimeDir);
    desktop.runtimeDir.clear();
}

}  // namespace xsession
