// gamepad.cpp -- the browser's gamepads, read once a pass of the loop as freeglut polls its
// joysticks, and given to the game as the events it already takes: the left stick or the D-pad
// walks as a held w, s, a or d, the right stick looks as the mouse does, Start pauses and Back
// held for a second quits. The game never learns that a pad was used.
// SPDX-FileCopyrightText: 2027 The Holvane developers
// SPDX-License-Identifier: MIT
#include <emscripten.h>
#include <emscripten/html5.h>

#include "web/glut_internal.h"

#include <algorithm>
#include <cmath>

namespace webglut {

namespace {

// Pads read a pass; two or more act as one.
constexpr int kPadsRead = 4;
// What a pass reads of each pad (readPads): its first four axes, the two sticks, and whether
// Back, Start and the D-pad's up, down, left and right are pressed, none of which a pad without
// the standard mapping has.
enum PadField {
    kLeftX,
    kLeftY,
    kRightX,
    kRightY,
    kBack,
    kStart,
    kUp,
    kDown,
    kLeft,
    kRight,
    kFields
};
// Of a stick's full travel: the dead zone's radius, round on the stick's distance from its
// centre. A worn pad at rest reads up to 0.15 on an axis, 0.17 from the centre on both.
constexpr double kDeadZone = 0.2;
// Degrees a second the right stick turns the view at full travel. The speed grows with the
// square of the push past the dead zone: a slight push of 0.35 turns some 4 degrees a second.
constexpr double kLookDegreesASecond = 120;
// Milliseconds between the walk keys of a held stick: a desktop's key repeat, thirty a second,
// as the page's held controls give theirs.
constexpr double kWalkRepeatMs = 1000.0 / 30;
// Milliseconds Back is held before it quits: a brush of it quits nothing.
constexpr double kQuitHoldMs = 1000;
// Milliseconds of a pass at most that the pads count: the first frame after a hidden tab comes
// back follows the last by as long as it was hidden, and a pad takes nothing from that time.
constexpr double kLongestPassMs = 100;
// The keys the pads give: the walks, Pause and Quit.
constexpr unsigned char kForward = 'w', kBackward = 's', kStrafeLeft = 'a', kStrafeRight = 'd';
constexpr unsigned char kPause = ' ', kQuit = 27;

// The pads as one: each stick as the pad whose stick is pushed farthest, each button pressed on
// any of them.
struct Pads {
    double leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    bool back = false, start = false, up = false, down = false, left = false, right = false;
};

// Connected pads, as the connection events last left them: none are read while there are none.
int padsConnected = 0;
// The last pass's time, ms; none yet.
double lastPassAt = -1;
// The walk key held, none (0) while no walk is, and the milliseconds until its next.
unsigned char walking = 0;
double walkWaitMs = 0;
// The right stick's travel not yet given, in degrees: less than one a pass adds up.
double lookX = 0, lookY = 0;
// Start and Back as the last pass found them; how long Back has been held, ms; and once held
// long enough, the quit, which waits for a locked pointer to be let go.
bool startHeld = false, backHeld = false, quitting = false, quitGiven = false;
double backHeldMs = 0;

// Each connected pad's fields, in PadField's order, into the rows of into (fields to a row), at
// most most of them; how many. An axis a
// pad lacks reads 0, and a pad without the standard mapping has no buttons known. A hidden page
// reads none: Firefox still gives it a frame a second, and shows it the pads as they were when
// it was hidden, so a stick held then would walk on unseen. One call into the page a pass. (The
// bodies of EM_JS are JavaScript, which clang-format would mangle.)
// clang-format off
EM_JS(int, readPads, (double* into, int most, int fields), {
    if (document.hidden) return 0;
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let count = 0;
    for (let i = 0; i < pads.length && count < most; ++i) {
        const pad = pads[i];
        if (!pad || !pad.connected) continue;
        const at = (into >> 3) + count * fields, axes = pad.axes, buttons = pad.buttons;
        const standard = pad.mapping === 'standard';
        for (let axis = 0; axis < 4; ++axis) HEAPF64[at + axis] = axis < axes.length ? axes[axis] : 0;
        // Buttons 8 and 9 (Back, Start), then 12 to 15 (the D-pad), with nothing made a frame.
        for (let field = 0; field < 6; ++field) {
            const button = field < 2 ? 8 + field : 10 + field;
            HEAPF64[at + 4 + field] = standard && button < buttons.length && buttons[button].pressed ? 1 : 0;
        }
        ++count;
    }
    return count;
});
// Connected pads but the one leaving, by its index (-1 for none).
EM_JS(int, countPads, (int leaving), {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let count = 0;
    for (let i = 0; i < pads.length; ++i)
        if (pads[i] && pads[i].connected && pads[i].index !== leaving) ++count;
    return count;
});
// The page steps its touch controls aside while a pad plays (page.js).
EM_JS(void, tellPagePadPlays, (), {
    if (Module['padPlays']) Module['padPlays']();
});
// clang-format on

EM_BOOL onPadConnected(int, const EmscriptenGamepadEvent*, void*) {
    padsConnected = countPads(-1);
    return EM_FALSE;
}

// A pad pulled out lets go of what it held: Back's second counts anew, though another pad
// plugged in before the next pass holds it, and with the last pad gone, every walk and look
// ends. A pass reads the pads that are left.
EM_BOOL onPadDisconnected(int, const EmscriptenGamepadEvent* event, void*) {
    padsConnected = countPads(event->index);
    backHeld = false;
    backHeldMs = 0;
    if (padsConnected > 0) return EM_FALSE;
    walking = 0;
    lookX = lookY = 0;
    startHeld = false;
    return EM_FALSE;
}

// An axis as a stick reads it: a broken pad may report nothing a number, or past the end.
double axisOf(double value) {
    return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0;
}

Pads readAll() {
    double rows[kPadsRead][kFields] = {};
    const int count = readPads(&rows[0][0], kPadsRead, kFields);
    Pads pads;
    for (int i = 0; i < count; ++i) {
        const double* pad = rows[i];
        const double leftX = axisOf(pad[kLeftX]), leftY = axisOf(pad[kLeftY]);
        const double rightX = axisOf(pad[kRightX]), rightY = axisOf(pad[kRightY]);
        if (std::hypot(leftX, leftY) > std::hypot(pads.leftX, pads.leftY)) {
            pads.leftX = leftX;
            pads.leftY = leftY;
        }
        if (std::hypot(rightX, rightY) > std::hypot(pads.rightX, pads.rightY)) {
            pads.rightX = rightX;
            pads.rightY = rightY;
        }
        pads.back = pads.back || pad[kBack] != 0;
        pads.start = pads.start || pad[kStart] != 0;
        pads.up = pads.up || pad[kUp] != 0;
        pads.down = pads.down || pad[kDown] != 0;
        pads.left = pads.left || pad[kLeft] != 0;
        pads.right = pads.right || pad[kRight] != 0;
    }
    return pads;
}

// A stick's push past the dead zone, along the direction it is pushed: from nothing at the dead
// zone's edge to 1 at full travel, with no jump.
void pastDeadZone(double x, double y, double* pushX, double* pushY) {
    const double distance = std::hypot(x, y);
    const double push =
        distance > kDeadZone ? std::min(1.0, (distance - kDeadZone) / (1 - kDeadZone)) : 0;
    *pushX = push > 0 ? x / distance * push : 0;
    *pushY = push > 0 ? y / distance * push : 0;
}

// The walk key the left stick gives, or the D-pad while the stick is at rest; 0 for none. The
// game's walk takes one key at a time, as a keyboard's repeat gives only the last key held, so
// a diagonal walks the way it is pushed most: forward or back where both are even.
unsigned char walkKey(const Pads& pads) {
    double x = 0, y = 0;
    pastDeadZone(pads.leftX, pads.leftY, &x, &y);
    if (x == 0 && y == 0) {
        x = (pads.right ? 1 : 0) - (pads.left ? 1 : 0);
        y = (pads.down ? 1 : 0) - (pads.up ? 1 : 0);
    }
    if (x == 0 && y == 0) return 0;
    if (std::abs(y) >= std::abs(x)) return y < 0 ? kForward : kBackward;
    return x < 0 ? kStrafeLeft : kStrafeRight;
}

// A walk key at once when the stick is pushed, or pushed another way, and again each repeat's
// time while it is held; the walk ends with the stick, as a key's repeat ends with the key. A
// pass gives one key at most: of several, the next step would take the last alone.
bool walk(const Pads& pads, double passMs) {
    const unsigned char key = walkKey(pads);
    if (key != walking) {
        walking = key;
        walkWaitMs = 0;
    } else {
        walkWaitMs -= passMs;
    }
    if (walking == 0 || walkWaitMs > 0) return false;
    giveKey(walking);
    walkWaitMs = std::max(walkWaitMs + kWalkRepeatMs, 0.0);
    return true;
}

// The right stick's travel this pass, given as mouse look's whole degrees (a pixel's travel
// each): pushed right the view turns right, pushed up it looks up. A stick at rest drops what
// had not added up to a degree.
bool look(const Pads& pads, double passMs) {
    double x = 0, y = 0;
    pastDeadZone(pads.rightX, pads.rightY, &x, &y);
    const double push = std::hypot(x, y);
    if (push == 0) {
        lookX = lookY = 0;
        return false;
    }
    lookX += x * push * kLookDegreesASecond * passMs / 1000;
    lookY += y * push * kLookDegreesASecond * passMs / 1000;
    const int dx = static_cast<int>(lookX), dy = static_cast<int>(lookY);
    if (dx == 0 && dy == 0) return false;
    lookX -= dx;
    lookY -= dy;
    startLook(windowWidth / 2, windowHeight / 2);
    moveLook(dx, dy);
    return true;
}

// Quit as the page's Quit does: Escape, once a locked pointer has been let go, since the browser
// keeps Escape while it holds one.
void quit() {
    if (lockedNow()) {
        emscripten_exit_pointerlock();
        return;
    }
    if (quitGiven) return;
    quitGiven = true;
    giveKey(kQuit);
}

// Start pauses once a press; Back quits once held for a second of the frames' time.
bool startAndBack(const Pads& pads, double passMs) {
    const bool paused = pads.start && !startHeld;
    if (paused) giveKey(kPause);
    startHeld = pads.start;
    backHeldMs = pads.back && backHeld ? backHeldMs + passMs : 0;
    backHeld = pads.back;
    quitting = quitting || (backHeld && backHeldMs >= kQuitHoldMs);
    if (quitting) quit();
    return paused || quitting;
}

}  // namespace

// The pads read at the frame's time; with none connected nothing is asked of the page, but for
// a quit under way, which waits for a locked pointer to be let go.
void pollPads(double now) {
    const double passMs = lastPassAt < 0 ? 0 : std::clamp(now - lastPassAt, 0.0, kLongestPassMs);
    lastPassAt = now;
    if (padsConnected == 0 && !quitting) return;
    const Pads pads = readAll();
    const bool walked = walk(pads, passMs);
    const bool looked = look(pads, passMs);
    if (startAndBack(pads, passMs) || walked || looked) tellPagePadPlays();
}

void listenToPads() {
    if (emscripten_set_gamepadconnected_callback(nullptr, EM_TRUE, onPadConnected) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return;
    emscripten_set_gamepaddisconnected_callback(nullptr, EM_TRUE, onPadDisconnected);
    padsConnected = countPads(-1);
}

}  // namespace webglut
