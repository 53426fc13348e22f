// late_placement.cpp -- a window manager of the harness's own that places a window late, as
// kwin does: mapped first in a 1 x 1 frame at 0,0, moved to its place only when the test says
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

namespace xsession {

LatePlacer startLatePlacer(const XServer& server) {
    LatePlacer placer;
    placer.client = connectX(server);
    Display* x = placer.client.x;
    // The one client that may redirect the root's children: a window manager.
    XSelectInput(x, DefaultRootWindow(x), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(x, False);
    checkX(placer.client, "taking the screen's window management");
    return placer;
}

// A new top-level window goes into a frame of one pixel at 0,0, mapped, so it draws but shows
// nothing and no pointer event reaches it.
static void mapInFrame(LatePlacer& placer, Window window) {
    Display* x = placer.client.x;
    placer.frame = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XReparentWindow(x, window, placer.frame, 0, 0);
    XMapWindow(x, placer.frame);
    XMapWindow(x, window);
    placer.client.window = window;
}

bool serveRequests(LatePlacer& placer) {
    Display* x = placer.client.x;
    while (XPending(x)) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == MapRequest && !placer.client.window) {
            mapInFrame(placer, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            // Sizes are granted; the place is the manager's.
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.width = request.width;
            changes.height = request.height;
            XConfigureWindow(x, request.window,
                             static_cast<unsigned>(request.value_mask & (CWWidth | CWHeight)),
                             &changes);
        }
    }
    XSync(x, False);
    checkX(placer.client, "serving the window's requests");
    return placer.client.window != 0;
}

void placeWindow(LatePlacer& placer, int x, int y) {
    if (!placer.client.window) harnessFailure("no window to place");
    Display* display = placer.client.x;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, placer.client.window, &attributes);
    XMoveResizeWindow(display, placer.frame, x, y, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height));
    // A move of the frame alone tells the window nothing: a manager sends it its new place.
    XEvent moved{};
    moved.xconfigure.type = ConfigureNotify;
    moved.xconfigure.event = moved.xconfigure.window = placer.client.window;
    moved.xconfigure.x = x;
    moved.xconfigure.y = y;
    moved.xconfigure.width = attributes.width;
    moved.xconfigure.height = attributes.height;
    XSendEvent(display, placer.client.window, False, StructureNotifyMask, &moved);
    XSync(display, False);
    checkX(placer.client, "placing the window");
}

void stopLatePlacer(LatePlacer& placer) {
    placer.client.window = 0;
    disconnectX(placer.client);
    placer.frame = 0;
}

}  // namespace xsession
