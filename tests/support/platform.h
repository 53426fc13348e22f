// platform.h -- what the real game does its platform's own way, in one table: every other
// expectation of the end-to-end cases holds alike on Linux, on Windows (under Wine) and on the
// web (in Chromium and in Firefox)
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "xsession.h"

struct GamePlatform {
    const char* name;
    // Ends each console line: the Windows console's text mode writes CRLF.
    const char* lineEnd;
    // The window position freeglut is given places the client area's corner on X11, and the
    // outer frame's on Windows, which puts the client area a border and a title bar further.
    bool frameAtPosition;
    // Windows keeps a sizeable window within the screen (and its frame), so on a screen
    // smaller than the window the client area shrinks; X11 leaves it as it is.
    bool fitsWindowToScreen;
    // WM_CLASS: the game names it on X11; under Wine it is the executable's name.
    const char* windowInstance;
    const char* windowClass;  // null: the desktop entry's StartupWMClass
    // Written on standard error at start when DISPLAY is set: nothing on X11. freeglut for
    // Windows asks for a display device of that name, which Wine passes through and Windows
    // has none of; on Windows itself DISPLAY is unset. Given the game binary's path.
    std::string (*displayWarning)(const std::string& binary);
    // The windowing library's message when there is no display to open.
    const char* noDisplayMessage;
    // The first results of the C library's rand() from its unseeded state, which lay out the
    // level: glibc's, or msvcrt's.
    std::vector<int> (*unseededRandoms)(int count);
    // Under Wine a window's exit waits two seconds for a window manager to withdraw it, so one
    // runs in every server there.
    bool windowManager;
    // The highest character code its keyboard types, and how a case types one.
    unsigned char lastCharCode;
    void (*sendCharCode)(xsession::XClient& client, unsigned char code);
    // Why valgrind and the memory measurement cannot see the game, or null.
    const char* notMeasurable;
    // Wine can leave a window inactive after drags out of it and resizes, though X still gives
    // it the focus: it then takes no key until it is clicked, as a player would click it, and a
    // click that comes while Wine still works through the resizes may not be enough.
    bool keysLostAfterDrags;
    // A window that cannot be seen (minimised, or unmapped) keeps stepping the simulation on a
    // desktop, where idle calls go on; a hidden tab gets no animation frames, so nothing steps
    // or draws there.
    bool stepsWhileHidden;
    // A window's own close: a window manager's close button, or none (a page's game ends with
    // its tab, and nothing of it runs to see that).
    bool closesAsAWindow;
    // On the web, a locked pointer's movement counts from where the pointer was before the move
    // (Chromium), or from the centre of the browser's window, where Firefox holds a locked
    // pointer and puts it back after each move, with a move of its own.
    bool lockedMovesFromCentre;
    // On the web, whether the browser's driver can cancel the fingers on the page, as a system
    // gesture does: Chromium's protocol can, WebDriver BiDi (Firefox) has no such action.
    bool cancelsTouches = false;
    // Why the browser cannot say whether the page installs as an app, or null where it can
    // (Chromium's installability errors).
    const char* noInstallReport = nullptr;
    // Why the browser cannot be given a touch screen here, or null where it can.
    const char* noTouch = nullptr;
    // Why the browser refuses the page a pointer lock here, or null where a click gets one.
    const char* noPointerLock = nullptr;
    // Fullscreen fills the browser's whole window, its toolbar's place too, where the others
    // fill the viewport the driver gave the page.
    bool fullscreenFillsTheWindow = false;
    // Why the browser's driver cannot change the screen's shape under a fullscreen page, or
    // null where it can (Chromium's device metrics).
    const char* noScreenChangeWhileFullscreen = nullptr;
    // On the web, where the pads the harness plugs in come from: the browser's own pad code, or
    // the harness's stand-in for it (tools/browser/gamepads.mjs) where its driver plugs none in.
    const char* pads = nullptr;
    // Why a hidden page sees no change of the browser's own pads, or null: its hidden-tab case
    // plugs the stand-in, whose changes a hidden page sees at once.
    const char* padsUnseenWhileHidden = nullptr;
};

// The native C library's generator itself: seed 1 is the state of one never seeded.
inline std::vector<int> nativeRandoms(int count) {
    std::srand(1);
    std::vector<int> results;
    for (int i = 0; i < count; ++i) results.push_back(std::rand());
    return results;
}

// Microsoft's documented rand(): a linear congruence on a 32-bit state that starts at 1,
// giving bits 16 to 30 of it.
inline std::vector<int> msvcrtRandoms(int count) {
    std::uint32_t state = 1;
    std::vector<int> results;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        results.push_back(static_cast<int>((state >> 16) & 0x7fff));
    }
    return results;
}

