/*
 * Creates a fixed list of window-manager atoms over its own X connection, once per process.
 * Outside Linux the function does nothing.
 */
#include "platform/WindowManagerAtoms.h"

#if defined(__linux__)
 #include <X11/Xlib.h>
#endif

namespace kaloret
{

void ensureWindowManagerAtoms()
{
   #if defined(__linux__)
    static bool done = false;
    if (done)
        return;
    // Set before the work, so a display that failed to open is not tried again on later calls.
    done = true;

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    static const char* const names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE",
        "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT",
        "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN",
        "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
        "_MOTIF_WM_HINTS"
    };

    // False for only_if_exists makes the server create a missing atom; an existing one is just
    // looked up.
    for (auto* name : names)
        XInternAtom (display, name, False);

    // Waits until the server has handled all requests on this connection.
    XSync (display, False);
    // The connection stays open on purpose: see the header.
   #endif
}

} // namespace kaloret
