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

// Tries at copying the shared prefix: the Windows tree's own tests run Wine in it meanwhile, and
// Wine replaces a registry file, so a copy can meet a file that is gone by the time it is
// linked or read, or one half written.
constexpr int kPrefixCopyTries = 5;
// Seconds a run's prefix may take to be removed once its Wine server is ended.
constexpr double kPrefixRemovalSeconds = 10.0;
// Seconds the Windows session of a run may take to start, its desktop included.
constexpr double kWineSessionSeconds = 60.0;
// How every registry file of Wine's begins; a copy taken while Wine rewrote the file in place
// can be empty, and Wine then starts the game with "... is not a valid registry file".
constexpr const char* kRegistryHeader = "WINE REGISTRY Version ";

std::string gameBinary() {
    const char* fromEnvironment = std::getenv("HOLVANE_BINARY");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : builtGame();
}

bool windowsGame() {
    const std::string binary = gameBinary();
    const std::string suffix = ".exe";
    return binary.size() > suffix.size() &&
           binary.compare(binary.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One copy of the shared prefix into own, made of hard links but for the registry files: Wine
// rewrites those, the rest it only reads.
static bool copyWinePrefix(const std::string& shared, const std::string& own) {
    const pid_t copy = spawn({"cp", "-al", shared + "/.", own}, "", "");
    int status = 1;
    if (copy > 0) waitpid(copy, &status, 0);
    if (status != 0) return false;
    std::error_code error;
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
        const std::filesystem::path path = own + "/" + hive;
        std::filesystem::remove(path, error);
        if (!std::filesystem::copy_file(shared + "/" + hive, path, error)) return false;
        if (readFile(path.string()).rfind(kRegistryHeader, 0) != 0) return false;
    }
    return true;
}

// A copy of $WINEPREFIX, cheap at seven hundred megabytes. It lies beside the shared one, since
// hard links cannot leave its file system.
static std::string privateWinePrefix() {
    const char* shared = std::getenv("WINEPREFIX");
    if (!shared || !*shared) harnessFailure("a Windows game needs WINEPREFIX, a prefix to copy");
    std::string own = std::string(shared) + ".run-XXXXXX";
    if (!mkdtemp(own.data()))
        harnessFailure("cannot make a Wine prefix beside " + std::string(shared));
    for (int tries = 1; !copyWinePrefix(shared, own); ++tries) {
        std::filesystem::remove_all(own);
        if (tries == kPrefixCopyTries)
            harnessFailure("cannot copy the Wine prefix " + std::string(shared));
        std::filesystem::create_directory(own);
        sleepSeconds(kPollSeconds);
    }
    return own;
}

// A session's prefix, once its games are done: the prefix's server outlives the last game by a
// few seconds and writes the registry as it ends, which on a loaded machine can come while the
// prefix is being removed. It is ended first, and what it wrote meanwhile is removed too.
void endWineSession(XServer& server) {
    if (server.winePrefix.empty()) return;
    const pid_t ender = spawn({"wineserver", "-k"}, "", "", {"WINEPREFIX=" + server.winePrefix});
    if (ender > 0) waitpid(ender, nullptr, 0);
    waitUntil(
        [&] {
            std::error_code error;
            std::filesystem::remove_all(server.winePrefix, error);
            return !std::filesystem::exists(server.winePrefix, error);
        },
        kPrefixRemovalSeconds, kPollSeconds);
    server.winePrefix.clear();
}

// The server's Windows session started before its first game: Wine's server, its services and
// the desktop's explorer.exe, which a session's first window waits for for at most 10 s. Started
// by the game itself on a loaded small machine, the desktop came later than that, and freeglut
// then failed to create its window; and a fault of a driver host of the session's landed on the
// game's standard error. A program that asks for the desktop and ends starts them instead,
// their output its own.
static void startWineSession(const std::vector<std::string>& environment) {
    const pid_t starter =
        spawn({"wine", "rundll32.exe", "user32.dll,GetDesktopWindow"}, "", "", environment);
    // A session that never starts is the game's to fail in.
    if (starter > 0) reapWithin(starter, kWineSessionSeconds);
}

GameRun startGame(XServer& server, const std::vector<std::string>& args,
                  const std::vector<std::string>& wrapper, bool atHarnessPriority) {
    GameRun run;
    run.stdoutPath = tempPath("stdout");
    run.stderrPath = tempPath("stderr");
    const bool underWine = windowsGame();
    std::vector<std::string> command = wrapper;
    // A wrapped run (under valgrind) keeps the harness's priority: its timeouts are its own. So
    // does a Windows game: most of its run is Wine starting, about a processor-second and a half
    // that the window's limit waits on, and beside a small machine's builds and valgrind runs
    // a niced Wine got too little of the processors to start within it.
    if (command.empty() && !underWine && !atHarnessPriority) command = niced();
    std::vector<std::string> environment = {server.display.empty() ? "DISPLAY"
                                                                   : "DISPLAY=" + server.display};
    if (!server.authority.empty()) environment.push_back("XAUTHORITY=" + server.authority);
    if (underWine) {
        command.push_back("wine");
        const bool first = server.winePrefix.empty();
        if (first) server.winePrefix = privateWinePrefix();
        environment.push_back("WINEPREFIX=" + server.winePrefix);
        if (first && server.pid > 0) startWineSession(environment);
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
    // A hung game is a failed test, never a hung run.
    const bool ended = reapWithin(run.pid, timeoutSeconds, &status);
    run.pid = -1;
    if (!ended) return -1;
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
}

}  // namespace xsession
