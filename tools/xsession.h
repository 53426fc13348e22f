// xsession.h -- a private X server, the real game in it, real X input and screenshots: the
// headless run's screenshot tool, the tests and the benchmarks drive the game with it. One
// file a concern: clock.cpp, process.cpp, x_server.cpp, desktop.cpp, x_windows.cpp,
// late_placement.cpp, input.cpp, image.cpp, game_run.cpp, browser.cpp
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace xsession {

// Every call below that cannot do its job fails with harnessFailure: it throws
// std::runtime_error, which fails the test that made the call with a message naming what was
// missing. X errors on the harness's connections fail the call that caused them.
[[noreturn]] void harnessFailure(const std::string& what);

// While one exists (they nest), X errors on the harness's connections are let pass: for a
// call that expects them.
struct ToleratedXErrors {
    ToleratedXErrors();
    ~ToleratedXErrors();
    ToleratedXErrors(const ToleratedXErrors&) = delete;
    ToleratedXErrors& operator=(const ToleratedXErrors&) = delete;
};

// Every wait ends by one deadline, whatever its own limit: the test's CTest time limit
// (HOLVANE_TEST_TIMEOUT, seconds, counted from the start of the process) less the time to
// report. Run by hand, without that variable, waits have only their own limits.
// What is left of a wait of timeoutSeconds starting now, cut to the deadline; seconds.
double deadlineSecondsLeft(double timeoutSeconds);
// Checks the condition, then again every pollSeconds, until it holds or the wait (cut to the
// deadline) is over; whether it held. The one way every wait is made.
bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds, double pollSeconds);

struct ScreenSize {
    int width, height;  // pixels
};
// Room for the centred 800 x 600 window.
constexpr ScreenSize kDefaultScreen{1280, 1024};

// A private Xvfb on a display number the server picked itself, so parallel runs never collide.
struct XServer {
    pid_t pid = -1;
    std::string display;       // ":N"
    pid_t windowManager = -1;  // openbox, when one was started in it
    std::string authority;     // its X authority file, when it asks for one
    // The Windows session of the Windows games started in it: Wine's own prefix, made from
    // $WINEPREFIX for the first one and ended with the server. "" until then.
    std::string winePrefix;
};

// Starts Xvfb with one 24-bit screen of the given size and waits until it takes clients.
// Returns a server with pid -1 when it could not be started.
XServer startXServer(ScreenSize screen = kDefaultScreen);
// Ends its Windows session, if one was started, and stops the window manager, if one runs,
// and the server.
void stopXServer(XServer& server);
// Starts openbox in the server and waits until it manages the screen; fails when it cannot.
void startWindowManager(XServer& server);

// The harness's own connection to a server, aimed at one window.
struct XClient {
    Display* x = nullptr;
    Window window = 0;
    // A key with no keysym of its own, found on first use, that sendCharCode maps as it needs.
    KeyCode spareKey = 0;
};

// Fails when the server cannot be reached.
XClient connectX(const XServer& server);
void disconnectX(XClient& client);
// Waits until a viewable top-level window with this title exists; gives up early when the
// process watchPid (if > 0) has ended.
bool findWindow(XClient& client, const char* title, double timeoutSeconds, pid_t watchPid = -1);

struct Geometry {
    int x, y;  // client area's top-left corner on the screen, pixels
    int width, height;
};
Geometry windowGeometry(const XClient& client);
std::string windowTitle(const XClient& client);
// The window's WM_CLASS: instance name and class, empty when it has none.
struct WindowClass {
    std::string instance, className;
};
// Waits up to timeoutSeconds for the window to have a WM_CLASS, since a client can only set it
// once the window exists; empty when none came.
WindowClass windowClass(const XClient& client, double timeoutSeconds);

