#include "editing/EditorText.h"

#include "editing/CountChars.h"
#include "gui/BusyCursor.h"
#include "gui/WidgetBusyCursor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>
#include <QThreadPool>

namespace {

QString toQString(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// Keeps typing, pasting and dropping out of an editor whose text is still coming in.
class NoInput : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
};

// Characters the worker puts into the document at a time: between two parts it sees
// whether the text is still wanted.
constexpr std::size_t kPartChars = std::size_t{256} << 10;

} // namespace

// The making of the document for a very large text on a worker thread, shared by the
// window's thread and the worker.
struct EditorText::Build {
    // Set before the work starts.
    unsigned generation = 0;
    EditorText* owner = nullptr;
    std::string_view bytes;
    std::shared_ptr<const void> keeper;
    QFont font;
    QTextOption option;
    qreal margin = 0;
    QThread* home = nullptr;

    std::atomic<bool> wanted{true};
    std::mutex mutex;
    std::condition_variable finishedSignal;
    // Guarded by the mutex: where the result goes (null once it is not wanted), the
    // result once it belongs to the window's thread, and the end of the work.
    QObject* receiver = nullptr;
    QTextDocument* document = nullptr;
    ShownBytes map;
    std::size_t count = 0;
    bool finished = false;

    // Stops the work; a result already made is deleted here, on the window's thread.
    void abandon() {
        QTextDocument* made = nullptr;
        {
            const std::lock_guard lock(mutex);
            wanted = false;
            receiver = nullptr;
            made = std::exchange(document, nullptr);
        }
        delete made;
    }
    void waitUntilFinished() {
        std::unique_lock lock(mutex);
        finishedSignal.wait(lock, [this] { return finished; });
    }
    bool isFinished() {
        const std::lock_guard lock(mutex);
        return finished;
    }
};

// A very large text on its way into the editor: the hourglass over the editor alone, so
// that the list goes on with its own cursor.
struct EditorText::Load {
    explicit Load(QWidget* view) : busy(view) {}
    std::shared_ptr<Build> build;
    Qt::ScrollBarPolicy vertical;
    bool wraps;
    NoInput noInput;
    WidgetBusyCursor busy;
};

EditorText::EditorText(QPlainTextEdit* editor, ProgramChange::Depth& programChanges)
    : m_editor(editor), m_programChanges(programChanges) {
    connectDocument();
}

EditorText::~EditorText() {
    QObject::disconnect(m_settled);
    QObject::disconnect(m_changed);
    if (m_load) {
        m_load->build->abandon();
        m_abandoned.push_back(m_load->build);
    }
    // The editor may be gone already: a filter that goes leaves it by itself.
    m_load.reset();
    // No document is made on a worker thread once the window is gone.
    for (const std::shared_ptr<Build>& build : m_abandoned)
        build->waitUntilFinished();
}

void EditorText::connectDocument() {
    QTextDocument* doc = m_editor->document();
    // The editor lays out a change after reporting it; changing its text again while
    // it reports would leave that layout behind.
    m_settled =
        QObject::connect(doc, &QTextDocument::contentsChanged, m_editor, [this] { settle(); });
    connectChange();
}

void EditorText::connectChange() {
    if (m_changeHandler)
        m_changed = QObject::connect(m_editor->document(), &QTextDocument::contentsChange,
                                     m_changeContext, m_changeHandler);
}

void EditorText::onChange(QObject* context, std::function<void(int, int, int)> changed) {
    QObject::disconnect(m_changed);
    m_changeContext = context;
    m_changeHandler = std::move(changed);
    connectChange();
}

