// The clipboard commands and word wrap of the two entry editors.
#include "app/UMain.h"

#include "gui/BusyCursor.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>

#include <vector>

QPlainTextEdit* TMainFm::targetEditor() const {
    // The add editor's own visibility, not the window's: a minimised window still has
    // a target.
    return REdit2->isHidden() ? REdit : REdit2;
}

bool TMainFm::clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void TMainFm::M_EditClick() {
    applyEnabledRules(CommandTable::Refresh::EditMenu);
}

// Each command leaves a read-only editor alone, as the editor's own keys do, and its
// changes reach the entry's bytes through the editor's change report like typing.
void TMainFm::M_CutClick() {
    targetEditor()->cut();
}

void TMainFm::M_CopyClick() {
    targetEditor()->copy();
}

// The editor takes the clipboard's plain text only; what code page 932 cannot hold
// shows as "?" at once, as when typed.
void TMainFm::M_PasteClick() {
    targetEditor()->paste();
}

void TMainFm::M_SellectAllClick() {
    targetEditor()->selectAll();
}

void TMainFm::M_WordwrapClick() {
    const BusyCursor busy;
    // The hidden editor lies beneath the other two: while they change, it is what
    // shows through.
    REdit3->show();
    // REdit's flag decides, not the check mark, which the menu may already have turned.
    const bool wrap = REdit->lineWrapMode() == QPlainTextEdit::NoWrap;
    M_Wordwrap->setChecked(wrap);
    const Qt::ScrollBarPolicy horizontal = wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    const QPlainTextEdit::LineWrapMode mode =
        wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;

    // The add editor follows only a switch made while it can be seen.
    std::vector<QPlainTextEdit*> editors{REdit};
    if (!REdit2->isHidden())
        editors.push_back(REdit2);
    {
        const ProgramChange change(m_programChanges);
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
