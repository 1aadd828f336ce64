// Find and find next across the entries.
#include "search/FindCommands.h"

#include "config/FontSettings.h"
#include "config/SettingsKeys.h"
#include "document/MemoDocument.h"
#include "editing/EntryCommands.h"
#include "gui/MainFmOptions.h"
#include "gui/ProgramChange.h"
#include "gui/QtText.h"
#include "gui/StoredColor.h"
#include "gui/UiServices.h"
#include "gui/WindowHost.h"
#include "gui/WorkFeedback.h"
#include "platform/IniFile.h"
#include "search/ByteSearch.h"
#include "search/FindDialog.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace Keys = SettingsKeys;

// REdit's display lines, counted as far as they are asked for: a text line that wraps
// counts once for each display line, and an empty last line not at all. Each block is
// laid out before it is counted, so no count comes from a block not laid out yet.
class DisplayLines {
public:
    explicit DisplayLines(QPlainTextEdit* editor)
        : m_layout(qobject_cast<QPlainTextDocumentLayout*>(editor->document()->documentLayout())),
          m_wraps(editor->lineWrapMode() != QPlainTextEdit::NoWrap),
          m_next(editor->document()->firstBlock()) {}

    // Whether there are at least `count` of them; counts only as far as needed.
    bool atLeast(int count) {
        while (m_counted < count && m_next.isValid()) {
            m_counted += linesOf(m_next);
            m_next = m_next.next();
        }
        return m_counted >= count;
    }

private:
    int linesOf(const QTextBlock& block) const {
        if (block.length() <= 1 && !block.next().isValid())
            return 0;
        if (!m_wraps || !m_layout)
            return 1;
        m_layout->ensureBlockLayout(block);
        return std::max(1, block.layout()->lineCount());
    }

    QPlainTextDocumentLayout* m_layout;
    bool m_wraps;
    QTextBlock m_next;
    int m_counted = 0;
};

// The bold passes: pass k runs while the text has more than k - 1 display lines and
// makes the next occurrence bold, after the end of the last one. Once a pass finds
// nothing, every pass left would search the same range in vain. The lines are counted
// before anything turns bold, as bold text may wrap differently. Formatting is no edit
// and nothing the user can undo.
void markOccurrences(QPlainTextEdit* editor, const QString& text, ProgramChange::Depth& depth) {
    if (text.isEmpty())
        return;
    QTextDocument* doc = editor->document();
    DisplayLines lines(editor);
    struct Run {
        int start, end;
    };
    std::vector<Run> runs;
    // The text cannot span a line break: each line is searched on its own, from the end
    // of the last occurrence.
    QTextBlock block = doc->firstBlock();
    qsizetype from = 0;
    QString line = block.text();
    while (block.isValid() && lines.atLeast(static_cast<int>(runs.size()) + 1)) {
        const qsizetype at = line.indexOf(text, from, Qt::CaseSensitive);
        if (at < 0) {
            block = block.next();
            line = block.isValid() ? block.text() : QString();
            from = 0;
            continue;
        }
        const int start = block.position() + static_cast<int>(at);
        runs.push_back({start, start + static_cast<int>(text.size())});
        from = at + text.size();
    }
    if (runs.empty())
        return;

    const ProgramChange change(depth);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontItalic(false);
    bold.setFontUnderline(false);
    bold.setFontStrikeOut(false);
    doc->setUndoRedoEnabled(false);
    // One change for the document's layout, not one per occurrence.
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (const Run& run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(bold);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
}

} // namespace

void FindCommands::start() {
    if (!m_dialog) {
        m_dialog = new FindDialog(m_window.dialogParent());
        QObject::connect(m_dialog, &FindDialog::find, m_dialog,
                         [this] { m_window.runGuarded([this] { find(); }); });
    }
    m_dialog->showOrRaise();
    m_index = 0;
}

void FindCommands::findNext() {
    if (m_index > 0)
        find();
}

void FindCommands::find() {
    QPlainTextEdit* const editor = m_window.browseEditor();
    MemoDocument& document = m_window.document();
    UiServices& ui = m_window.uiServices();
    QWidget* const window = m_window.dialogParent();
    const QString typed = m_dialog ? m_dialog->findText() : QString();
    const std::string needle = m_dialog ? m_dialog->findBytes() : std::string();
    const bool matchCase = m_dialog && m_dialog->matchCase();
    const bool dialogShown = m_dialog && m_dialog->isVisible();
    const QString notFound = QStringLiteral("「") + typed + QStringLiteral("」は見つかりません。");

    const IniFile settings(m_window.options().settingsFile);
    {
        QPalette palette = editor->palette();
        palette.setColor(QPalette::Text, StoredColor::toColor(settings.readInteger(
                                             Keys::Font::section, Keys::Font::memoFontColor,
                                             Keys::Font::fontColorDefault)));
        editor->setPalette(palette);
    }

    if (!document.hasFileLines()) {
        if (dialogShown)
            m_dialog->hide();
        ui.showMessage(window, notFound);
        m_index = 0;
        return;
    }

    const std::size_t count = document.entryCount();
    const std::size_t start = m_index > 0 ? static_cast<std::size_t>(m_index) : 0;
    const ByteSearch search(needle, matchCase);
    std::optional<std::size_t> hit;
    {
        // A search over many entries tells how far it has come, every so many entries.
        WorkFeedback feedback(m_window.statusPanel(0), QStringLiteral("検索中"));
        hit = search.firstEntry(start, count, [&](std::size_t i) -> std::string_view {
            if ((i & 0xFFF) == 0)
                feedback.progress(i - start, count - start);
            return document.entry(i).Body;
        });
    }

    // Each entry passed over sets the editor's default style from the settings; the setting
    // is read once for all of them, as nothing between two of them can change it.
    if (start < (hit ? *hit : count)) {
        const auto style = FontSettings::style(settings.readString(
            Keys::Font::section, Keys::Font::memoStyle, Keys::Font::styleDefault));
        if (style) {
            QFont font = editor->font();
            font.setBold(style->bold);
            font.setItalic(style->italic);
            font.setUnderline(false);
            font.setStrikeOut(false);
            editor->setFont(font);
        }
    }

    if (!hit) {
        // Over the dialog when the step came from there; the dialog stays open.
        ui.showMessage(dialogShown ? static_cast<QWidget*>(m_dialog) : window, notFound);
        m_index = 0;
        return;
    }

    const int index = static_cast<int>(*hit);
    m_entries.selectEntry(index);
    markOccurrences(editor, fromCp932(needle), m_window.programChanges());
    {
        QTextCursor caret = editor->textCursor();
        caret.setPosition(0);
        editor->setTextCursor(caret);
    }
    if (m_dialog && m_dialog->isVisible()) {
        m_dialog->hide();
        // The keys go back to the window that shows the hit (F3 goes on from there); not
        // every platform hands the activation back when a dialog goes.
        window->activateWindow();
    }
    m_index = index + 1;
}
