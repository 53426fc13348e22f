// xsession.cpp -- a private X server, the real game in it, real X input and screenshots
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// In the sanitizer build, leaks are left to valgrind in the plain build: Mesa's own, freed by
// nobody at exit, would fill LeakSanitizer's report. Covers the test processes and the games
// they start; a setting of the user's own wins.
static const char* const kSanitizerOptions = "detect_leaks=0";
extern "C" const char* __asan_default_options() {
    return kSanitizerOptions;
}

namespace xsession {

// How long Xvfb may take to report its display number, seconds.
constexpr int kServerStartSeconds = 20;
// How long Xvfb may take to end after SIGTERM, seconds.
constexpr double kServerStopSeconds = 5.0;
// Polling interval while waiting for a window or an exit, seconds.
constexpr double kPollSeconds = 0.01;
// Seconds a test keeps after its waits' deadline, to report and tear down.
constexpr double kReportSeconds = 30.0;

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

static double nowSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Written by the X error handler, read and cleared by the harness call that made the error.
static std::string unreportedXError;

void harnessFailure(const std::string& what) {
    // An X error that came with the failure belongs to it, not to whatever call comes next.
    const std::string error = unreportedXError.empty() ? "" : " (X error " + unreportedXError + ")";
    unreportedXError.clear();
    throw std::runtime_error("harness: " + what + error);
}

// The moment all of this process's waits must end; 0 for none.
static const double budgetDeadline = [] {
    const char* limit = std::getenv("HOLVANE_TEST_TIMEOUT");
    return limit && *limit ? nowSeconds() + std::atof(limit) - kReportSeconds : 0.0;
}();

// A wait of timeoutSeconds, cut short to what is left of the budget.
static double waitDeadline(double timeoutSeconds) {
    const double own = nowSeconds() + timeoutSeconds;
    return budgetDeadline > 0 ? std::min(own, budgetDeadline) : own;
}

double budgetSecondsLeft(double timeoutSeconds) {
    return std::max(0.0, waitDeadline(timeoutSeconds) - nowSeconds());
}

bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds, double pollSeconds) {
    const double deadline = waitDeadline(timeoutSeconds);
    while (!condition()) {
        if (nowSeconds() >= deadline) return false;
        sleepSeconds(pollSeconds);
    }
    return true;
}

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

