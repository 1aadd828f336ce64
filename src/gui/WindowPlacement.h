#pragma once

#include <QPoint>

class QWidget;

// Where a dialog goes when it is centred on its owner window: by the outer bounds of
// both (frames included), each half truncated toward zero, and not pulled back onto
// the screen.
class WindowPlacement {
public:
    static QPoint centredOn(const QWidget* owner, const QWidget* dialog);
    static void centreOn(const QWidget* owner, QWidget* dialog);
};
