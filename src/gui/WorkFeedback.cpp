/*
 * Shows a percentage in a status panel once synchronous work has run longer than the moment. On
 * destruction it puts back the panel's earlier text, but only if a percentage was ever shown and
 * the panel still exists.
 */
#include "gui/WorkFeedback.h"

#include <QLabel>

#include <optional>

namespace {

// When set, replaces momentMs for every instance.
std::optional<int> g_momentMs;

} // namespace

void WorkFeedback::setMomentForTesting(int ms) {
    g_momentMs = ms;
}

WorkFeedback::WorkFeedback(QLabel* panel, QString caption)
    : m_panel(panel), m_caption(std::move(caption)) {
    if (m_panel)
        m_before = m_panel->text();
    m_timer.start();
}

WorkFeedback::~WorkFeedback() {
    if (m_panel && m_shown >= 0) {
        m_panel->setText(m_before);
        m_panel->repaint();
    }
}

void WorkFeedback::progress(std::uint64_t done, std::uint64_t total) {
    if (!m_panel || total == 0 || m_timer.elapsed() < g_momentMs.value_or(momentMs))
        return;
    // Example: done 450 of total 1000 gives 45. A done beyond total is clamped, so the panel never
    // shows more than 100.
    const int percent = static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total);
    if (percent == m_shown)
        return;
    m_shown = percent;
    m_panel->setText(QStringLiteral("%1... %2%").arg(m_caption).arg(percent));
    // Nothing else draws it before the work ends.
    m_panel->repaint();
}