pid_t spawn(const std::vector<std::string>& argv, const std::string& outPath,
            const std::string& errPath, const std::vector<std::string>& environment, int keepFd) {
    std::vector<std::string> args = argv, env = environmentWith(environment);
    const std::string program = inPath(args.at(0));
    const std::string out = outPath.empty() ? "/dev/null" : outPath;
    const std::string err = errPath.empty() ? "/dev/null" : errPath;
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Die with the process that started it, so no server or game outlives a crash.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    redirect(STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    redirect(STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    execve(program.c_str(), argp.data(), envp.data());
    _exit(127);
}

static bool processEnded(pid_t pid) {
    if (pid <= 0) return false;
    // WNOWAIT: leave the exit status for waitForExit to collect.
    siginfo_t info{};
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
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
    if (server.windowManager > 0) {
        kill(server.windowManager, SIGTERM);
        waitpid(server.windowManager, nullptr, 0);
        server.windowManager = -1;
    }
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    const pid_t pid = server.pid;
    const bool ended = waitUntil([&] { return waitpid(pid, nullptr, WNOHANG) != 0; },
                                 kServerStopSeconds, kPollSeconds);
    // A server that does not go in time is killed outright.
    if (!ended) {
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
    }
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
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type,
                               &format, &count, &after, &data);
            if (data) XFree(data);
            return count > 0 || processEnded(server.windowManager);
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
static void checkX(const XClient& client, const std::string& what) {
    XSync(client.x, False);
    if (!unreportedXError.empty()) harnessFailure(what);
}

XClient connectX(const XServer& server) {
    XErrorHandler previous = XSetErrorHandler(recordXError);
    if (previous != recordXError) otherHandler = previous;
    XClient client;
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

// Searched below the root's children too: a window manager puts each window in a frame of its
// own.
static Window viewableWindowTitled(Display* x, Window under, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(x, children[i], &name) && name && std::strcmp(name, title) == 0 &&
            XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
        if (!found) found = viewableWindowTitled(x, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

bool findWindow(XClient& client, const char* title, double timeoutSeconds, pid_t watchPid) {
    if (!client.x) return false;
    // Windows that other clients destroy while the tree is read fail their requests.
    const ToleratedXErrors gone;
    waitUntil(
        [&] {
            client.window = viewableWindowTitled(client.x, DefaultRootWindow(client.x), title);
            return client.window != 0 || processEnded(watchPid);
        },
        timeoutSeconds, kPollSeconds);
    XSync(client.x, False);
    return client.window != 0;
}

Geometry windowGeometry(const XClient& client) {
    XWindowAttributes attributes{};
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (!XGetWindowAttributes(client.x, client.window, &attributes) ||
        !XTranslateCoordinates(client.x, client.window, DefaultRootWindow(client.x), 0, 0, &rootX,
                               &rootY, &child))
        harnessFailure("no geometry for window " + std::to_string(client.window) + ": it has gone");
    checkX(client, "windowGeometry");
    return {rootX, rootY, attributes.width, attributes.height};
}

std::string windowTitle(const XClient& client) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(client.x, client.window, &name) && name) title = name;
    if (name) XFree(name);
    checkX(client, "windowTitle");
    return title;
}

WindowClass windowClass(const XClient& client, double timeoutSeconds) {
    XClassHint hint{};
    waitUntil(
        [&] {
            const bool has = XGetClassHint(client.x, client.window, &hint);
            checkX(client, "windowClass");
            return has;
        },
        timeoutSeconds, kPollSeconds);
    WindowClass found;
    if (hint.res_name) found.instance = hint.res_name;
    if (hint.res_class) found.className = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return found;
}

// The key that types a keysym; a name X does not know, or no key for it, fails the call.
static KeyCode keyFor(const XClient& client, const char* keysymName, KeySym* symOut = nullptr) {
    const KeySym sym = XStringToKeysym(keysymName);
    if (sym == NoSymbol) harnessFailure(std::string("unknown keysym name '") + keysymName + "'");
    const KeyCode code = XKeysymToKeycode(client.x, sym);
    if (code == 0) harnessFailure(std::string("no key types '") + keysymName + "'");
    if (symOut) *symOut = sym;
    return code;
}

void sendKey(const XClient& client, const char* keysymName) {
    KeySym sym = NoSymbol;
    const KeyCode code = keyFor(client, keysymName, &sym);
    const KeyCode shift = keyFor(client, "Shift_L");
    // Keysyms that sit on a key's second level ('W', '>') need shift held.
    const bool shifted = XkbKeycodeToKeysym(client.x, code, 0, 0) != sym;
    XSetInputFocus(client.x, client.window, RevertToPointerRoot, CurrentTime);
    if (shifted) XTestFakeKeyEvent(client.x, shift, True, CurrentTime);
    XTestFakeKeyEvent(client.x, code, True, CurrentTime);
    XTestFakeKeyEvent(client.x, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(client.x, shift, False, CurrentTime);
    checkX(client, std::string("sendKey ") + keysymName);
}

void pressKey(const XClient& client, const char* keysymName, bool down) {
    const KeyCode code = keyFor(client, keysymName);
    if (down) XSetInputFocus(client.x, client.window, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(client.x, code, down ? True : False, CurrentTime);
    checkX(client, std::string("pressKey ") + keysymName);
}

void holdKey(const XClient& client, const char* keysymName, double seconds) {
    pressKey(client, keysymName, true);
    sleepSeconds(seconds);
    pressKey(client, keysymName, false);
}

// A keycode with no keysym on it, for sendCharCode to map as it needs.
static KeyCode spareKeycode(Display* x) {
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(x, &low, &high);
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(low), high - low + 1, &perCode);
    KeyCode spare = 0;
    for (int code = high; code >= low && !spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - low) * perCode + i] == NoSymbol;
        if (empty) spare = static_cast<KeyCode>(code);
    }
    XFree(map);
    return spare;
}

void sendCharCode(XClient& client, unsigned char code) {
    if (code == 0) {
        // Control turns space into 0.
        const KeyCode control = keyFor(client, "Control_L");
        const KeyCode space = keyFor(client, "space");
        XSetInputFocus(client.x, client.window, RevertToPointerRoot, CurrentTime);
        XTestFakeKeyEvent(client.x, control, True, CurrentTime);
        XTestFakeKeyEvent(client.x, space, True, CurrentTime);
        XTestFakeKeyEvent(client.x, space, False, CurrentTime);
        XTestFakeKeyEvent(client.x, control, False, CurrentTime);
        checkX(client, "sendCharCode 0");
        return;
    }
    // Found once per connection: after the first call it is no longer empty, but still ours.
    if (!client.spareKey) client.spareKey = spareKeycode(client.x);
    const KeyCode spare = client.spareKey;
    if (!spare) harnessFailure("no spare keycode to map character code " + std::to_string(code));
    // Keysyms 1 to 255 translate to their own value as the key's character.
    KeySym sym = code;
    XChangeKeyboardMapping(client.x, spare, 1, &sym, 1);
    XSync(client.x, False);
    XSetInputFocus(client.x, client.window, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(client.x, spare, True, CurrentTime);
    XTestFakeKeyEvent(client.x, spare, False, CurrentTime);
    checkX(client, "sendCharCode " + std::to_string(code));
}

// The keysym names of Control with a key that give the control codes past the letters, 27 to
// 31, and 0.
static const char* const kControlSymbols[] = {"bracketleft", "backslash", "bracketright",
                                              "asciicircum", "underscore"};
constexpr unsigned char kFirstControlSymbol = 27;
constexpr unsigned char kDelete = 127;

void typeCharCode(const XClient& client, unsigned char code) {
    if (code > kDelete)
        harnessFailure("a keyboard cannot type character code " + std::to_string(code));
    const bool control = code < ' ' || code == kDelete;
    std::string name;
    if (code == 0)
        name = "at";
    else if (code < kFirstControlSymbol)
        name = std::string(1, static_cast<char>('a' + code - 1));
    else if (code < ' ')
        name = kControlSymbols[code - kFirstControlSymbol];
    else if (code == kDelete)
        name = "BackSpace";
    else
        name = XKeysymToString(code);
    const KeyCode controlKey = keyFor(client, "Control_L");
    if (control) XTestFakeKeyEvent(client.x, controlKey, True, CurrentTime);
    sendKey(client, name.c_str());
    if (control) XTestFakeKeyEvent(client.x, controlKey, False, CurrentTime);
    checkX(client, "typeCharCode " + std::to_string(code));
}

void movePointer(const XClient& client, int x, int y) {
    const Geometry g = windowGeometry(client);
    XTestFakeMotionEvent(client.x, DefaultScreen(client.x), g.x + x, g.y + y, CurrentTime);
    checkX(client, "movePointer");
}

void movePointerOnScreen(const XClient& client, int x, int y) {
    XTestFakeMotionEvent(client.x, DefaultScreen(client.x), x, y, CurrentTime);
    checkX(client, "movePointerOnScreen");
}

PointerPosition pointerPosition(const XClient& client) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer(client.x, client.window ? client.window : DefaultRootWindow(client.x), &root,
                  &child, &rootX, &rootY, &x, &y, &buttons);
    checkX(client, "pointerPosition");
    return {x, y};
}

void pressButton(const XClient& client, unsigned int button, bool down) {
    XTestFakeButtonEvent(client.x, button, down ? True : False, CurrentTime);
    checkX(client, "pressButton " + std::to_string(button));
}

void closeWindow(const XClient& client) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client.window;
    event.xclient.message_type = XInternAtom(client.x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(client.x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(client.x, client.window, False, NoEventMask, &event);
    checkX(client, "closeWindow");
}

void setMapped(const XClient& client, bool mapped) {
    if (mapped)
        XMapWindow(client.x, client.window);
    else
        XUnmapWindow(client.x, client.window);
    checkX(client, mapped ? "map" : "unmap");
}

void resizeWindow(const XClient& client, int width, int height) {
    XResizeWindow(client.x, client.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    checkX(client, "resizeWindow");
}

Rgb pixelAt(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        harnessFailure("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") is outside the " + std::to_string(image.width) + " x " +
                       std::to_string(image.height) + " image");
    const unsigned char* p = &image.rgb[3 * (static_cast<size_t>(y) * image.width + x)];
    return {p[0], p[1], p[2]};
}

// Position of a colour mask's lowest bit, to shift a channel down to 0..255.
static int maskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

Image screenshot(const XClient& client) {
    Image image;
    const Geometry g = windowGeometry(client);
    XImage* x = nullptr;
    {
        // The window must be viewable for its contents to be read; the game may have gone.
        const ToleratedXErrors unreadable;
        x = XGetImage(client.x, client.window, 0, 0, g.width, g.height, AllPlanes, ZPixmap);
        XSync(client.x, False);
    }
    if (!x)
        harnessFailure("no screenshot of window " + std::to_string(client.window) +
                       ": XGetImage failed (the window is gone, unmapped or off the screen)");
    image.width = g.width;
    image.height = g.height;
    image.rgb.resize(3 * static_cast<size_t>(g.width) * g.height);
    const int rs = maskShift(x->red_mask), gs = maskShift(x->green_mask),
              bs = maskShift(x->blue_mask);
    for (int row = 0; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col) {
            const unsigned long p = XGetPixel(x, col, row);
            unsigned char* out = &image.rgb[3 * (static_cast<size_t>(row) * g.width + col)];
            out[0] = static_cast<unsigned char>((p & x->red_mask) >> rs);
            out[1] = static_cast<unsigned char>((p & x->green_mask) >> gs);
            out[2] = static_cast<unsigned char>((p & x->blue_mask) >> bs);
        }
    XDestroyImage(x);
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

std::string gameBinary() {
    const char* fromEnvironment = std::getenv("HOLVANE_BINARY");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : HOLVANE_BINARY;
}

std::string tempPath(const char* stem) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/holvane-" + stem + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) close(fd);
    return path;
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
    if (windowsGame()) {
        command.push_back("wine");
        run.winePrefix = privateWinePrefix();
        environment.push_back("WINEPREFIX=" + run.winePrefix);
    }
    command.push_back(gameBinary());
    command.insert(command.end(), args.begin(), args.end());
    if (!std::getenv("ASAN_OPTIONS"))
        environment.push_back(std::string("ASAN_OPTIONS=") + kSanitizerOptions);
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
