// x_windows.cpp -- the game's window as the harness finds, reads and handles it
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

namespace xsession {

bool hasProperty(Display* x, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, window, property, 0, 1, False, AnyPropertyType, &type, &format, &items,
                       &left, &data);
    if (data) XFree(data);
    return type != None;
}

// Whether the window is a frame that another client draws for a window: mutter 48's frames
// carry the framed window's title, and name that window in _MUTTER_FRAME_FOR.
static bool framesAnother(Display* x, Window window) {
    const Atom framesFor = XInternAtom(x, "_MUTTER_FRAME_FOR", True);
    return framesFor != None && hasProperty(x, window, framesFor);
}

// Searched below the root's children too, the innermost match first: a window manager puts
// each window in a frame of its own. Frames that carry the window's title are passed over.
static Window viewableWindowTitled(Display* x, Window under, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = viewableWindowTitled(x, children[i], title);
        if (found) break;
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(x, children[i], &name) && name && std::strcmp(name, title) == 0 &&
            XGetWindowAttributes(x, children[i], &attributes) &&
            attributes.map_state == IsViewable && !framesAnother(x, children[i]))
            found = children[i];
        if (name) XFree(name);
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

// A client message about the window, of the named type, its data in 32-bit items.
static XEvent clientMessage(const XClient& client, const char* type) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client.window;
    event.xclient.message_type = XInternAtom(client.x, type, False);
    event.xclient.format = 32;
    return event;
}

void closeWindow(const XClient& client) {
    XEvent event = clientMessage(client, "WM_PROTOCOLS");
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(client.x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(client.x, client.window, False, NoEventMask, &event);
    checkX(client, "closeWindow");
}

void closeThroughDesktop(const XClient& client) {
    XEvent event = clientMessage(client, "_NET_CLOSE_WINDOW");
    event.xclient.data.l[0] = CurrentTime;
    // Sent for a pager or a task bar, as wmctrl does.
    event.xclient.data.l[1] = 2;
    XSendEvent(client.x, DefaultRootWindow(client.x), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(client.x);
    checkX(client, "closeThroughDesktop");
}

FrameExtents frameExtents(const XClient& client) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(client.x, client.window, XInternAtom(client.x, "_NET_FRAME_EXTENTS", False),
                       0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data);
    FrameExtents extents{0, 0, 0, 0};
    if (data && count == 4) {
        const long* values = reinterpret_cast<const long*>(data);
        extents = {values[0], values[1], values[2], values[3]};
    }
    if (data) XFree(data);
    checkX(client, "frameExtents");
    return extents;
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

}  // namespace xsession
