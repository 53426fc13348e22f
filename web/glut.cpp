// glut.cpp -- the GLUT window, events and main loop on a page's canvas, where Emscripten's own
// GLUT listens to the whole page, steps on a timer and cannot leave its loop. The window is in
// CSS pixels, as the page lays it out; the canvas's buffer has the screen's own pixels.
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "web/pipeline.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The canvas the page gives the game; keys reach the game only while it has the focus.
static const char* const kCanvas = "#canvas";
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

namespace {

struct Callbacks {
    void (*display)() = nullptr;
    void (*idle)() = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*passiveMotion)(int, int) = nullptr;
    void (*reshape)(int, int) = nullptr;
};
Callbacks callbacks;
// The window the game asked for, and the one it has: that, or while fullscreen the size the
// screen shows the canvas at, which follows the screen when it turns or resizes. CSS pixels;
// GLUT's own size until one is asked for.
int askedWidth = 300, askedHeight = 300;
int windowWidth = 300, windowHeight = 300;
bool fullscreen = false;
int displayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;
bool redisplayPosted = false;
bool leaving = false;
// Where the pointer was last seen on the canvas, in the window's units, and whether it was
// locked then.
bool pointerLocked = false;
double pointerX = 0, pointerY = 0;
// The place mouse look was last given, once it has had one, in the window's units: a finger's
// travel goes on from there.
bool placeGiven = false;
int givenX = 0, givenY = 0;
// The finger that looks, by its touch identifier, and where it was last, in the window's units.
constexpr long kNoFinger = -1;
long lookingFinger = kNoFinger;
int fingerX = 0, fingerY = 0;
// Keys typed before the game has its keyboard callback, in order, for its loop's start: a
// desktop's window system holds them so until the loop reads its events, and the page's start
// waits between its steps for the browser.
unsigned char earlyKeys[kEarlyKeys];
std::size_t earlyKeyCount = 0;

// The browser's animation frames each call the pass, until it says the loop is left; main
// sleeps until then. Sleeping through every frame instead, the unwinding and rewinding of main's
// stack cost a frame 0.12 to 0.2 ms of some 1.65 at a phone's 4x slowdown. The pass is taken
// from the table once, and a frame allocates nothing. (The bodies of EM_JS and EM_ASYNC_JS are
// JavaScript, which clang-format would mangle.)
using Pass = EM_BOOL (*)();
// clang-format off
EM_ASYNC_JS(void, runFrames, (Pass pass), {
    const run = wasmTable.get(pass);
    await new Promise(resolve => {
        const frame = () => (run() ? requestAnimationFrame(frame) : resolve());
        requestAnimationFrame(frame);
    });
});
// The page gets its turn between the steps of the start (the scene, the context, its program):
// made as one task, a phone took some 400 ms of the page's thread, its input and its paint
// waiting behind it.
EM_ASYNC_JS(void, yieldToPage, (), {
    await new Promise(resolve => setTimeout(resolve, 0));
});
// The page's warm-up of the browser's graphics (page.js) is over before the context is asked for:
// a cold start of them on the page's thread was one task of 100 to 250 ms on SwiftShader.
EM_ASYNC_JS(void, waitForGraphics, (), {
    await Module['graphicsWarm'];
});
// WebKit (Safari's engine) with WebGL turned off has no WebGLRenderingContext at all, which
// Emscripten's context creation takes for granted: asked, it threw, and the page never learnt
// that the game could not start.
EM_JS(bool, webglOffered, (), {
    return typeof WebGLRenderingContext !== 'undefined';
});
// clang-format on

// The canvas's WebGL 1 context, made current, with the pipeline on it; false without WebGL.
bool createContext(bool alpha, bool depth) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = alpha;
    attributes.depth = depth;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    // The pipeline uses WebGL 1 alone: asking for every extension the browser has cost more than
    // half of the game's start on SwiftShader.
    attributes.enableExtensionsByDefault = EM_FALSE;
    waitForGraphics();
    if (!webglOffered()) return false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    yieldToPage();
    createPipeline();
    yieldToPage();
    return true;
}

// A lost context is taken back only if the loss is refused its default: the game goes on, and
// draws again once the browser restores it.
EM_BOOL onContextLost(int, const void*, void*) {
    losePipeline();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
    createPipeline();
    return EM_TRUE;
}

// Where a point of the page's stands on the canvas, from its corner, and the canvas's size as
// shown, all in CSS pixels, from one look at its box: an event's own place is counted from the
// element it was registered on, which for a release is the document.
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

