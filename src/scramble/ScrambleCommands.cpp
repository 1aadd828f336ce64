// Saving and opening scrambled files.
#include "scramble/ScrambleCommands.h"

#include "config/SettingsKeys.h"
#include "document/FileLines.h"
#include "document/MemoDocument.h"
#include "editing/EntryCommands.h"
#include "files/FileCommands.h"
#include "files/HistoryCommands.h"
#include "gui/BusyCursor.h"
#include "gui/MainFmOptions.h"
#include "gui/QtText.h"
#include "gui/WindowHost.h"
#include "gui/WorkFeedback.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/IniWriteError.h"
#include "platform/IoError.h"
#include "scramble/Password.h"
#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"
#include "scramble/ScrambledFile.h"
#include "scramble/SecretBytes.h"

#include <QPlainTextEdit>
#include <optional>
#include <string_view>

namespace {

const QString kScrambledFilter =
    QStringLiteral("暗号化ファイル Files (*.ang)|*.ang|All Files (*.*)|*.*|");
const QString kScrambledExt = QStringLiteral("ang");

// The program's own message texts, held as UTF-8.
QString messageText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The typed password as code page 932 bytes; the text the box handed over is
// overwritten, so that only the returned buffer holds it.
SecretBytes takePassword(std::optional<QString>& answer) {
    if (!answer)
        return {};
    std::string bytes = toCp932(*answer);
    if (!answer->isEmpty())
        SecretBytes::wipeMemory(answer->data(),
                                static_cast<std::size_t>(answer->size()) * sizeof(QChar));
    answer.reset();
    return SecretBytes::takeFrom(bytes);
}

QString cannotScrambleMessage(std::string_view title) {
    return quotedTitle(title) +
           QStringLiteral("は暗号化して保存できません。\r\n"
                          "暗号化すると改行などに変わってしまう制御文字が含まれています。");
}

// The keys, when those the command uses are usable: each is checked before anything is
// read or written (a file scrambled with a mistyped key could not be read back), and
// only where it is used. The password key reads only a stored password of the older
// form.
std::optional<ScrambleKeys> usableKeys(WindowHost& window, bool readsPassword) {
    ScrambleKeys keys = ScrambleKeys::load(window.options().settingsFile);
    std::string_view refused;
    if (!ScrambleKeys::isUsableFileKey(keys.fileKey)) {
        refused = ScrambleKeys::fileKeyMessage;
    } else if (readsPassword && !ScrambleKeys::isUsablePassKey(keys.passKey)) {
        namespace Keys = SettingsKeys::Option;
        const std::string stored =
            IniFile(window.options().settingsFile)
                .readString(Keys::section, Keys::pathWord, Keys::pathWordDefault);
        if (!stored.empty() && !isDigestPassword(stored))
            refused = ScrambleKeys::passKeyMessage;
    }
    if (!refused.empty()) {
        window.uiServices().showMessage(window.dialogParent(), messageText(refused));
        return std::nullopt;
    }
    return keys;
}

} // namespace