// Real input through the XTest extension. Key names are X keysym names: "w", "comma",
// "space", "Escape", "W" (shift is pressed for it).
void sendKey(const XClient& client, const char* keysymName);
// Presses or releases one key; held, the server's auto-repeat repeats it.
void pressKey(const XClient& client, const char* keysymName, bool down);
// Holds a key down long enough for the server's auto-repeat to repeat it.
void holdKey(const XClient& client, const char* keysymName, double seconds);
// A key event that the window system translates to exactly this character code, 0 to 255:
// a spare key is mapped to the Latin-1 keysym of that value, Control+space gives 0.
void sendCharCode(XClient& client, unsigned char code);
// The same character code typed as a US keyboard types it, with the keys it has and Control:
// printable ASCII by its key (and shift), 1 to 31 as Control with a letter or one of @[\]^_
// (Control+@ is 0), 127 as Control+BackSpace. Only 0 to 127 can be typed so; a Windows program
// takes its characters from the keyboard layout, where a remapped key has no place.
void typeCharCode(const XClient& client, unsigned char code);
// Pointer position in the window's client coordinates.
void movePointer(const XClient& client, int x, int y);
// The pointer moved by the server itself, as a warp, to the window's client coordinates: the
// motion reaches the window as any other. Where XTest's motion does not reach an X client
// (Xwayland 24 takes it only through a desktop portal), this does.
void warpPointer(const XClient& client, int x, int y);
// Pointer position in screen coordinates.
void movePointerOnScreen(const XClient& client, int x, int y);
struct PointerPosition {
    int x, y;
};
// Where the pointer is, in the window's client coordinates (the screen's when no window).
PointerPosition pointerPosition(const XClient& client);
// Waits for the pointer at x, y in the window's client coordinates; where it was last.
PointerPosition pointerOnceAt(const XClient& client, int x, int y, double timeoutSeconds);
void pressButton(const XClient& client, unsigned int button, bool down);
// A desktop's compositor started headless on a private runtime directory and D-Bus session,
// with its own Xwayland, which the game and the harness reach as an X server: GNOME's mutter
// or KDE's kwin. Everything it starts ends with stopDesktop.
enum class Compositor { Mutter, Kwin };
struct Desktop {
    pid_t session = -1;      // the process group: D-Bus, the compositor, its Xwayland
    std::string runtimeDir;  // XDG_RUNTIME_DIR, removed at the stop
    XServer server;          // its Xwayland
    std::string failure;     // why it could not start, in its own words; "" when it did
    pid_t reporter = -1;     // the program it runs, which tells where its Xwayland is
};
const char* compositorName(Compositor compositor);
// Waits until the Xwayland takes clients; on failure the desktop's failure says why.
Desktop startDesktop(Compositor compositor, ScreenSize screen = kDefaultScreen);
void stopDesktop(Desktop& desktop);

// What a desktop's own close sends (a pager's, or wmctrl -c): _NET_CLOSE_WINDOW to the root.
void closeThroughDesktop(const XClient& client);
// The borders a window manager's frame adds about the window (_NET_FRAME_EXTENTS); all 0 when
// it names none.
struct FrameExtents {
    long left, right, top, bottom;  // pixels
};
FrameExtents frameExtents(const XClient& client);

// A window manager of the harness's own that places a new window late, as kwin does: it maps
// it in a 1 x 1 frame at 0,0 and moves it to its place only with placeWindow. Fails when a
// window manager runs already.
struct LatePlacer {
    XClient client;  // aimed at the managed window, once it asked to be mapped
    Window frame = 0;
};
LatePlacer startLatePlacer(const XServer& server);
// Takes in the requests that have come (the first map request maps its window in the frame;
// sizes asked for are granted, places are not); whether the window has been mapped.
bool serveRequests(LatePlacer& placer);
// Moves the frame to the screen position x, y and grows it to the window: the window is placed.
void placeWindow(LatePlacer& placer, int x, int y);
void stopLatePlacer(LatePlacer& placer);

// What a window manager's close button sends: WM_PROTOCOLS / WM_DELETE_WINDOW.
void closeWindow(const XClient& client);
// What minimising and restoring come to without a window manager.
void setMapped(const XClient& client, bool mapped);
void resizeWindow(const XClient& client, int width, int height);

struct Rgb {
    int r, g, b;
};
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // row-major, three bytes a pixel
};
// Fails outside the image.
Rgb pixelAt(const Image& image, int x, int y);
// The window's client area as the X server holds it; fails when it cannot be read.
Image screenshot(const XClient& client);
bool savePng(const Image& image, const std::string& path);
// The rectangle of the image from its top-left corner; fails where it leaves the image.
Image cropped(const Image& image, int left, int top, int width, int height);
// Fails when the file is not a PNG it can read.
Image loadPng(const std::string& path);

// The real holvane binary run inside a server, its standard output and error in files.
struct GameRun {
    pid_t pid = -1;
    std::string stdoutPath, stderrPath;
    XClient client;
};

