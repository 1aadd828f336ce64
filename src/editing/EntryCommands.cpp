// The two modes and the entry commands of the main window.
#include "editing/EntryCommands.h"

#include "document/MemoDocument.h"
#include "editing/ByteTextBytes.h"
#include "editing/CountChars.h"
#include "editing/EditorText.h"
#include "editing/EntryBytes.h"
#include "editing/LineWrap.h"
#include "editing/StringBytes.h"
#include "gui/QtText.h"
#include "gui/UiServices.h"
#include "gui/WindowHost.h"
#include "platform/ShiftJis.h"
#include "platform/ShiftJisBytes.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextOption>

#include <cstddef>
#include <optional>
#include <vector>

namespace {

QString groupedNumber(std::size_t n) {
    const QString digits = QString::number(n);
    const QString separator = QLocale::system().groupSeparator();
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator.isEmpty() ? QStringLiteral(",") : separator;
        out += digits[i];
    }
    return out;
}

// The status panel's count of the characters shown. A very large entry is counted on
// another thread with its text: no count until it is in.
QString countText(const EditorText& text, std::string_view shown) {
    if (text.loading())
        return QString();
    const std::optional<std::size_t> counted = text.shownCount();
    const std::size_t count = counted ? *counted : CountChars(shown);
    return QStringLiteral("文字数 ") + groupedNumber(count) + QStringLiteral(" 文字");
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

using Mode = WindowHost::Mode;

} // namespace

EntryCommands::EntryCommands(WindowHost& window)
    : m_window(window), m_document(window.document()), m_ui(window.uiServices()) {}

void EntryCommands::attachEditors() {
    QPlainTextEdit* const browse = m_window.browseEditor();
    QPlainTextEdit* const add = m_window.addEditor();
    // Every change of an editor's text goes into the bytes it shows.
    m_browseText = std::make_unique<EditorText>(browse, m_window.programChanges());
    m_addText = std::make_unique<EditorText>(add, m_window.programChanges());
    m_browseText->onChange(browse, [this](int position, int removed, int added) {
        m_window.runGuarded([&] { browseEditorChange(position, removed, added); });
    });
    // A very large entry's count comes with its text.
    m_browseText->onShown([this] { m_window.runGuarded([this] { showSelectionStatus(); }); });
    m_addText->onChange(add, [this](int position, int removed, int added) {
        m_window.runGuarded([&] { addEditorChange(position, removed, added); });
    });
}

EntryCommands::~EntryCommands() = default;

