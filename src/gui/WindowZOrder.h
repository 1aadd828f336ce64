#pragma once

class QWidget;

// A top-level window kept above every window that is not kept above, or let go again,
// without moving, resizing or activating it: on X11 through the window manager's
// "above" state, on Windows through the window's place in the z-order.
class WindowZOrder {
public:
    static void setTopmost(QWidget* window, bool topmost);
};
