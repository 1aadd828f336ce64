/*
 * Adds keyboard rules to the widgets it watches. eventFilter turns Shift+F10 and the Menu key into
 * a keyboard context-menu request at the caret or the current item, and F10 or Alt with a menu's
 * key into an open menu of the bar. It also swallows the Alt chords that would type. openPopupMenu
 * sends its own ContextMenu event while m_opening is set, so the filter lets that one through and
 * takes only the platform's keyboard request.
 */
#include "gui/QtKeyFilter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>

QtKeyFilter::QtKeyFilter(QMenuBar* menuBar, QObject* parent)
    : QObject(parent), m_menuBar(menuBar) {}

void QtKeyFilter::watch(QWidget* widget) {
    widget->installEventFilter(this);
}

// Shift+Alt is a chord. Alt with the group switch (AltGr on X11) is not, and on Windows neither is
// Ctrl+Alt.
bool QtKeyFilter::isAltChord(Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::GroupSwitchModifier))
        return false;
#ifdef _WIN32
    // Windows reports AltGr as Ctrl+Alt: that chord types the keyboard's third characters.
    if (modifiers & Qt::ControlModifier)
        return false;
#endif
    return true;
}

bool QtKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad and group-switch bits are dropped first, so these presses still match with
        // just Shift or no modifier.
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
        if ((key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
            (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)) {
            openPopupMenu(widget);
            return true;
        }
        // F10 compares the raw modifiers, so any extra bit, even the keypad's, leaves the key to
        // the widget. It also falls through when the bar is hidden or has no usable menu.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            if (openMenuOfMnemonic(0))
                return true;
        }
        if (isAltChord(key->modifiers())) {
            // Only Alt alone (keypad aside) tries a mnemonic; Ctrl+Alt or Shift+Alt never opens a
            // menu.
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
                openMenuOfMnemonic(key->key()))
                return true;
            // Keys that write nothing (arrows, Backspace, Delete) keep their own meaning.
            const QString text = key->text();
            const bool writes = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                key->key() == Qt::Key_Tab ||
                                (!text.isEmpty() && text.at(0).isPrint());
            // Alt+Return, Alt+Tab and any chord with printable text are swallowed so nothing is
            // typed; the others reach the widget.
            if (writes)
                return true;
        }
    }
    // The platform's own request for the Menu key comes at the pointer, and after the
    // menu this filter opened.
    if (event->type() == QEvent::ContextMenu && !m_opening &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // When a pop-up is already showing, the request is still consumed, so no second menu opens
        // at the pointer.
        if (!QApplication::activePopupWidget())
            openPopupMenu(widget);
        return true;
    }
    return false;
}

// Walks the bar's visible, enabled, non-separator actions in their order. The first whose mnemonic
// equals Alt+key becomes the active action; with key 0 the first such action wins.
bool QtKeyFilter::openMenuOfMnemonic(int key) {
    if (!m_menuBar || !m_menuBar->isVisible())
        return false;
    for (QAction* action : m_menuBar->actions()) {
        if (!action->isVisible() || !action->isEnabled() || action->isSeparator())
            continue;
        // Key 0: the first menu.
        if (key == 0 ||
            QKeySequence::mnemonic(action->text()) == QKeySequence(Qt::ALT | Qt::Key(key))) {
            m_menuBar->setActiveAction(action);
            return true;
        }
    }
    return false;
}

void QtKeyFilter::openPopupMenu(QWidget* widget) {
    // Where the keyboard is: the caret, the current item, else the top left corner.
    QWidget* area = widget;
    QPoint at(0, 0);
    if (auto* editor = qobject_cast<QPlainTextEdit*>(widget)) {
        area = editor->viewport();
        at = editor->cursorRect().bottomLeft();
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        area = view->viewport();
        const QRect item = view->visualRect(view->currentIndex());
        // Half the item's height moves the point right: an item with left 10, height 20 and bottom
        // 39 gives (20, 39).
        if (item.isValid())
            at = QPoint(item.left() + item.height() / 2, item.bottom());
    }
    // In a 300-wide area, a caret scrolled off to x = -5 gives 0 and one at 400 gives 299; a
    // zero-width area gives 0.
    at.setX(std::clamp(at.x(), 0, std::max(0, area->width() - 1)));
    at.setY(std::clamp(at.y(), 0, std::max(0, area->height() - 1)));
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, area->mapToGlobal(at));
    // While this is set, eventFilter lets the request below pass on to the widget instead of
    // handling it as the platform's.
    m_opening = true;
    QCoreApplication::sendEvent(widget, &request);
    m_opening = false;
}
