#pragma once

#include "gui/BusyCursor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <cstdint>

class QLabel;

// What the user sees while long work runs on the one thread: the busy cursor at once,
// and, once the work has taken longer than a moment, how far it has come in a status
// panel ("読み込み中... 45%"), drawn at once, since the event loop does not run
// meanwhile. The panel gets its text back when the work ends, however it ends.
class WorkFeedback {
public:
    // `caption` names the work ("読み込み中", "保存中", "検索中").
    WorkFeedback(QLabel* panel, QString caption);
    ~WorkFeedback();
    WorkFeedback(const WorkFeedback&) = delete;
    WorkFeedback& operator=(const WorkFeedback&) = delete;

    // `done` of `total` units (bytes, entries) are done.
    void progress(std::uint64_t done, std::uint64_t total);

    // Work shorter than this shows no progress.
    static constexpr int momentMs = 150;
    // Test seam: the moment lasts this long instead (0: progress shows at once).
    static void setMomentForTesting(int ms);

private:
    BusyCursor m_busy;
    QPointer<QLabel> m_panel;
    QString m_caption;
    QString m_before;
    QElapsedTimer m_timer;
    int m_shown = -1; // the percentage shown, -1: none yet
};
