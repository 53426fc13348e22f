// canvas.cpp -- the game's window on the page's canvas: its WebGL context and a lost one, the
// canvas's buffer at the screen's own pixels, and fullscreen. The window is in CSS pixels, as
// the page lays it out; the canvas's buffer has the screen's own pixels.
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <emscripten.h>
#include <emscripten/html5.h>

#include "web/glut_internal.h"
#include "web/pipeline.h"

namespace webglut {

int askedWidth = 300, askedHeight = 300;
int windowWidth = 300, windowHeight = 300;

namespace {

bool fullscreen = false;

// The page's warm-up of the browser's graphics (page.js) is over before the context is asked for:
// a cold start of them on the page's thread was one task of 100 to 250 ms on SwiftShader. (The
// bodies of EM_JS and EM_ASYNC_JS are JavaScript, which clang-format would mangle.)
// clang-format off
EM_ASYNC_JS(void, waitForGraphics, (), {
    await Module['graphicsWarm'];
});
// WebKit (Safari's engine) with WebGL turned off has no WebGLRenderingContext at all, which
// Emscripten's context creation takes for granted: asked, it threw, and the page never learnt
// that the game could not start.
EM_JS(bool, webglOffered, (), {
    return typeof WebGLRenderingContext !== 'undefined';
});
// The size the canvas is shown at, in CSS pixels, as the page's layout last gave it: told by a
// ResizeObserver as it changes. Measured at every pass instead, it asked every frame for the
// page's layout, some 6 % of the page's thread a frame.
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
    givePageItsTurn();
    createPipeline();
    givePageItsTurn();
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

}  // namespace

bool createWindowContext(bool alpha, bool depth) {
    watchShownSize();
    sizeBuffer(false);
    if (!createContext(alpha, depth)) return false;
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);
    return true;
}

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

void listenToCanvas() {
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                             onFullscreenChange);
}

}  // namespace webglut
