// platform.h -- what the real game does its platform's own way, in one table: every other
// expectation of the end-to-end cases holds alike on Linux and on Windows (under Wine)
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
                                    nullptr,       false};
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
        true};
    return xsession::windowsGame() ? windows : linux;
}
