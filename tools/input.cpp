// input.cpp -- real keyboard and pointer input through the XTest extension
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

namespace xsession {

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
    // Both keys are looked up before the first event is sent, so a failed lookup cannot leave a
    // key held down.
    const KeyCode shift = keyFor(client, "Shift_L");
    // Keysyms that sit on a key's second level ('W', '>') need shift held.
    const bool shifted = XkbKeycodeToKeysym(client.x, code, 0, 0) != sym;
    // A fake key event names no window: the server hands it to whichever has the focus, so the
    // client's window takes it first.
    XSetInputFocus(client.x, client.window, RevertToPointerRoot, CurrentTime);
    // For 'W' the key's first level is 'w', so four events go out: shift down, key down, key up,
    // shift up. For 'w' only the middle two do.
    if (shifted) XTestFakeKeyEvent(client.x, shift, True, CurrentTime);
    XTestFakeKeyEvent(client.x, code, True, CurrentTime);
    XTestFakeKeyEvent(client.x, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(client.x, shift, False, CurrentTime);
    checkX(client, std::string("sendKey ") + keysymName);
}

void pressKey(const XClient& client, const char* keysymName, bool down) {
    // No shift is added here, unlike in sendKey: 'W' and 'w' press the same key and both come out
    // unshifted.
    const KeyCode code = keyFor(client, keysymName);
    // Only a press takes the focus; a release goes to whatever window has it by then.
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
    // The table is flat, perCode keysyms for each keycode, starting at low: with low 8 and perCode
    // 7, keycode 10 begins at index 14.
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(low), high - low + 1, &perCode);
    KeyCode spare = 0;
    // The search runs down from the highest keycode and stops at the first whose levels are all
    // empty. Keycode 0 is never a real key, so it can stand for none found.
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
    // Code 0 cannot take the spare key's way below, since keysym 0 is NoSymbol and would leave
    // that key empty.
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
    // The mapping is the server's, not this connection's, and stays after the call until the next
    // code overwrites it. Clients are told of it by a MappingNotify, which comes ahead of the key
    // events sent below.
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
// Code 27 is entry 0 of the table, bracketleft, and code 31 is entry 4, underscore.
constexpr unsigned char kFirstControlSymbol = 27;
constexpr unsigned char kDelete = 127;

void typeCharCode(const XClient& client, unsigned char code) {
    // Unlike sendCharCode, this changes no mapping: it uses only keys the keyboard already has,
    // and so stops at 127.
    if (code > kDelete)
        harnessFailure("a keyboard cannot type character code " + std::to_string(code));
    // Control is held for 0 to 31 and for 127. Code 1 becomes Control with 'a', 26 with 'z', 28
    // with backslash, and 127 with BackSpace. Codes 32 to 126 equal their keysyms, so 65 is looked
    // up as 'A', and sendKey adds the shift.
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
    // Control goes down before sendKey and up after it, so a shift that sendKey needs, as for '@'
    // on a US layout, is nested inside.
    if (control) XTestFakeKeyEvent(client.x, controlKey, True, CurrentTime);
    sendKey(client, name.c_str());
    if (control) XTestFakeKeyEvent(client.x, controlKey, False, CurrentTime);
    checkX(client, "typeCharCode " + std::to_string(code));
}

void movePointer(const XClient& client, int x, int y) {
    const Geometry g = windowGeometry(client);
    // XTest takes screen coordinates, so the window's own place is added: with the window at (100,
    // 50), the point (10, 20) becomes (110, 70).
    XTestFakeMotionEvent(client.x, DefaultScreen(client.x), g.x + x, g.y + y, CurrentTime);
    checkX(client, "movePointer");
}

void warpPointer(const XClient& client, int x, int y) {
    // Given a destination window, the server takes x and y from that window's corner, so no
    // geometry is asked for. A source of None moves the pointer wherever it is now.
    XWarpPointer(client.x, None, client.window, 0, 0, 0, 0, x, y);
    XFlush(client.x);
    checkX(client, "warpPointer");
}

void movePointerOnScreen(const XClient& client, int x, int y) {
    XTestFakeMotionEvent(client.x, DefaultScreen(client.x), x, y, CurrentTime);
    checkX(client, "movePointerOnScreen");
}

PointerPosition pointerPosition(const XClient& client) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    // Without a window set, the position returned is the one on the root window.
    XQueryPointer(client.x, client.window ? client.window : DefaultRootWindow(client.x), &root,
                  &child, &rootX, &rootY, &x, &y, &buttons);
    checkX(client, "pointerPosition");
    return {x, y};
}

PointerPosition pointerOnceAt(const XClient& client, int x, int y, double timeoutSeconds) {
    // Kept outside the condition so that the last reading survives a timeout: the caller gets
    // where the pointer really was and must compare it. waitUntil tests before it looks at the
    // time, so even a timeout of 0 reads once.
    PointerPosition at{};
    waitUntil(
        [&] {
            at = pointerPosition(client);
            return at.x == x && at.y == y;
        },
        timeoutSeconds, kPollSeconds);
    return at;
}

// Press and release are separate calls, so a drag is a press, pointer moves and a release. The
// event lands wherever the pointer is, so move it first.
void pressButton(const XClient& client, unsigned int button, bool down) {
    XTestFakeButtonEvent(client.x, button, down ? True : False, CurrentTime);
    checkX(client, "pressButton " + std::to_string(button));
}

}  // namespace xsession
