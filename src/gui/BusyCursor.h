#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass over every window of the program while work that takes a moment runs;
// the cursor before it comes back however the work ends.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