bool lockedNow() {
    EmscriptenPointerlockChangeEvent lock{};
    return emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive;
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
    if (callbacks.keyboard)
        callbacks.keyboard(static_cast<unsigned char>(code), 0, 0);
    else if (earlyKeyCount < kEarlyKeys)
        earlyKeys[earlyKeyCount++] = static_cast<unsigned char>(code);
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
// finger put down anywhere makes no jump and a tap turns nothing. A game that has had no place
// yet is given the finger's, which it only remembers. Each handler keeps the browser from
// scrolling or zooming the page, and from making mouse events of the touch.
EM_BOOL onTouchStart(int, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches && lookingFinger == kNoFinger; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        lookingFinger = touch.identifier;
        canvasPlace(touch.clientX, touch.clientY, &fingerX, &fingerY);
        if (!placeGiven) givePlace(fingerX, fingerY);
        pointerX = givenX;
        pointerY = givenY;
    }
    return EM_TRUE;
}

EM_BOOL onTouchMove(int, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged || touch.identifier != lookingFinger) continue;
        int x = 0, y = 0;
        canvasPlace(touch.clientX, touch.clientY, &x, &y);
        pointerX = std::clamp(pointerX + (x - fingerX), -kLockedPlaceLimit, kLockedPlaceLimit);
        pointerY = std::clamp(pointerY + (y - fingerY), -kLockedPlaceLimit, kLockedPlaceLimit);
        fingerX = x;
        fingerY = y;
        givePlace(static_cast<int>(pointerX), static_cast<int>(pointerY));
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

// The size the canvas is shown at, in CSS pixels, as the page's layout last gave it: told by a
// ResizeObserver as it changes. Measured at every pass instead, it asked every frame for the
// page's layout, some 6 % of the page's thread a frame.
// clang-format off
EM_JS(void, watchShownSize, (), {
    const canvas = Module['canvas'];
    Module['holvaneShown'] = canvas.getBoundingClientRect();
    new ResizeObserver(entries => {
        Module['holvaneShown'] = entries[entries.length - 1].contentRect;
    }).observe(canvas);
});
// The canvas's buffer's size for the screen, and its size now, in pixels: the size it is shown
// at times the device pixel ratio, rounded; then the size shown, in whole CSS pixels. With
// measure, the size shown is measured now (a fullscreen change). One call into the page, which
// a pass makes every frame: asked through Emscripten's lookups of the canvas by name, a frame
// took a fifth more of the page's thread (1.8 ms at a phone's 4x slowdown, against 1.5).
EM_JS(void, bufferSizes, (int* sizes, bool measure), {
    const canvas = Module['canvas'], at = sizes >> 2;
    if (measure) Module['holvaneShown'] = canvas.getBoundingClientRect();
    const shown = Module['holvaneShown'];
    HEAP32[at] = Math.round(shown.width * devicePixelRatio);
    HEAP32[at + 1] = Math.round(shown.height * devicePixelRatio);
    HEAP32[at + 2] = canvas.width;
    HEAP32[at + 3] = canvas.height;
    HEAP32[at + 4] = Math.trunc(shown.width);
    HEAP32[at + 5] = Math.trunc(shown.height);
});
// clang-format on

// The canvas's buffer at the screen's own pixels. A zoom, another screen, a resize or fullscreen
// changes it under the page, so it is asked at every pass; it is made anew only when it
// changes, since that clears it. The one place the ratio is read: the game's window stays in
// CSS pixels, and the pipeline maps its viewport onto the buffer. A canvas not laid out keeps
// its buffer. A pass takes the size shown from the page's last layout; measure asks for the
// layout of now. Fullscreen, the window is the size shown, as a desktop's window is the size
// its window system gives it: a screen turned or resized under a fullscreen game resizes it,
// and whether it did is the answer.
bool sizeBuffer(bool measure) {
    // Width and height wanted, width and height now, in pixels; the size shown, CSS pixels.
    int sizes[6] = {0, 0, 0, 0, 0, 0};
    bufferSizes(sizes, measure);
    if (sizes[0] <= 0 || sizes[1] <= 0) return false;
    if (sizes[0] != sizes[2] || sizes[1] != sizes[3])
        emscripten_set_canvas_element_size(kCanvas, sizes[0], sizes[1]);
    const bool resized = fullscreen && (sizes[4] != windowWidth || sizes[5] != windowHeight);
    if (resized) {
        windowWidth = sizes[4];
        windowHeight = sizes[5];
    }
    mapWindowOntoBuffer(windowWidth, windowHeight, sizes[0], sizes[1]);
    return resized;
}

