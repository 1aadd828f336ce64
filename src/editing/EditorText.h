#pragma once

#include "editing/EditedBytes.h"
#include "editing/ShownBytes.h"
#include "gui/ProgramChange.h"

#include <QMetaObject>
#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;
class QTextDocument;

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
    // under the busy cursor, and completely before this returns. A very large one is
    // read and made into the editor's text on another thread while the window goes on
    // taking input, the editor empty, taking no input and under the busy cursor (the
    // rest of the window keeps its own) until it shows all of it.
    // `keeper`, when given, keeps the bytes alive meanwhile; without it a very large text
    // is copied first.
    void show(std::string_view bytes, std::shared_ptr<const void> keeper = {});
    static constexpr std::size_t kLargeText = 256 * 1024;
    static constexpr std::size_t kSteppedText = std::size_t{1} << 20;
    // Whether a very large text is still on its way into the editor.
    bool loading() const { return m_load != nullptr; }
    // The count of the characters shown (as CountChars), when it was made with a very
    // large text on another thread and nothing was edited since.
    std::optional<std::size_t> shownCount() const { return m_shownCount; }
    // Calls `shown` once a very large text is all in the editor.
    void onShown(std::function<void()> shown) { m_shown = std::move(shown); }
    // Calls `changed` (in `context`) with each change of the editor's text, as its
    // document reports it (contentsChange), whichever document the editor shows.
    void onChange(QObject* context, std::function<void(int, int, int)> changed);
    // Applies the change the editor reported (its document's contentsChange) to
    // `target`, which holds the bytes shown.
    void apply(EditedBytes& target, int position, int removed, int added);

private:
    struct Load;
    struct Build;
    // Makes the editor's document for a very large text (on a worker thread).
    static void build(const std::shared_ptr<Build>& work);
    // The document made for the show of `generation` is ready.
    void built(unsigned generation);
    void finishLoad();
    // Connects the handlers to the document the editor shows.
    void connectDocument();
    void connectChange();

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
    QMetaObject::Connection m_changed;
    QObject* m_changeContext = nullptr;
    std::function<void(int, int, int)> m_changeHandler;
    std::function<void()> m_shown;
    std::optional<std::size_t> m_shownCount;
    std::unique_ptr<Load> m_load;
    unsigned m_generation = 0; // counts shows, so that a late result is dropped
    // Where the documents made on a worker thread come back to: gone with this object,
    // so that a result too late for it is dropped.
    QObject m_home;
    // Work no longer wanted that may still run: waited for before this object goes.
    std::vector<std::shared_ptr<Build>> m_abandoned;
};
