#pragma once

class QWidget;

// What screen readers learn beyond what the widgets tell them by themselves.
class QtAccessibility {
public:
    // Leaves `widget` out of the accessibility tree (its parent does not list it). Call
    // it before the parent is first asked for its children.
    static void leaveOut(QWidget* widget);

    // From now on, what a line edit that does not show its text (a password field)
    // tells screen readers of a change is its masked text: as many "*" as characters,
    // never the characters typed, removed or set. (Qt's own interface already answers
    // for such a field with its masked text; its change reports carried the text.)
    // Installs itself in front of any update handler already there; calling it again
    // keeps one in place.
    static void maskPasswordChanges();
};
