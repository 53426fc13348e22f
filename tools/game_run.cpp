// game_run.cpp -- the real game run in a server, natively or under Wine, and its end
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace xsession {

std::string gameBinary() {
    const char* fromEnvironment = std::getenv("HOLVANE_BINARY");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : HOLVANE_BINARY;
}

bool windowsGame() {
    const std::string binary = gameBinary();
    const std::string suffix = ".exe";
    return binary.size() > suffix.size() &&
           binary.compare(binary.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A copy of $WINEPREFIX made of hard links, cheap at seven hundred megabytes, but for the
// registry files: Wine rewrites those, the rest it only reads. It lies beside the shared one,
// since hard links cannot leave its file system.
static std::string privateWinePrefix() {
    const char* shared = std::getenv("WINEPREFIX");
    if (!shared || !*shared) harnessFailure("a Windows game needs WINEPREFIX, a prefix to copy");
    std::string own = std::string(shared) + ".run-XXXXXX";
    if (!mkdtemp(own.data()))
        harnessFailure("cannot make a Wine prefix beside " + std::string(shared));
    const pid_t copy = spawn({"cp", "-al", std::string(shared) + "/.", own}, "", "");
    int status = 1;
    if (copy > 0) waitpid(copy, &status, 0);
    if (status != 0) harnessFailure("cannot copy the Wine prefix " + std::string(shared));
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
        const std::filesystem::path path = own + "/" + hive;
        std::filesystem::remove(path);
        std::filesystem::copy_file(std::string(shared) + "/" + hive, path);
    }
    return own;
}

GameRun startGame(const XServer& server, const std::vector<std::string>& args,
                  const std::vector<std::string>& wrapper) {
    GameRun run;
    run.stdoutPath = tempPath("stdout");
    run.stderrPath = tempPath("stderr");
    std::vector<std::string> command = wrapper;
    std::vector<std::string> environment = {server.display.empty() ? "DISPLAY"
                                                                   : "DISPLAY=" + server.display};
    if (!server.authority.empty()) environment.push_back("XAUTHORITY=" + server.authority);
    if (windowsGame()) {
        command.push_back("wine");
        run.winePrefix = privateWinePrefix();
        environment.push_back("WINEPREFIX=" + run.winePrefix);
    }
    command.push_back(gameBinary());
    command.insert(command.end(), args.begin(), args.end());
    run.pid = spawn(command, run.stdoutPath, run.stderrPath, environment);
    if (server.pid > 0) run.client = connectX(server);
    return run;
}

int waitForExit(GameRun& run, double timeoutSeconds) {
    if (run.pid <= 0) return -1;
    int status = 0;
    const bool ended = waitUntil([&] { return waitpid(run.pid, &status, WNOHANG) != 0; },
                                 timeoutSeconds, kPollSeconds);
    if (!ended) {
        // A hung game is a failed test, never a hung run.
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &status, 0);
        run.pid = -1;
        return -1;
    }
    run.pid = -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

bool gameRunning(const GameRun& run) {
    return run.pid > 0 && !processEnded(run.pid);
}

void endGame(GameRun& run) {
    if (run.pid > 0) waitForExit(run, 0.0);
    disconnectX(run.client);
    unlink(run.stdoutPath.c_str());
    unlink(run.stderrPath.c_str());
    if (!run.winePrefix.empty()) std::filesystem::remove_all(run.winePrefix);
    run.winePrefix.clear();
}

}  // namespace xsession
