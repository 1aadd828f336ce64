#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

// The hourglass over one widget only (an editor still being filled), so that the rest of
// the window keeps its own cursor and stays usable; the widget's own cursor comes back
// however the work ends, unless the widget has gone meanwhile.
class WidgetBusyCursor {
public:
    explicit WidgetBusyCursor(QWidget* widget)
        : m_widget(widget), m_hadCursor(widget->testAttribute(Qt::WA_SetCursor)),
          m_previous(widget->cursor()) {
        widget->setCursor(Qt::WaitCursor);
    }
    ~WidgetBusyCursor() {
        if (!m_widget)
            return;
        if (m_hadCursor)
            m_widget->setCursor(m_previous);
        else
            m_widget->unsetCursor();
    }
    WidgetBusyCursor(const WidgetBusyCursor&) = delete;
    WidgetBusyCursor& operator=(const WidgetBusyCursor&) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_hadCursor;
    QCursor m_previous;
};