// Fullscreen, the window is as large as the screen shows the canvas (the page's style stretches
// it over the screen), and the size asked for again after.
EM_BOOL onFullscreenChange(int, const EmscriptenFullscreenChangeEvent* event, void*) {
    fullscreen = event->isFullscreen;
    windowWidth = askedWidth;
    windowHeight = askedHeight;
    sizeBuffer(true);
    if (callbacks.reshape) callbacks.reshape(windowWidth, windowHeight);
    return EM_FALSE;
}

void listen() {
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
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                             onFullscreenChange);
}

// One pass as freeglut makes it: the events have come by now, then the frame, then idle. The
// buffer follows the screen first, and a window it resized is reshaped before it is drawn.
void runPass() {
    if (sizeBuffer(false) && callbacks.reshape) callbacks.reshape(windowWidth, windowHeight);
    if (redisplayPosted && callbacks.display) {
        redisplayPosted = false;
        callbacks.display();
    }
    if (callbacks.idle) callbacks.idle();
}

// One animation frame's pass, and whether the loop goes on; a hidden tab gets no frames, so the
// game waits.
EM_BOOL onAnimationFrame() {
    runPass();
    return !leaving;
}

}  // namespace

extern "C" {

void glutInit(int*, char**) {
    yieldToPage();
    listen();
}

// Closing the page ends the game with it; no other action applies.
void glutSetOption(GLenum, int) {}

void glutInitDisplayMode(unsigned int mode) {
    displayMode = static_cast<int>(mode);
}

// A canvas stands where the page lays it out.
void glutInitWindowPosition(int, int) {}

void glutInitWindowSize(int width, int height) {
    askedWidth = windowWidth = width;
    askedHeight = windowHeight = height;
}

// The window's size, in CSS pixels; a page's window is its own screen.
int glutGet(GLenum what) {
    switch (what) {
        case GLUT_SCREEN_WIDTH:
        case GLUT_WINDOW_WIDTH:
            return windowWidth;
        case GLUT_SCREEN_HEIGHT:
        case GLUT_WINDOW_HEIGHT:
            return windowHeight;
        default:
            return 0;
    }
}

// Without WebGL there is no window, and the game ends as freeglut ends it without a display.
// The exit is forced: the start has given the page its turn by then, and the runtime, which
// counts the turn as work under way, would otherwise stop the game without telling the page.
int glutCreateWindow(const char*) {
    watchShownSize();
    sizeBuffer(false);
    if (!createContext((displayMode & GLUT_ALPHA) != 0, (displayMode & GLUT_DEPTH) != 0)) {
        std::fprintf(stderr, "holvane: no WebGL in this browser: cannot create the window\n");
        emscripten_force_exit(EXIT_FAILURE);
    }
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);
    return 1;
}

void glutDisplayFunc(void (*callback)()) {
    callbacks.display = callback;
}
void glutIdleFunc(void (*callback)()) {
    callbacks.idle = callback;
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    callbacks.keyboard = callback;
}
void glutMouseFunc(void (*callback)(int, int, int, int)) {
    callbacks.mouse = callback;
}
void glutMotionFunc(void (*callback)(int, int)) {
    callbacks.motion = callback;
}
void glutPassiveMotionFunc(void (*callback)(int, int)) {
    callbacks.passiveMotion = callback;
}
void glutReshapeFunc(void (*callback)(int, int)) {
    callbacks.reshape = callback;
}

// A page cannot move the pointer; locking it on a click is the web's way to keep it.
void glutWarpPointer(int, int) {}

void glutPostRedisplay() {
    redisplayPosted = true;
}

// The frame goes out now; the browser shows it when the animation frame ends.
void glutSwapBuffers() {
    drawFrame();
}

void glutMainLoop() {
    if (callbacks.reshape) callbacks.reshape(windowWidth, windowHeight);
    for (std::size_t key = 0; key < earlyKeyCount && callbacks.keyboard; ++key)
        callbacks.keyboard(earlyKeys[key], 0, 0);
    earlyKeyCount = 0;
    if (!leaving) runFrames(onAnimationFrame);
    // As freeglut closes its window: no callback runs after the loop.
    emscripten_html5_remove_all_event_listeners();
}

// The pass under way ends as it would on a desktop, and then the loop returns.
void glutLeaveMainLoop() {
    leaving = true;
}

}  // extern "C"