// Path of the game binary: $HOLVANE_BINARY, else the one this build made.
std::string gameBinary();
// Whether the game binary is a Windows one (holvane.exe), which runs under Wine.
bool windowsGame();
// Starts the game with DISPLAY set to the server; args go after the program name, and a
// wrapper command (valgrind, say) before it. A Windows game runs under Wine, in the server's
// Windows session, started with the first one: the games started in one server share its
// desktop, as they do on Windows, and two servers never share one. A native game runs at the lower
// priority of the games the tests draw (kGameNiceness) unless wrapped or atHarnessPriority.
GameRun startGame(XServer& server, const std::vector<std::string>& args = {},
                  const std::vector<std::string>& wrapper = {}, bool atHarnessPriority = false);
// Exit status of the game; 128 + the signal number when a signal ended it; -1 when it had not
// ended within the time limit or by the deadline (it is then killed).
int waitForExit(GameRun& run, double timeoutSeconds);
bool gameRunning(const GameRun& run);
// Kills the game if it is still running and drops the connection and the output files.
void endGame(GameRun& run);

// The web game: its page in a real browser, driven by tools/browser/driver.mjs through
// puppeteer-core, or WebDriver for WebKit. Chromium runs headless; Firefox and WebKit's
// MiniBrowser draw WebGL only on a display, so each gets a private Xvfb of its own. Everything
// started ends with stopBrowser.
enum class Engine { Chromium, Firefox, WebKit };
const char* engineName(Engine engine);
struct BrowserOptions {
    bool webgl = true;
    // Every request to another origin than the page's own fails, as with no network.
    bool blockForeign = false;
    // A phone's touch screen in place of a mouse (driver.mjs says how each engine gets one).
    bool touch = false;
    // Chromium composites the page on its GL too, as a browser with a GPU composites it,
    // in place of the harness's software compositing, which costs a frame half as much but
    // reads each WebGL frame back (and warns so on the console).
    bool gpuCompositing = false;
    // Gamepads the harness plugs in (the driver's pad command), and the page's frames stepped
    // one at a time (its step command): Firefox's own gamepad test service, or a stand-in for
    // the browser's pads where its driver plugs none (tools/browser/gamepads.mjs).
    bool pads = false;
};
struct BrowserRun {
    pid_t driver = -1;
    int socket = -1;
    XServer display;      // Firefox's or WebKit's
    std::string failure;  // why the browser could not start, in its words; "" when it did
    std::string errorPath;
    Engine engine = Engine::Chromium;
    bool webgl = true;
};
// The page of the folder (the web build's page/) served on 127.0.0.1 and loaded.
BrowserRun startBrowser(Engine engine, const std::string& pageFolder, BrowserOptions options = {});
// The page loaded anew, in a browsing context of its own, in the browser run started where that
// is the engine and has WebGL as the options ask; else in a browser started anew.
void openPage(BrowserRun& run, Engine engine, const std::string& pageFolder,
              BrowserOptions options = {});
// One command of the driver's (driver.mjs names them) and the rest of its "ok" answer; an
// "error" answer fails the call.
std::string browserCommand(BrowserRun& run, const std::string& command);
// The canvas as the page shows it.
Image canvasShot(BrowserRun& run);
void stopBrowser(BrowserRun& run);

// A line of /proc/PID/status in KiB ("VmRSS" resident now, "VmHWM" its peak); -1 when it
// cannot be read.
long statusKilobytes(pid_t pid, const char* field);

// fork(), the child tied to the process that forked it: it dies with it, and ends at once if
// that one is already gone. Returns what fork() does.
pid_t forkTied();

// Starts a program (looked up in PATH) with standard input from /dev/null, output and error
// to the given files ("" for /dev/null), the environment as it is with the given variables
// set (NAME=VALUE) or removed (NAME alone), and keepFd (if >= 0) left open; it dies with the
// process that started it. The child only redirects and executes: everything is prepared
// before the fork. Returns its pid, or -1.
pid_t spawn(const std::vector<std::string>& argv, const std::string& outPath,
            const std::string& errPath, const std::vector<std::string>& environment = {},
            int keepFd = -1);

// A new empty file in $TMPDIR (or /tmp), its name starting holvane-STEM.
std::string tempPath(const char* stem);

// Where a program is in PATH; "" when it is not there.
std::string findProgram(const std::string& name);

std::string readFile(const std::string& path);
void sleepSeconds(double seconds);

// Paths in this build's tree, compiled into tree_paths.cpp alone: every other object of the
// tools and tests is the same bytes wherever the checkout is, and a compiler cache serves
// one clone's to another.
// A file of the checkout, by its path in it.
std::string sourceFile(const std::string& relative);
// The game this build made, and the browser harness's driver.
std::string builtGame();
std::string browserDriver();

}  // namespace xsession
