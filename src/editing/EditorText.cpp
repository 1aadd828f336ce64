#include "editing/EditorText.h"

#include "gui/BusyCursor.h"

#include <algorithm>
#include <cstddef>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString toQString(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

} // namespace

EditorText::EditorText(QPlainTextEdit* editor, ProgramChange::Depth& programChanges)
    : m_editor(editor), m_programChanges(programChanges) {
    // The editor lays out a change after reporting it; changing its text again while
    // it reports would leave that layout behind.
    m_settled = QObject::connect(editor->document(), &QTextDocument::contentsChanged, editor,
                                 [this] { settle(); });
}

EditorText::~EditorText() {
    QObject::disconnect(m_settled);
}

void EditorText::show(std::string_view bytes) {
    const ProgramChange change(m_programChanges);
    m_redraw.reset();
    m_undoAgain = false;
    m_redrawUndone = false;
    if (bytes.size() < kLargeText) {
        m_editor->setPlainText(toQString(m_map.show(bytes)));
    } else {
        // Laying out a large text takes a moment: it is done under the busy cursor, and
        // all of it now. The editor would otherwise lay it out a second time once the
        // window is idle again, at the width left by the vertical scroll bar the text
        // turns out to need; a wrapped text this large needs one, so it is there first.
        const BusyCursor busy;
        const Qt::ScrollBarPolicy vertical = m_editor->verticalScrollBarPolicy();
        const bool wraps = m_editor->lineWrapMode() != QPlainTextEdit::NoWrap;
        if (wraps)
            m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_editor->setPlainText(toQString(m_map.show(bytes)));
        // The editor fits its scroll bars to the new text in a call it queued to itself.
        QCoreApplication::sendPostedEvents(m_editor, QEvent::MetaCall);
        if (wraps)
            m_editor->setVerticalScrollBarPolicy(vertical);
    }
    m_undoSteps = m_editor->document()->availableUndoSteps();
}

void EditorText::apply(EditedBytes& target, int position, int removed, int added) {
    if (m_programChanges.active())
        return;
    QTextDocument* doc = m_editor->document();
    // The document's last paragraph separator is not text; a change reported over it
    // covers it in the old text and the new alike.
    const std::ptrdiff_t length = doc->characterCount() - 1;
    std::ptrdiff_t from = position;
    std::ptrdiff_t cut = removed;
    std::ptrdiff_t put = added;
    if (from + put > length) {
        const std::ptrdiff_t over = from + put - length;
        put -= over;
        cut -= over;
    }
    auto textAt = [doc](std::size_t first, std::size_t count) {
        QTextCursor cursor(doc);
        cursor.setPosition(static_cast<int>(first));
        cursor.setPosition(static_cast<int>(first + count), QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();
        return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<std::size_t>(text.size()));
    };
    if (m_redrawUndone) {
        // The undo of the edit whose redrawing the last undo took back: the editor's
        // report counts from the text as the edit made it, which the bytes never held.
        m_redrawUndone = false;
        m_undoSteps = doc->availableUndoSteps();
        if (from < 0 || put < 0 ||
            !m_map.undo(target, static_cast<std::size_t>(from), static_cast<std::size_t>(put),
                        {static_cast<std::size_t>(length), textAt}))
            show(target.bytes());
        return;
    }
    // When the editor merges several changes into one report (an undo of an edit and
    // its redrawing), the counts may not add up: the report then stands for a change
    // over the larger of its two ranges.
    const std::ptrdiff_t grown = length - static_cast<std::ptrdiff_t>(m_map.size());
    if (put - cut != grown) {
        cut = std::max(cut, put - grown);
        put = cut + grown;
    }
    if (from < 0 || cut < 0 || put < 0 || from + cut > static_cast<std::ptrdiff_t>(m_map.size()) ||
        from + put > length) {
        // The editor and the bytes no longer agree (a change the map never saw): the
        // bytes are the truth.
        show(target.bytes());
        return;
    }
    const auto at = static_cast<std::size_t>(from);
    const auto removedCount = static_cast<std::size_t>(cut);
    const auto addedCount = static_cast<std::size_t>(put);
    if (removedCount == addedCount &&
        m_map.text(target.bytes(), at, addedCount) == textAt(at, addedCount)) {
        // A change of format alone.
        m_undoSteps = doc->availableUndoSteps();
        return;
    }
    const bool undo = doc->availableUndoSteps() < m_undoSteps;
    m_undoSteps = doc->availableUndoSteps();
    const ShownBytes::Shown shown{static_cast<std::size_t>(length), textAt};
    if (undo && m_map.undoesRedraw(shown)) {
        // The undo took back the redrawing alone, not the edit under it: take that back
        // too, once the editor has settled.
        m_undoAgain = true;
        m_redrawUndone = true;
        return;
    }
    if (!undo || !m_map.undo(target, at, addedCount, shown))
        m_redraw = m_map.edit(target, at, removedCount, textAt(at, addedCount));
}

void EditorText::settle() {
    if (m_programChanges.active())
        return;
    if (m_redraw) {
        // What the editor shows is what is stored.
        const ShownBytes::Change redraw = std::move(*m_redraw);
        m_redraw.reset();
        const ProgramChange change(m_programChanges);
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(static_cast<int>(redraw.position));
        cursor.setPosition(static_cast<int>(redraw.position + redraw.count),
                           QTextCursor::KeepAnchor);
        // Joined to the edit where the editor lets it, so that one undo takes back both.
        cursor.joinPreviousEditBlock();
        cursor.insertText(toQString(redraw.text));
        cursor.endEditBlock();
        m_undoSteps = m_editor->document()->availableUndoSteps();
    }
    if (m_undoAgain) {
        m_undoAgain = false;
        m_editor->undo();
    }
}