void EditorText::show(std::string_view bytes, std::shared_ptr<const void> keeper) {
    const ProgramChange change(m_programChanges);
    ++m_generation;
    if (m_load)
        finishLoad();
    std::erase_if(m_abandoned, [](const std::shared_ptr<Build>& b) { return b->isFinished(); });
    m_redraw.reset();
    m_undoAgain = false;
    m_redrawUndone = false;
    m_shownCount.reset();
    if (bytes.size() >= kSteppedText) {
        // Building the editor's text of millions of characters would hold the window for
        // seconds: it is made on another thread, the window taking input meanwhile.
        if (!keeper) {
            auto copy = std::make_shared<const std::string>(bytes);
            bytes = *copy;
            keeper = std::move(copy);
        }
        m_map.show({});
        m_load = std::make_unique<Load>(m_editor->viewport());
        m_load->vertical = m_editor->verticalScrollBarPolicy();
        m_load->wraps = m_editor->lineWrapMode() != QPlainTextEdit::NoWrap;
        m_editor->setPlainText(QString());
        m_editor->document()->setUndoRedoEnabled(false);
        m_editor->installEventFilter(&m_load->noInput);
        m_editor->viewport()->installEventFilter(&m_load->noInput);
        auto build = std::make_shared<Build>();
        build->generation = m_generation;
        build->owner = this;
        build->bytes = bytes;
        build->keeper = std::move(keeper);
        build->font = m_editor->document()->defaultFont();
        build->option = m_editor->document()->defaultTextOption();
        build->margin = m_editor->document()->documentMargin();
        build->home = m_home.thread();
        build->receiver = &m_home;
        m_load->build = build;
        QThreadPool::globalInstance()->start([build] { EditorText::build(build); });
        m_undoSteps = m_editor->document()->availableUndoSteps();
        return;
    }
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

void EditorText::build(const std::shared_ptr<Build>& work) {
    struct Finished {
        Build& work;
        ~Finished() {
            {
                const std::lock_guard lock(work.mutex);
                work.finished = true;
            }
            work.finishedSignal.notify_all();
        }
    } finished{*work};
    if (!work->wanted)
        return;
    ShownBytes map;
    const std::u16string text = map.show(work->bytes);
    const std::size_t count = CountChars(work->bytes);
    work->keeper.reset();
    // A document of no parent, laid out by no one while it is made.
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(work->font);
    document->setDefaultTextOption(work->option);
    document->setDocumentMargin(work->margin);
    QTextCursor end(document.get());
    for (std::size_t done = 0; done < text.size();) {
        if (!work->wanted)
            return;
        std::size_t n = std::min(kPartChars, text.size() - done);
        // Never half of a surrogate pair.
        if (done + n < text.size() && QChar::isHighSurrogate(text[done + n - 1]))
            --n;
        end.insertText(QString::fromRawData(reinterpret_cast<const QChar*>(text.data() + done),
                                            static_cast<qsizetype>(n)));
        done += n;
    }
    if (!work->wanted)
        return;
    // The layout the editor needs. The editor goes over every paragraph's layout once it
    // takes the document; made here, that pass only clears them.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        block.layout();
    const std::lock_guard lock(work->mutex);
    if (!work->receiver)
        return;
    document->moveToThread(work->home);
    work->document = document.release();
    work->map = std::move(map);
    work->count = count;
    QMetaObject::invokeMethod(
        work->receiver,
        [owner = work->owner, generation = work->generation] { owner->built(generation); },
        Qt::QueuedConnection);
}

void EditorText::built(unsigned generation) {
    if (!m_load || m_load->build->generation != generation)
        return;
    Build& work = *m_load->build;
    QTextDocument* document = nullptr;
    {
        const std::lock_guard lock(work.mutex);
        document = std::exchange(work.document, nullptr);
        m_map = std::move(work.map);
        m_shownCount = work.count;
    }
    if (!document)
        return;
    const ProgramChange change(m_programChanges);
    QTextDocument* old = m_editor->document();
    // The editor deletes the document it made itself; one made here goes here.
    const bool oldIsOurs = old->parent() == m_editor;
    // The font may have changed while the document was made.
    if (document->defaultFont() != old->defaultFont())
        document->setDefaultFont(old->defaultFont());
    document->setParent(m_editor);
    // A wrapped text this large needs the scroll bar; with it there before the editor
    // takes the document, nothing is laid out twice.
    if (m_load->wraps)
        m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QObject::disconnect(m_settled);
    QObject::disconnect(m_changed);
    m_editor->setDocument(document);
    connectDocument();
    if (oldIsOurs)
        delete old;
    finishLoad();
    // The editor fits its scroll bars to the whole text in a call it queued to itself.
    QCoreApplication::sendPostedEvents(m_editor, QEvent::MetaCall);
    if (m_shown)
        m_shown();
}

void EditorText::finishLoad() {
    const ProgramChange change(m_programChanges);
    m_load->build->abandon();
    if (!m_load->build->isFinished())
        m_abandoned.push_back(m_load->build);
    m_editor->removeEventFilter(&m_load->noInput);
    m_editor->viewport()->removeEventFilter(&m_load->noInput);
    m_editor->document()->setUndoRedoEnabled(true);
    if (m_load->wraps)
        m_editor->setVerticalScrollBarPolicy(m_load->vertical);
    m_load.reset();
    m_undoSteps = m_editor->document()->availableUndoSteps();
}

void EditorText::apply(EditedBytes& target, int position, int removed, int added) {
    if (m_programChanges.active())
        return;
    m_shownCount.reset();
    if (m_load) {
        // A change while the text is still coming in (none can be typed) is not an
        // edit of the bytes: they are shown again, as they are.
        show(target.bytes());
        return;
    }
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
        m_map.text(target, at, addedCount) == textAt(at, addedCount)) {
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
