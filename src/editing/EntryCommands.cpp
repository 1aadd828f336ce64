// The two modes and the entry commands of the main window.
#include "app/UMain.h"

#include "editing/CountChars.h"
#include "editing/TitleListModel.h"
#include "editing/TitleListView.h"
#include "platform/QtText.h"
#include "platform/ShiftJis.h"
#include "platform/ShiftJisBytes.h"

#include <QAction>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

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

} // namespace

int TMainFm::selectedIndex() const {
    const QModelIndexList rows = ListBox1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TMainFm::changeEntries(const std::function<void()>& change) {
    struct Restore {
        TMainFm* window;
        bool was;
        ~Restore() {
            window->ListBox1->selectionModel()->clear();
            window->m_selecting = was;
        }
    } restore{this, m_selecting};
    m_selecting = true;
    change();
}

void TMainFm::selectEntry(int index) {
    m_selecting = true;
    ListBox1->selectionModel()->setCurrentIndex(m_model->index(index, 0),
                                                QItemSelectionModel::ClearAndSelect);
    m_selecting = false;
    ListBox1Click();
}

std::string TMainFm::editorBytes(const QPlainTextEdit* editor) {
    const QString raw = editor->document()->toRawText();
    std::u16string text;
    text.reserve(static_cast<std::size_t>(raw.size()) + 64);
    for (QChar c : raw) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator) {
            text.push_back(u'\r');
            text.push_back(u'\n');
        } else {
            text.push_back(u);
        }
    }
    return ShiftJis::encode(text);
}

void TMainFm::showBytes(QPlainTextEdit* editor, const std::string& bytes) {
    QString text = fromCp932(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    editor->setPlainText(text);
}

void TMainFm::showInBrowseEditor(const std::string& bytes) {
    // Putting text into REdit is not an edit: the entry's bytes stay as they are.
    m_showing = true;
    showBytes(REdit, bytes);
    m_showing = false;
}

void TMainFm::normaliseTypedText(QPlainTextEdit* editor, int position, int added) {
    if (m_showing || m_normalising)
        return;
    QTextDocument* doc = editor->document();
    const int last = doc->characterCount() - 1; // the final paragraph separator is not text
    auto isEscape = [doc](int at) {
        const char16_t c = doc->characterAt(at).unicode();
        return c >= ShiftJis::escapeBase && c < ShiftJis::escapeBase + 0x80;
    };
    // An undecodable byte next to the change may pair with its neighbour once stored,
    // so the characters on both sides take part when they are such bytes.
    int start = position;
    int end = std::min(position + std::max(added, 0), last);
    if (start > 0 && isEscape(start - 1))
        --start;
    if (end > start && end < last && isEscape(end - 1))
        ++end;
    if (end <= start)
        return;
    QTextCursor cursor(doc);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QString shown = cursor.selectedText();
    QString typed = shown;
    typed.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    typed.replace(QChar::LineSeparator, QLatin1Char('\n'));
    const QString stored = asStored(typed);
    if (stored == typed && !shown.contains(QChar::LineSeparator))
        return;
    // What the editor shows is what will be saved: turn the new text into its stored form.
    m_normalising = true;
    cursor.joinPreviousEditBlock();
    cursor.insertText(stored);
    cursor.endEditBlock();
    m_normalising = false;
}

void TMainFm::UpdateModeControls() {
    const bool browse = EditMode == Mode::Browse;
    const bool selected = selectedIndex() >= 0;
    applyEnabledRules(CommandTable::Refresh::Mode);
    REdit->setVisible(browse);
    REdit2->setVisible(!browse);
    ListBox1->setEnabled(browse);
    // Typing with no entry selected would be stored nowhere.
    REdit->setReadOnly(!selected);
}

void TMainFm::ListBox1Click() {
    const int index = selectedIndex();
    if (index >= 0) {
        showInBrowseEditor(m_document.entry(static_cast<std::size_t>(index)).Body);
    }
    setStatusText(1, QStringLiteral("%1 / %2").arg(index + 1).arg(m_document.entryCount()));
    const std::string shown =
        index >= 0 ? m_document.entry(static_cast<std::size_t>(index)).Body : editorBytes(REdit);
    setStatusText(2, QStringLiteral("文字数 ") + groupedNumber(CountChars(shown)) +
                         QStringLiteral(" 文字"));
    UpdateModeControls();
}

void TMainFm::REditChange() {
    if (m_showing)
        return;
    const int index = selectedIndex();
    if (m_document.entryCount() == 0 || index < 0)
        return;
    m_document.setBody(static_cast<std::size_t>(index), editorBytes(REdit));
}

void TMainFm::M_ListNewClick() {
    EditMode = Mode::Add;
    UpdateModeControls();
    setStatusText(2, QStringLiteral("ﾃﾞｰﾀ追加ﾓｰﾄﾞ"));
    REdit2->setFocus();
}

void TMainFm::M_ListAddClick() {
    // The typed lines become new entries after the current ones; the entries keep
    // their edits and FileLines stays the document as last read or written.
    const std::vector<std::string> lines = splitLines(editorBytes(REdit2));
    changeEntries([&] {
        m_document.createFileLinesIfAbsent();
        m_document.appendEntries(lines);
    });
    REdit2->clear();
    if (m_document.entryCount() > 0) {
        selectEntry(static_cast<int>(m_document.entryCount()) - 1);
    } else {
        ListBox1Click();
    }
    EditMode = Mode::Browse;
    UpdateModeControls();
    // Typing goes on where it can be seen: in the new entry, or in the list.
    if (selectedIndex() >= 0)
        REdit->setFocus();
    else
        ListBox1->setFocus();
}

void TMainFm::M_ListCancelClick() {
    REdit2->clear();
    EditMode = Mode::Browse;
    UpdateModeControls();
    setStatusText(2, QString());
    // The hidden add editor keeps no focus.
    ListBox1->setFocus();
}

QString TMainFm::deleteQuestion(const std::string& title) {
    // At most 20 bytes, never half a double-byte character.
    return QStringLiteral("「") + fromCp932(ShiftJisBytes::prefix(title, 20)) +
           QStringLiteral("・・・」を削除します。");
}

void TMainFm::M_ListDelClick() {
    const int index = selectedIndex();
    if (index < 0)
        return;
    const QString question = deleteQuestion(m_document.entry(static_cast<std::size_t>(index)).Title);
    if (m_ui.messageBox(this, question, UiServices::MessageType::Information,
                        UiServices::Buttons::YesNo) != UiServices::Answer::Yes)
        return;
    showInBrowseEditor({});
    changeEntries([&] { m_document.removeEntry(static_cast<std::size_t>(index)); });
    M_ListClick();
}

void TMainFm::M_ListClick() { UpdateModeControls(); }
