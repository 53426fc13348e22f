// process.cpp -- the processes the harness starts, and its temporary and read files
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace xsession {

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

// The program's path as execvp would find it in PATH; as given when it names a directory.
static std::string inPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const std::string found = findProgram(program);
    return found.empty() ? program : found;
}

// This process's environment with each NAME=VALUE set and each bare NAME removed.
static std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry; ++entry) {
        const std::string name = nameOf(*entry);
        const bool changed = std::any_of(changes.begin(), changes.end(),
                                         [&](const std::string& c) { return nameOf(c) == name; });
        if (!changed) result.push_back(*entry);
    }
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos) result.push_back(change);
    return result;
}

static std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> result;
    for (std::string& word : words) result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// In the child: only calls that are safe between fork and exec in a threaded process.
static void redirect(int fd, const char* path, int flags) {
    const int file = open(path, flags, 0600);
    if (file >= 0) {
        dup2(file, fd);
        close(file);
    }
}

pid_t forkTied() {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Die with the process that started it, so no server or game outlives a crash.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    return 0;
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& outPath,
            const std::string& errPath, const std::vector<std::string>& environment, int keepFd) {
    std::vector<std::string> args = argv, env = environmentWith(environment);
    const std::string program = inPath(args.at(0));
    const std::string out = outPath.empty() ? "/dev/null" : outPath;
    const std::string err = errPath.empty() ? "/dev/null" : errPath;
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    const pid_t pid = forkTied();
    if (pid != 0) return pid;
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    redirect(STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    redirect(STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    execve(program.c_str(), argp.data(), envp.data());
    _exit(127);
}

std::vector<std::string> niced() {
    return {"nice", "-n", std::to_string(kGameNiceness)};
}

bool processEnded(pid_t pid) {
    if (pid <= 0) return false;
    // WNOWAIT: leave the exit status for waitForExit to collect.
    siginfo_t info{};
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

bool reapWithin(pid_t pid, double seconds, int* status) {
    int how = 0;
    const bool ended =
        waitUntil([&] { return waitpid(pid, &how, WNOHANG) != 0; }, seconds, kPollSeconds);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &how, 0);
    }
    if (status) *status = how;
    return ended;
}

std::string tempPath(const char* stem) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/holvane-" + stem + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) close(fd);
    return path;
}

long statusKilobytes(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string key = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace xsession
