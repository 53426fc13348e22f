// input.cpp -- the keys, the pointer and touch on the page's canvas, given to the game as GLUT's
// keyboard, mouse and motion callbacks take them, in the window's units
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <emscripten.h>
#include <emscripten/html5.h>

#include "web/glut_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace webglut {

namespace {

// GLUT's mouse button states.
constexpr int kButtonDown = 0, kButtonUp = 1;
// Pixels: a locked pointer's place grows with every move and has no screen to stop it; it is
// held within this, far inside an int, so that a move's difference cannot overflow.
constexpr double kLockedPlaceLimit = 1e9;
// Character codes of the named keys that type one; Control with a letter, or with one of
// @ [ \ ] ^ _, types the control code of its character, as on a desktop.
constexpr int kControlMask = 0x1f;
constexpr int kDelete = 127, kEscape = 27;
struct NamedKey {
    const char* name;
    int code;
};
constexpr NamedKey kNamedKeys[] = {
    {"Escape", kEscape}, {"Enter", 13}, {"Tab", 9}, {"Backspace", 8}, {"Delete", kDelete},
};
// The highest character code a key event delivers, as freeglut's Latin-1 on X.
constexpr unsigned int kLastCharCode = 255;
// Keys typed while the game starts, before it takes any: as many as a start keeps.
constexpr std::size_t kEarlyKeys = 64;
// The finger that looks, by its touch identifier, when none does.
constexpr long kNoFinger = -1;

// Where the pointer was last seen on the canvas, in the window's units, and whether it was
// locked then.
bool pointerLocked = false;
double pointerX = 0, pointerY = 0;
// The place mouse look was last given, once it has had one, in the window's units: a finger's
// travel goes on from there.
bool placeGiven = false;
int givenX = 0, givenY = 0;
// The finger that looks, and where it was last, in the window's units.
long lookingFinger = kNoFinger;
int fingerX = 0, fingerY = 0;
// Keys typed before the game has its keyboard callback, in order, for its loop's start: a
// desktop's window system holds them so until the loop reads its events, and the page's start
// waits between its steps for the browser.
unsigned char earlyKeys[kEarlyKeys];
std::size_t earlyKeyCount = 0;

// Where a point of the page's stands on the canvas, from its corner, and the canvas's size as
// shown, all in CSS pixels, from one look at its box: an event's own place is counted from the
// element it was registered on, which for a release is the document. (The body of EM_JS is
// JavaScript, which clang-format would mangle.)
// clang-format off
EM_JS(void, canvasBox, (double clientX, double clientY, double* box), {
    const rect = Module['canvas'].getBoundingClientRect(), at = box >> 3;
    HEAPF64[at] = clientX - rect.left;
    HEAPF64[at + 1] = clientY - rect.top;
    HEAPF64[at + 2] = rect.width;
    HEAPF64[at + 3] = rect.height;
});
// clang-format on

// The window's units per CSS pixel, across and down: the page scales the canvas down to fit a
// small screen. Neither the screen's pixels nor the canvas's buffer come into it, so that the
// same travel turns the view as far at any device pixel ratio.
void windowScale(const double* box, double* across, double* down) {
    *across = box[2] > 0 ? windowWidth / box[2] : 1;
    *down = box[3] > 0 ? windowHeight / box[3] : 1;
}

// The window's place of a point given in the page's CSS pixels.
void canvasPlace(double clientX, double clientY, int* x, int* y) {
    double box[4] = {0, 0, 0, 0};  // x, y, width, height
    canvasBox(clientX, clientY, box);
    double across = 1, down = 1;
    windowScale(box, &across, &down);
    *x = static_cast<int>(box[0] * across);
    *y = static_cast<int>(box[1] * down);
}

// Mouse look's place, as the game's passive-motion callback takes it.
void givePlace(int x, int y) {
    placeGiven = true;
    givenX = x;
    givenY = y;
    if (callbacks.passiveMotion) callbacks.passiveMotion(x, y);
}

// The character code a key event types, or -1 for a key that types none (a modifier alone, an
// arrow, a function key) or a character beyond Latin-1.
int charCodeOf(const EmscriptenKeyboardEvent& event) {
    for (const NamedKey& named : kNamedKeys)
        if (std::strcmp(event.key, named.name) == 0) return named.code;
    const auto* key = reinterpret_cast<const unsigned char*>(event.key);
    unsigned int code = 0;
    if (key[0] < 0x80 && key[0] && !key[1])
        code = key[0];
    else if ((key[0] & 0xe0) == 0xc0 && (key[1] & 0xc0) == 0x80 && !key[2])
        code = ((key[0] & 0x1fu) << 6) | (key[1] & 0x3fu);
    else
        return -1;
    if (code > kLastCharCode) return -1;
    if (event.ctrlKey && code == '?') return kDelete;
    if (event.ctrlKey && ((code >= '@' && code <= '_') || (code >= 'a' && code <= 'z')))
        return static_cast<int>(code) & kControlMask;
    return static_cast<int>(code);
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const int code = charCodeOf(*event);
    if (code < 0) return EM_FALSE;
    // Escape while the pointer is locked is the browser's: it lets the pointer go. A browser
    // driven by a test may still hand it on, and the game must not take it for a quit.
    if (code == kEscape && lockedNow()) {
        emscripten_exit_pointerlock();
        return EM_FALSE;
    }
    giveKey(static_cast<unsigned char>(code));
    // Tab still moves the focus on, so that the keyboard can leave the game.
    return code != '\t';
}

// The pointer's place moved by a travel given in CSS pixels, counted in the window's units, so
// that the same travel across a scaled canvas turns the view as much.
void travel(double cssX, double cssY) {
    double box[4] = {0, 0, 0, 0};
    canvasBox(0, 0, box);
    double across = 1, down = 1;
    windowScale(box, &across, &down);
    pointerX = std::clamp(pointerX + cssX * across, -kLockedPlaceLimit, kLockedPlaceLimit);
    pointerY = std::clamp(pointerY + cssY * down, -kLockedPlaceLimit, kLockedPlaceLimit);
}

// Where the pointer is on the canvas; while it is locked, where it was when locked moved by
// every movement since. The first move of a lock only tells where that is: browsers may give it
// a movement from before the lock. The lock is asked of the page at each move, since its change
// may be told only after the first moves it holds.
void pointerPlace(const EmscriptenMouseEvent& event, int* x, int* y) {
    const bool wasLocked = pointerLocked;
    pointerLocked = lockedNow();
    if (!pointerLocked) {
        canvasPlace(event.clientX, event.clientY, x, y);
        pointerX = *x;
        pointerY = *y;
        return;
    }
    if (wasLocked) travel(event.movementX, event.movementY);
    *x = static_cast<int>(pointerX);
    *y = static_cast<int>(pointerY);
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void*) {
    int x = 0, y = 0;
    pointerPlace(*event, &x, &y);
    if (event->buttons == 0) givePlace(x, y);
    if (event->buttons != 0 && callbacks.motion) callbacks.motion(x, y);
    return EM_TRUE;
}

EM_BOOL onMouseButton(int type, const EmscriptenMouseEvent* event, void*) {
    int x = static_cast<int>(pointerX), y = static_cast<int>(pointerY);
    if (!lockedNow()) pointerPlace(*event, &x, &y);
    const int state = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kButtonDown : kButtonUp;
    if (callbacks.mouse) callbacks.mouse(event->button, state, x, y);
    return EM_FALSE;
}

// A finger on the canvas looks as a locked pointer does: the first one down looks until it is
// lifted, and its travel moves mouse look's place on from where it was last given, so that a
// finger put down anywhere makes no jump and a tap turns nothing. Each handler keeps the browser
// from scrolling or zooming the page, and from making mouse events of the touch.
EM_BOOL onTouchStart(int, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches && lookingFinger == kNoFinger; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        lookingFinger = touch.identifier;
        canvasPlace(touch.clientX, touch.clientY, &fingerX, &fingerY);
        startLook(fingerX, fingerY);
    }
    return EM_TRUE;
}

