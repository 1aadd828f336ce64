#include "gui/WindowPlacement.h"

#include <QMargins>
#include <QRect>
#include <QWidget>

namespace {

QMargins frameMargins(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

QPoint WindowPlacement::centredOn(const QWidget* owner, const QWidget* dialog) {
    const QRect main = owner->frameGeometry();
    // Before the window manager has framed a dialog its frame is unknown; the owner's
    // frame is the best guess, since the same manager draws both.
    QMargins margins = frameMargins(dialog);
    if (margins.isNull())
        margins = frameMargins(owner);
    const int width = dialog->width() + margins.left() + margins.right();
    const int height = dialog->height() + margins.top() + margins.bottom();
    return {main.left() + main.width() / 2 - width / 2,
            main.top() + main.height() / 2 - height / 2};
}

void WindowPlacement::centreOn(const QWidget* owner, QWidget* dialog) {
    dialog->move(centredOn(owner, dialog));
}
