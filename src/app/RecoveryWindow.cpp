/*
 * Adapts the main window to the interface the recovery commands use: almost every method forwards
 * to a member or command of TMainFm, so recovery code reads and changes the same document, editors
 * and file the window shows. The scrambler is built from the key stored in the options' settings
 * file at the time it is asked for. showRecovered puts recovered text back and picks the mode from
 * it: add mode when text was being typed, browse mode otherwise.
 */
#include "app/RecoveryWindow.h"

#include "app/UMain.h"
#include "editing/TitleListView.h"
#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"

QWidget* RecoveryWindow::window() {
    return &m_window;
}

UiServices& RecoveryWindow::ui() {
    return m_window.uiServices();
}

MemoDocument& RecoveryWindow::document() {
    return m_window.document();
}

QString RecoveryWindow::fileName() const {
    return m_window.FileName;
}

std::optional<FileStamp> RecoveryWindow::diskStamp() const {
    return m_window.diskStamp();
}

const std::string& RecoveryWindow::addEditorBytes() const {
    return m_window.addEditorBytes();
}

QPlainTextEdit* RecoveryWindow::addEditor() {
    return m_window.REdit2;
}

JournalFormat::Scrambler RecoveryWindow::scrambler() const {
    // Read afresh on each call, so a key stored after start-up is the one used.
    ScrambleKeys keys = ScrambleKeys::load(m_window.options().settingsFile);
    // A key the scrambled commands would refuse still hides the journal's text.
    std::string key = ScrambleKeys::isUsableFileKey(keys.fileKey)
                          ? keys.fileKey
                          : std::string(ScrambleKeys::fileKeyDefault);
    // The key is captured by value: the returned scrambler stays usable after this call and keeps
    // this key even if the stored one changes later.
    return [key](std::string_view text) { return Scramble(text, key); };
}

void RecoveryWindow::changeEntries(const std::function<void()>& change) {
    m_window.changeEntries(change);
}

void RecoveryWindow::startNewDocument() {
    m_window.M_NewClick();
}

void RecoveryWindow::showRecovered(std::string addText) {
    m_window.setAddEditorBytes(std::move(addText));
    // Panel 1 shows the recovered entry count after "0 / "; a document of 12 entries gives "0 /
    // 12".
    m_window.setStatusText(1, QStringLiteral("0 / %1").arg(m_window.document().entryCount()));
    if (!m_window.addEditorBytes().empty()) {
        // The text that was being typed, where it was being typed.
        m_window.M_ListNewClick();
    } else {
        // With nothing being typed the window goes to browse mode: controls refreshed for it,
        // panel 2 emptied of any add-mode notice, and focus on the title list.
        m_window.EditMode = TMainFm::Mode::Browse;
        m_window.UpdateModeControls();
        m_window.setStatusText(2, QString());
        m_window.ListBox1->setFocus();
    }
}