EM_BOOL onTouchMove(int, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged || touch.identifier != lookingFinger) continue;
        int x = 0, y = 0;
        canvasPlace(touch.clientX, touch.clientY, &x, &y);
        moveLook(x - fingerX, y - fingerY);
        fingerX = x;
        fingerY = y;
    }
    return EM_TRUE;
}

// A lifted or cancelled finger looks no more.
EM_BOOL onTouchEnd(int, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches; ++i)
        if (event->touches[i].isChanged && event->touches[i].identifier == lookingFinger)
            lookingFinger = kNoFinger;
    return EM_TRUE;
}

}  // namespace

void giveKey(unsigned char code) {
    if (callbacks.keyboard)
        callbacks.keyboard(code, 0, 0);
    else if (earlyKeyCount < kEarlyKeys)
        earlyKeys[earlyKeyCount++] = code;
}

void giveEarlyKeys() {
    for (std::size_t key = 0; key < earlyKeyCount && callbacks.keyboard; ++key)
        callbacks.keyboard(earlyKeys[key], 0, 0);
    earlyKeyCount = 0;
}

bool lockedNow() {
    EmscriptenPointerlockChangeEvent lock{};
    return emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive;
}

void startLook(int x, int y) {
    if (!placeGiven) givePlace(x, y);
}

// A locked pointer goes on from the place given, as a finger does.
void moveLook(int dx, int dy) {
    pointerX = std::clamp(static_cast<double>(givenX) + dx, -kLockedPlaceLimit, kLockedPlaceLimit);
    pointerY = std::clamp(static_cast<double>(givenY) + dy, -kLockedPlaceLimit, kLockedPlaceLimit);
    givePlace(static_cast<int>(pointerX), static_cast<int>(pointerY));
}

void listenToInput() {
    emscripten_set_keydown_callback(kCanvas, nullptr, EM_TRUE, onKeyDown);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouseMove);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouseButton);
    // A button let go anywhere on the page ends the drag.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                    onMouseButton);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouchStart);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouchMove);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouchEnd);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouchEnd);
}

}  // namespace webglut
