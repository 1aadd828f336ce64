/*
 * Holds references to the window, services, options and document, and keeps the mode, the status
 * panels and the title. After a change it calls the window's follower callables so the window can
 * rearrange its controls or panels. setControls must run before any panel is used.
 */
#include "gui/WindowHost.h"

#include "gui/HandlerGuard.h"
#include "gui/QtText.h"

#include <QLabel>
#include <QLatin1String>
#include <QWidget>

#include <cstddef>
#include <utility>

WindowHost::WindowHost(QWidget& window, UiServices& ui, const MainFmOptions& options,
                       MemoDocument& document)
    : m_window(window), m_ui(ui), m_options(options), m_document(document) {}

void WindowHost::setMode(Mode mode) {
    m_mode = mode;
    if (m_followers.modeSet)
        m_followers.modeSet();
}

// `panel` must be 0 to 3, and setControls must already have run, since the array entry is returned
// as it stands.
QLabel* WindowHost::statusPanel(int panel) const {
    return m_controls.panels[static_cast<std::size_t>(panel)];
}

void WindowHost::setStatusText(int panel, const QString& text) {
    QLabel* label = statusPanel(panel);
    // An unchanged text returns here, so neither setText nor panelsResized runs.
    if (label->text() == text)
        return;
    label->setText(text);
    // Panels 1 and 2 grow with their text.
    if ((panel == 1 || panel == 2) && m_followers.panelsResized)
        m_followers.panelsResized();
}

void WindowHost::showFileTitle(Title title, const QString& fileName) {
    // With an empty option, NameFirst shows only the name part and PathFirst shows the whole path;
    // "ShowPath" gives the whole path to both, and "HidePath" gives only the name to both.
    const bool whole = title == Title::NameFirst ? m_titleOption == QLatin1String("ShowPath")
                                                 : m_titleOption != QLatin1String("HidePath");
    const QString shown = whole ? fileName : fileNamePart(fileName);
    m_window.setWindowTitle(QStringLiteral("Folimar - ") + shownName(shown));
}

void WindowHost::showPlainTitle() {
    m_window.setWindowTitle(QStringLiteral("Folimar"));
}

void WindowHost::runGuarded(const std::function<void()>& step) const {
    HandlerGuard::run(m_ui, &m_window, step);
}
