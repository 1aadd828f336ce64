#pragma once

#include "editing/EditedBytes.h"
#include "editing/ShownBytes.h"
#include "gui/ProgramChange.h"

#include <QMetaObject>
#include <cstddef>
#include <optional>
#include <string_view>

class QPlainTextEdit;

// Ties a plain-text editor to the code page 932 bytes it shows. Each change the user
// makes is spliced into those bytes (typed text takes its stored form at once, and the
// editor is redrawn where the bytes read back differently); an undo gets back the bytes
// it takes back. Changes made while a ProgramChange lives are not edits.
class EditorText {
public:
    EditorText(QPlainTextEdit* editor, ProgramChange::Depth& programChanges);
    ~EditorText();
    EditorText(const EditorText&) = delete;
    EditorText& operator=(const EditorText&) = delete;

    // Shows `bytes`; the editor's undo history starts afresh. A large text is laid out
    // under the busy cursor, and completely before this returns.
    void show(std::string_view bytes);
    static constexpr std::size_t kLargeText = 256 * 1024;
    // Applies the change the editor reported (its document's contentsChange) to
    // `target`, which holds the bytes shown.
    void apply(EditedBytes& target, int position, int removed, int added);

private:
    // Once the editor has settled after a change: redraws what the bytes read back as,
    // or takes back the edit whose redrawing an undo took back.
    void settle();

    QPlainTextEdit* m_editor;
    ProgramChange::Depth& m_programChanges;
    ShownBytes m_map;
    int m_undoSteps = 0; // the editor's undo steps after the last change it reported
    std::optional<ShownBytes::Change> m_redraw;
    bool m_undoAgain = false;
    bool m_redrawUndone = false; // the bytes still hold the edit the editor shows undone
    QMetaObject::Connection m_settled;
};