int EntryCommands::selectedIndex() const {
    const QModelIndexList rows = m_window.titleList()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void EntryCommands::changeEntries(const std::function<void()>& change) {
    QAbstractItemView* const list = m_window.titleList();
    struct Restore {
        QAbstractItemView* list;
        bool& selecting;
        bool was;
        ~Restore() {
            list->selectionModel()->clear();
            selecting = was;
        }
    } restore{list, m_selecting, m_selecting};
    m_selecting = true;
    // The selection goes first, while the list's layout still holds: the list lays
    // itself out again after the change, and that costs more with indexes kept.
    list->selectionModel()->clear();
    // The entry REdit shows may go or move; until one is shown again, the editor's text
    // is its own.
    detachBrowseEditor();
    change();
    // Laid out again now, while the list keeps no index of a row: a layout goes over
    // every row, and each costs more for every index kept.
    list->doItemsLayout();
}

void EntryCommands::selectEntry(int index) {
    QAbstractItemView* const list = m_window.titleList();
    m_selecting = true;
    list->selectionModel()->setCurrentIndex(list->model()->index(index, 0),
                                            QItemSelectionModel::ClearAndSelect);
    m_selecting = false;
    listClick();
}

void EntryCommands::showInBrowseEditor(int index) {
    QPlainTextEdit* const REdit = m_window.browseEditor();
    // Showing is not editing: the entry's bytes stay as they are.
    m_shownEntry = index;
    m_detachedBytes = ByteText();
    const std::string_view body =
        index >= 0 ? std::string_view(m_document.entry(static_cast<std::size_t>(index)).Body)
                   : std::string_view();
    // An entry the editor cannot lay out is shown in part, read-only; its own bytes are
    // never touched.
    m_shownFit = EditorPart::fit(body);
    m_shownPart =
        m_shownFit == EditorPart::Fit::Whole ? std::string() : EditorPart::shownPart(body);
    const std::string_view shown =
        m_shownFit == EditorPart::Fit::Whole ? body : std::string_view(m_shownPart);
    // The wrap is chosen before the text arrives: the editor lays a text out as it
    // takes it.
    const QTextOption::WrapMode wrap = LineWrap::modeFor(shown);
    if (REdit->wordWrapMode() != wrap) {
        m_browseText->show({});
        REdit->setWordWrapMode(wrap);
    }
    if (m_shownFit == EditorPart::Fit::Whole && body.size() >= EditorText::kSteppedText) {
        // Read on another thread: the bytes are kept alive meanwhile, whatever happens
        // to the entry.
        const ByteText kept = m_document.keptBody(static_cast<std::size_t>(index));
        m_browseText->show(kept.view(), kept.owner());
    } else {
        m_browseText->show(shown);
    }
}

bool EntryCommands::browseEditorShowsPart() const {
    return m_shownFit != EditorPart::Fit::Whole;
}

QString EntryCommands::shownPartMessage(EditorPart::Fit fit) {
    const QString why =
        fit == EditorPart::Fit::TooLarge
            ? QStringLiteral("この項目は大きすぎる (%1 MB を超える) ため、編集できません。")
                  .arg(EditorPart::maxEntryBytes >> 20)
            : QStringLiteral("この項目には %1 MB を超える長い行があるため、編集できません。")
                  .arg(EditorPart::maxLineBytes >> 20);
    return why + QStringLiteral("\r\n読み取り専用で、先頭の部分だけを表示しています。"
                                "項目の内容はそのまま保たれ、保存してもそのまま書き込まれます。");
}

void EntryCommands::clearAddEditor() {
    m_addBytes.clear();
    m_addText->show({});
}

bool EntryCommands::typedButNotStored() const {
    return m_window.mode() == Mode::Add && !m_window.addEditor()->document()->isEmpty();
}

void EntryCommands::setAddEditorBytes(std::string bytes) {
    m_addBytes = std::move(bytes);
    m_addText->show(m_addBytes);
}

void EntryCommands::addEditorChange(int position, int removed, int added) {
    StringBytes target(m_addBytes);
    m_addText->apply(target, position, removed, added);
}

void EntryCommands::listClick() {
    const int index = selectedIndex();
    if (index >= 0)
        showInBrowseEditor(index);
    m_window.setStatusText(1,
                           QStringLiteral("%1 / %2").arg(index + 1).arg(m_document.entryCount()));
    const std::string_view shown =
        m_shownEntry >= 0
            ? std::string_view(m_document.entry(static_cast<std::size_t>(m_shownEntry)).Body)
            : std::string_view(m_detachedBytes);
    m_window.setStatusText(2, countText(*m_browseText, shown));
    updateModeControls();
    if (index >= 0 && browseEditorShowsPart())
        m_ui.showMessage(m_window.dialogParent(), shownPartMessage(m_shownFit));
}

void EntryCommands::detachBrowseEditor() {
    // The editor goes on showing the same bytes, held without a copy.
    if (m_shownEntry >= 0 && static_cast<std::size_t>(m_shownEntry) < m_document.entryCount())
        m_detachedBytes = m_document.keptBody(static_cast<std::size_t>(m_shownEntry));
    m_shownEntry = -1;
}

void EntryCommands::browseEditorChange(int position, int removed, int added) {
    // A part shown read-only is not the entry's text: nothing of it is stored.
    if (browseEditorShowsPart())
        return;
    // With no entry selected, what is typed is stored nowhere.
    if (m_shownEntry >= 0 && selectedIndex() != m_shownEntry)
        detachBrowseEditor();
    if (m_shownEntry >= 0) {
        EntryBytes target(m_document, static_cast<std::size_t>(m_shownEntry));
        m_browseText->apply(target, position, removed, added);
    } else {
        ByteTextBytes target(m_detachedBytes);
        m_browseText->apply(target, position, removed, added);
    }
}

void EntryCommands::startAdding() {
    m_window.setMode(Mode::Add);
    m_window.setStatusText(2, QStringLiteral("ﾃﾞｰﾀ追加ﾓｰﾄﾞ"));
    m_window.addEditor()->setFocus();
}

void EntryCommands::storeTyped() {
    QPlainTextEdit* const REdit = m_window.browseEditor();
    // The typed lines become new entries after the current ones; the entries keep
    // their edits and FileLines stays the document as last read or written.
    const std::vector<std::string> lines = splitLines(m_addBytes);
    const bool typedEndsLine =
        !m_addBytes.empty() && (m_addBytes.back() == '\n' || m_addBytes.back() == '\r');
    changeEntries([&] {
        m_document.createFileLinesIfAbsent();
        m_document.appendEntries(lines);
    });
    clearAddEditor();
    if (m_document.entryCount() > 0) {
        selectEntry(static_cast<int>(m_document.entryCount()) - 1);
    } else {
        listClick();
    }
    m_window.setMode(Mode::Browse);
    // Typing goes on where it can be seen: at the end of the new entry, or in the list.
    if (selectedIndex() >= 0) {
        REdit->moveCursor(QTextCursor::End);
        // The entry's own line end is not typed text: the caret stays before it.
        if (!typedEndsLine && REdit->toPlainText().endsWith(QLatin1Char('\n')))
            REdit->moveCursor(QTextCursor::PreviousCharacter);
        REdit->setFocus();
    } else
        m_window.titleList()->setFocus();
}

void EntryCommands::cancelAdding() {
    clearAddEditor();
    m_window.setMode(Mode::Browse);
    showSelectionStatus();
    // The hidden add editor keeps no focus.
    m_window.titleList()->setFocus();
}

QString EntryCommands::deleteQuestion(std::string_view title) {
    // At most 20 bytes, never half a double-byte character.
    return QStringLiteral("「") + fromCp932(ShiftJisBytes::prefix(title, 20)) +
           QStringLiteral("・・・」を削除します。");
}

void EntryCommands::deleteSelected() {
    const int index = selectedIndex();
    if (index < 0)
        return;
    const QString question =
        deleteQuestion(m_document.entry(static_cast<std::size_t>(index)).Title);
    if (m_ui.messageBox(m_window.dialogParent(), question, UiServices::MessageType::Information,
                        UiServices::Buttons::YesNo) != UiServices::Answer::Yes)
        return;
    showInBrowseEditor(-1);
    changeEntries([&] { m_document.removeEntry(static_cast<std::size_t>(index)); });
    listMenuOpens();
    showSelectionStatus();
}

void EntryCommands::listMenuOpens() {
    updateModeControls();
}

void EntryCommands::updateModeControls() {
    m_window.setMode(m_window.mode());
}

void EntryCommands::showSelectionStatus() {
    const int index = selectedIndex();
    m_window.setStatusText(1,
                           QStringLiteral("%1 / %2").arg(index + 1).arg(m_document.entryCount()));
    if (m_window.mode() == Mode::Add)
        m_window.setStatusText(2, QStringLiteral("ﾃﾞｰﾀ追加ﾓｰﾄﾞ"));
    else if (index >= 0 && m_shownEntry == index)
        m_window.setStatusText(
            2, countText(*m_browseText, m_document.entry(static_cast<std::size_t>(index)).Body));
    else
        m_window.setStatusText(2, QString());
}
