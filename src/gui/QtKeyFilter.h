#pragma once

#include <QObject>

class QMenuBar;
class QWidget;

// What the keyboard does in the widgets where the user types and moves, beyond their
// own keys:
// - An Alt chord (Alt alone or with Ctrl or Shift; AltGr is no Alt) never types: X11
//   hands its letter along as text. A chord that is a menu's key and still reaches the
//   widget (an input method held it and handed it back after the window's shortcuts were
//   asked) opens that menu.
// - Shift+F10 and the Menu key open the widget's pop-up menu at the caret or the current
//   item, as a right click does at the pointer.
// - F10 opens the first menu of the menu bar.
class QtKeyFilter : public QObject {
public:
    QtKeyFilter(QMenuBar* menuBar, QObject* parent);

    // The widget's pop-up menu is its custom context menu.
    void watch(QWidget* widget);

    // Whether the key press is an Alt chord, as the platform reports one.
    static bool isAltChord(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openMenuOfMnemonic(int key);
    void openPopupMenu(QWidget* widget);

    QMenuBar* m_menuBar;
    bool m_opening = false; // our own context-menu request is on its way
};