// musl's rand(), which Emscripten's C library is: a 64-bit linear congruence whose never-seeded
// state is 0, giving its top 31 bits.
inline std::vector<int> muslRandoms(int count) {
    std::uint64_t state = 0;
    std::vector<int> results;
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005u + 1;
        results.push_back(static_cast<int>(state >> 33));
    }
    return results;
}

inline std::string noWarning(const std::string&) {
    return "";
}

// freeglut's own two lines, naming the program as Wine shows it, on its Z: drive.
inline std::string createDcWarning(const std::string& binary) {
    std::string windowsPath = "Z:" + binary;
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    return "freeglut (" + windowsPath +
           "): fgPlatformInitialize: CreateDC failed, Screen size info may be incorrect\r\n"
           "This is quite likely caused by a bad '-display' parameter\r\n";
}

inline const GamePlatform& gamePlatform() {
    static const GamePlatform linux{"Linux",       "\n",    false,     false,
                                    "holvane",     nullptr, noWarning, "failed to open display",
                                    nativeRandoms, false,   255,       xsession::sendCharCode,
                                    nullptr,       false,   true,      true,
                                    false};
    static const GamePlatform windows{
        "Windows under Wine",
        "\r\n",
        true,
        true,
        "holvane.exe",
        "holvane.exe",
        createDcWarning,
        "Failed to create a window",
        msvcrtRandoms,
        true,
        127,
        [](xsession::XClient& client, unsigned char code) { xsession::typeCharCode(client, code); },
        "the game runs under Wine, whose own memory and code would be measured with it",
        true,
        true,
        true,
        false};
    return xsession::windowsGame() ? windows : linux;
}

// The web game in each browser engine. Its console lines reach the page one message each,
// ended here by "\n"; there is no X window, so no frame, class or display warning; the driver
// types keys on a US layout, as Windows does, 0 to 127. Touch plays as a locked pointer and
// held keys: a finger's travel looks, and a held control repeats its key at the page's own rate
// (Pause and Quit give theirs once a press).
inline const GamePlatform& webPlatform(xsession::Engine engine) {
    static const GamePlatform chromium = [] {
        GamePlatform engine{
            "Chromium",
            "\n",
            false,
            false,
            "",
            "",
            noWarning,
            "holvane: no WebGL in this browser: cannot create the window",
            muslRandoms,
            false,
            127,
            nullptr,
            "the game runs inside the browser, whose own memory would be measured with it",
            false,
            false,
            false,
            false,
            true};
        engine.pads =
            "the harness's stand-in for navigator.getGamepads() and its events: Chromium's driver "
            "plugs no pad in";
        return engine;
    }();
    static const GamePlatform firefox = [] {
        GamePlatform engine = chromium;
        engine.name = "Firefox";
        engine.pads = "Firefox's own gamepad test service (navigator.requestGamepadServiceTest)";
        engine.padsUnseenWhileHidden =
            "Firefox shows a hidden page no change of its pads until the page is shown again";
        engine.lockedMovesFromCentre = true;
        engine.cancelsTouches = false;
        engine.noInstallReport =
            "Firefox installs no web apps and reports nothing of a page's installability";
        engine.noScreenChangeWhileFullscreen =
            "Firefox's WebDriver BiDi sets no viewport under a fullscreen page: the call times out";
        return engine;
    }();
    // WebKit (WebKitGTK's MiniBrowser through WebDriver): its device pixels to one are GTK's,
    // read once at the browser's start, so the driver starts it anew, the page with it, for
    // another ratio (a zoom's case then loads the page again at each ratio).
    static const GamePlatform webkit = [] {
        GamePlatform engine = firefox;
        engine.name = "WebKit";
        engine.noInstallReport = "WebKit's driver reports nothing of a page's installability";
        engine.noTouch =
            "WebKitGTK in an Xvfb has no touch screen, and its WebDriver server cannot emulate one";
        engine.noPointerLock =
            "MiniBrowser refuses a pointer lock (pointerlockerror) to a page that its WebDriver "
            "server clicks";
        engine.fullscreenFillsTheWindow = true;
        engine.noScreenChangeWhileFullscreen =
            "WebKit's driver sizes the viewport by resizing MiniBrowser's window, which leaves "
            "fullscreen";
        engine.pads =
            "the harness's stand-in for navigator.getGamepads() and its events: WebKit's driver "
            "plugs no pad in";
        engine.padsUnseenWhileHidden = nullptr;
        return engine;
    }();
    switch (engine) {
        case xsession::Engine::Chromium:
            return chromium;
        case xsession::Engine::Firefox:
            return firefox;
        default:
            return webkit;
    }
}
