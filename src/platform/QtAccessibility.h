#pragma once

class QWidget;

// What screen readers learn beyond what the widgets tell them by themselves.
class QtAccessibility {
public:
    // Leaves `widget` out of the accessibility tree (its parent does not list it). Call
    // it before the parent is first asked for its children.
    static void leaveOut(QWidget* widget);
};