void ScrambleCommands::open() {
    const std::optional<ScrambleKeys> keys = usableKeys(m_window, true);
    if (!keys)
        return;

    UiServices& ui = m_window.uiServices();
    QWidget* parent = m_window.dialogParent();
    const std::filesystem::path& settingsFile = m_window.options().settingsFile;
    UiServices::FileDialogState& dialog = m_window.openDialog();
    dialog.filter = kScrambledFilter;
    dialog.defaultExt = kScrambledExt;
    const std::optional<QString> chosen = ui.openFileName(parent, dialog);
    if (chosen) {
        // A name of no file (or of one that cannot be read) is said before anything is
        // asked.
        FileIo::requireReadable(toPath(fullPath(*chosen)));
        // Text typed in the add editor and not stored is unsaved work as well: this
        // open would drop it.
        if (!m_files.askUnsavedChanges())
            return;

        namespace Keys = SettingsKeys::Option;
        const std::string stored =
            IniFile(settingsFile).readString(Keys::section, Keys::pathWord, Keys::pathWordDefault);
        if (stored.empty()) {
            ui.showMessage(parent, QStringLiteral("パスワードが設定してありません。"));
            return;
        }
        // A verifier that would take hours to try is not tried.
        if (!isUsablePassword(stored)) {
            ui.showMessage(parent, messageText(unusablePasswordMessage));
            return;
        }
        bool matches = false;
        std::string upgraded;
        {
            std::optional<QString> answer =
                ui.inputBox(parent, QStringLiteral("パスワード"),
                            QStringLiteral("パスワードを入力して下さい。"), QString(), true);
            const SecretBytes typedPassword = takePassword(answer);
            BusyCursor busy; // the verifier takes a noticeable moment
            matches = CheckPassword(typedPassword, stored, keys->passKey);
            // The older form can be turned back into the password: once the password is
            // known to be right, only the one-way verifier is kept.
            if (matches && !isDigestPassword(stored))
                upgraded = EncodePassword(typedPassword);
        }
        if (!matches) {
            ui.showMessage(parent, QStringLiteral("パスワードが違います。"));
            return;
        }
        if (!upgraded.empty()) {
            try {
                IniFile(settingsFile).writeString(Keys::section, Keys::pathWord, upgraded);
            } catch (const IniWriteError& e) {
                // The file opens all the same; the user learns that the old form stays.
                ui.showError(parent, QString::fromUtf8(e.what()));
            }
        }

        // The whole file is read before anything of the document changes, so that a
        // failed read leaves it as it was.
        WorkFeedback feedback(m_window.statusPanel(0), QStringLiteral("読み込み中"));
        const QString fileName = fullPath(*chosen);
        FileStamp stamp;
        ScrambledFile::Decoded decoded =
            ScrambledFile::decode(FileIo::readAll(toPath(fileName), stamp), keys->fileKey);
        FileLines lines = FileLines::fromWrittenText(std::move(decoded.text));
        if (m_window.mode() == WindowHost::Mode::Add)
            m_entries.cancelAdding();
        m_window.document().setFileLines(std::move(lines), std::move(decoded.trailer));
        m_entries.clearAddEditor();
        m_window.addEditor()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_files.showDocument(fileName, stamp, WindowHost::Shown::Read,
                             WindowHost::Title::PathFirst);
        m_window.setMode(WindowHost::Mode::Browse);
    }
    m_entries.showSelectionStatus();
    m_history.rebuildMenu();
}

void ScrambleCommands::save() {
    const std::optional<ScrambleKeys> keys = usableKeys(m_window, false);
    if (!keys)
        return;
    UiServices& ui = m_window.uiServices();
    QWidget* parent = m_window.dialogParent();
    if (m_files.documentFile().isEmpty()) {
        ui.showMessage(parent, QStringLiteral("保存するファイルがありません。"));
        return;
    }

    // Checked before a name is asked for: an entry that would not read back whole
    // refuses the save, and nothing changes.
    MemoDocument& doc = m_window.document();
    ScrambledFile::Encoded encoded = ScrambledFile::encode(
        doc.entryCount(), [&doc](std::size_t i) -> std::string_view { return doc.entry(i).Body; },
        keys->fileKey, doc.scrambledTrailer());
    if (encoded.unreadableEntry) {
        ui.showMessage(parent, cannotScrambleMessage(doc.entry(*encoded.unreadableEntry).Title));
        return;
    }

    UiServices::FileDialogState& dialog = m_window.saveDialog();
    dialog.filter = kScrambledFilter;
    dialog.defaultExt = kScrambledExt;
    // What scrambling is, said where it is done.
    dialog.caption = QStringLiteral("暗号化して保存 - ") + messageText(scrambleIsNoEncryption);
    const std::optional<QString> chosen = m_files.chooseSaveName(dialog);
    dialog.caption.clear();
    if (!chosen)
        return;

    // The document becomes the saved one only once the file is in place; a failed
    // write keeps the file name, the baseline and so the modified state.
    const QString fileName = *chosen;
    // The name picked may be the file the document came from, changed on disk since.
    if (!m_files.mayOverwrite(fileName))
        return;
    WorkFeedback feedback(m_window.statusPanel(0), QStringLiteral("保存中"));
    FileStamp written;
    try {
        written = FileIo::replaceAtomically(toPath(fileName), encoded.bytes);
    } catch (const IoError& e) {
        m_files.failedSave(fileName, e);
    }
    doc.setFileLinesFromEntries();
    m_files.showDocument(fileName, written, WindowHost::Shown::Written,
                         WindowHost::Title::PathFirst);
}
