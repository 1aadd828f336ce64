/*
 * Sets or clears a window's stay-on-top state. On Windows it moves the window into or out of the
 * topmost band with SetWindowPos. Under the xcb platform it sends a _NET_WM_STATE client message
 * to the root window. Elsewhere, or when that message cannot be built, it sets Qt's
 * WindowStaysOnTopHint on the window handle.
 */
#include "gui/WindowZOrder.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef _WIN32
#include <windows.h>
#elif QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace {

#if !defined(_WIN32) && QT_CONFIG(xcb)

// Looks up the atom's id by name and creates it if absent, since only_if_exists is 0. It gives
// XCB_ATOM_NONE when no reply comes. The reply is allocated by xcb, so it is released with
// std::free.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

// Asks the window manager to add or remove the "above" state of a mapped window, the
// way every client changes its own state.
bool setAboveState(QWidget* window, bool above) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Returning false without an X11 connection lets setTopmost fall back to the Qt hint.
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = atom(connection, "_NET_WM_STATE_ABOVE");
    if (state == XCB_ATOM_NONE || aboveAtom == XCB_ATOM_NONE)
        return false;
    // The window tree is queried only to learn the root window, because the state request must be
    // sent to the root for the window manager to see it.
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
    if (!tree)
        return false;
    const xcb_window_t root = tree->root;
    std::free(tree);

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = state;
    event.data.data32[0] = above ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
    event.data.data32[1] = aboveAtom;
    event.data.data32[2] = 0;
    event.data.data32[3] = 1; // asked by a normal application
    // Propagate is 0, and the substructure masks make the window manager, which selects for them
    // on the root, the receiver.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Flushing sends the request at once instead of leaving it queued until the next flush.
    xcb_flush(connection);
    return true;
}

#endif

} // namespace

void WindowZOrder::setTopmost(QWidget* window, bool topmost) {
#ifdef _WIN32
    ::SetWindowPos(reinterpret_cast<HWND>(window->winId()), topmost ? HWND_TOPMOST : HWND_NOTOPMOST,
                   0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
#else
#if QT_CONFIG(xcb)
    // The function returns only when the X11 request was actually sent; every failure in
    // setAboveState falls through to the hint below.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && setAboveState(window, topmost))
        return;
#endif
    // Elsewhere the platform's own hint is the only way; it too leaves the window where
    // it stands.
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
#endif
}
