#pragma once

#include <functional>

class QWidget;
class UiServices;

// Every handler of the program's windows runs through here, so that no exception
// reaches the event loop: an error is shown in the error box over `parent` and the
// command ends there.
class HandlerGuard {
public:
    static void run(UiServices& ui, QWidget* parent, const std::function<void()>& handler);
};
