// Saving and opening scrambled files.
#include "app/UMain.h"

#include "document/FileLines.h"
#include "platform/BusyCursor.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/IniWriteError.h"
#include "platform/IoError.h"
#include "platform/QtText.h"
#include "platform/WorkFeedback.h"
#include "recovery/RecoveryCommands.h"
#include "scramble/Password.h"
#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"
#include "scramble/ScrambledFile.h"
#include "scramble/SecretBytes.h"
#include "settings/SettingsKeys.h"

#include <QPlainTextEdit>
#include <optional>
#include <string_view>

namespace {

const QString kScrambledFilter =
    QStringLiteral("暗号化ファイル Files (*.ang)|*.ang|All Files (*.*)|*.*|");
const QString kScrambledExt = QStringLiteral("ang");

QString fromUtf8(std::string_view text) {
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
std::optional<ScrambleKeys> usableKeys(TMainFm& window, bool readsPassword) {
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
        window.uiServices().showMessage(&window, fromUtf8(refused));
        return std::nullopt;
    }
    return keys;
}

} // namespace

void TMainFm::M_AngOpenClick() {
    const std::optional<ScrambleKeys> keys = usableKeys(*this, true);
    if (!keys)
        return;

    OpenDialog1.filter = kScrambledFilter;
    OpenDialog1.defaultExt = kScrambledExt;
    const std::optional<QString> chosen = m_ui.openFileName(this, OpenDialog1);
    if (chosen) {
        // A name of no file (or of one that cannot be read) is said before anything is
        // asked.
        FileIo::requireReadable(toPath(fullPath(*chosen)));
        // Text typed in the add editor and not stored is unsaved work as well: this
        // open would drop it.
        const bool typed = typedButNotStored();
        if ((typed || IsModified()) && !answerUnsavedChanges(typed))
            return;

        namespace Keys = SettingsKeys::Option;
        const std::string stored =
            IniFile(m_options.settingsFile)
                .readString(Keys::section, Keys::pathWord, Keys::pathWordDefault);
        if (stored.empty()) {
            m_ui.showMessage(this, QStringLiteral("パスワードが設定してありません。"));
            return;
        }
        // A verifier that would take hours to try is not tried.
        if (!isUsablePassword(stored)) {
            m_ui.showMessage(this, fromUtf8(unusablePasswordMessage));
            return;
        }
        bool matches = false;
        std::string upgraded;
        {
            std::optional<QString> answer =
                m_ui.inputBox(this, QStringLiteral("パスワード"),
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
            m_ui.showMessage(this, QStringLiteral("パスワードが違います。"));
            return;
        }
        if (!upgraded.empty()) {
            try {
                IniFile(m_options.settingsFile)
                    .writeString(Keys::section, Keys::pathWord, upgraded);
            } catch (const IniWriteError& e) {
                // The file opens all the same; the user learns that the old form stays.
                m_ui.showError(this, QString::fromUtf8(e.what()));
            }
        }

        // The whole file is read before anything of the document changes, so that a
        // failed read leaves it as it was.
        WorkFeedback feedback(statusPanel(0), QStringLiteral("読み込み中"));
        const QString fileName = fullPath(*chosen);
        FileStamp stamp;
        ScrambledFile::Decoded decoded =
            ScrambledFile::decode(FileIo::readAll(toPath(fileName), stamp), keys->fileKey);
        FileLines lines = FileLines::fromWrittenText(std::move(decoded.text));
        if (EditMode == Mode::Add)
            M_ListCancelClick();
        FileName = fileName;
        setDiskState(FileName, stamp);
        m_document.setFileLines(std::move(lines), std::move(decoded.trailer));
        clearAddEditor();
        REdit2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        changeEntries([this] { m_document.ParseDocument(); });
        clearBrowseEditor();
        setStatusText(2, QString());
        UpdateModeControls();
        SetPathFirstTitle();
        m_recovery->fileRead(true);
    }
    setStatusText(1, QStringLiteral("0 / %1").arg(m_document.entryCount()));
    UpdateHistory();
}

void TMainFm::M_AngSaveClick() {
    const std::optional<ScrambleKeys> keys = usableKeys(*this, false);
    if (!keys)
        return;
    if (FileName.isEmpty()) {
        m_ui.showMessage(this, QStringLiteral("保存するファイルがありません。"));
        return;
    }

    // Checked before a name is asked for: an entry that would not read back whole
    // refuses the save, and nothing changes.
    const MemoDocument& doc = m_document;
    ScrambledFile::Encoded encoded = ScrambledFile::encode(
        doc.entryCount(), [&doc](std::size_t i) -> std::string_view { return doc.entry(i).Body; },
        keys->fileKey, doc.scrambledTrailer());
    if (encoded.unreadableEntry) {
        m_ui.showMessage(this, cannotScrambleMessage(doc.entry(*encoded.unreadableEntry).Title));
        return;
    }

    SaveDialog1.filter = kScrambledFilter;
    SaveDialog1.defaultExt = kScrambledExt;
    // What scrambling is, said where it is done.
    SaveDialog1.caption = QStringLiteral("暗号化して保存 - ") + fromUtf8(scrambleIsNoEncryption);
    const std::optional<QString> chosen = chooseSaveName(SaveDialog1);
    SaveDialog1.caption.clear();
    if (!chosen)
        return;

    // The document becomes the saved one only once the file is in place; a failed
    // write keeps the file name, the baseline and so the modified state.
    const QString fileName = *chosen;
    // The name picked may be the file the document came from, changed on disk since.
    if (!mayOverwrite(fileName))
        return;
    WorkFeedback feedback(statusPanel(0), QStringLiteral("保存中"));
    FileStamp written;
    try {
        written = FileIo::replaceAtomically(toPath(fileName), encoded.bytes);
    } catch (const IoError& e) {
        failedSave(fileName, e);
    }
    FileName = fileName;
    setDiskState(FileName, written);
    m_document.setFileLinesFromEntries();
    SetPathFirstTitle();
}
