// The clipboard commands and word wrap of the two entry editors.
#include "editing/EditCommands.h"

#include "gui/BusyCursor.h"
#include "gui/ProgramChange.h"
#include "gui/WindowHost.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>

#include <vector>

QPlainTextEdit* EditCommands::targetEditor() const {
    // The add editor's own visibility, not the window's: a minimised window still has
    // a target.
    QPlainTextEdit* const REdit2 = m_window.addEditor();
    return REdit2->isHidden() ? m_window.browseEditor() : REdit2;
}

bool EditCommands::clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// Each command leaves a read-only editor alone, as the editor's own keys do, and its
// changes reach the entry's bytes through the editor's change report like typing.
void EditCommands::cut() {
    targetEditor()->cut();
}

void EditCommands::copy() {
    targetEditor()->copy();
}

// The editor takes the clipboard's plain text only; what code page 932 cannot hold
// shows as "?" at once, as when typed.
void EditCommands::paste() {
    targetEditor()->paste();
}

void EditCommands::selectAll() {
    targetEditor()->selectAll();
}

void EditCommands::switchWordWrap() {
    QPlainTextEdit* const REdit = m_window.browseEditor();
    QPlainTextEdit* const REdit2 = m_window.addEditor();
    QPlainTextEdit* const REdit3 = m_controls.underEditor;
    const BusyCursor busy;
    // The hidden editor lies beneath the other two: while they change, it is what
    // shows through.
    REdit3->show();
    // REdit's flag decides, not the check mark, which the menu may already have turned.
    const bool wrap = REdit->lineWrapMode() == QPlainTextEdit::NoWrap;
    m_controls.wrapItem->setChecked(wrap);
    const Qt::ScrollBarPolicy horizontal = wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    const QPlainTextEdit::LineWrapMode mode =
        wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;

    // The add editor follows only a switch made while it can be seen.
    std::vector<QPlainTextEdit*> editors{REdit};
    if (!REdit2->isHidden())
        editors.push_back(REdit2);
    {
        const ProgramChange change(m_window.programChanges());
        for (QPlainTextEdit* editor : editors)
            editor->setUpdatesEnabled(false);
        for (QPlainTextEdit* editor : editors) {
            editor->setHorizontalScrollBarPolicy(horizontal);
            editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
        for (QPlainTextEdit* editor : editors)
            editor->setLineWrapMode(mode);
        for (QPlainTextEdit* editor : editors)
            editor->setUpdatesEnabled(true); // and redraws
    }
    REdit3->hide();
}
