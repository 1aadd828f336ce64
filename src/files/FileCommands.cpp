// New, open, save, save as, reload and closing.
#include "app/UMain.h"

#include "platform/IoError.h"
#include "platform/QtText.h"
#include "platform/UnaskedWrite.h"
#include "platform/WorkFeedback.h"
#include "recovery/RecoveryCommands.h"

#include <QAction>
#include <QPlainTextEdit>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

const QString kMemoFilter = QStringLiteral(
    "txt (テキスト)|*.txt|log (Logファイル)|*.log|pas (Delphiファイル)|*.pas|"
    "flm (Folimarファイル)|*.flm|ini (INIファイル)|*.ini|all (すべてのファイル)|*.*");

// An entry holding a 0x1A (a scrambled file can bring one) would end a plain file's
// text there and hide every later entry on reading. Such an entry refuses the save,
// named by its title, before anything is asked or written.
bool refusesPlainSave(TMainFm& w) {
    const std::optional<std::size_t> entry = w.document().entryThatWouldEndTheText();
    if (!entry)
        return false;
    w.uiServices().showMessage(
        &w, quotedTitle(w.document().entry(*entry).Title) +
                QStringLiteral("は保存できません。\r\n"
                               "ファイルの終わりを表す制御文字 (Ctrl+Z) が含まれています。"));
    return true;
}

} // namespace

QString TMainFm::memoFilter() {
    return kMemoFilter;
}

QString TMainFm::fullPath(const QString& fileName) {
    if (fileName.isEmpty())
        return fileName;
    // Joined to the working folder as it is: ".." and links are the file system's
    // business, not to be resolved by hand.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(toPath(fileName), error);
    return error ? fileName : fromPath(full);
}

bool TMainFm::hasScrambledExtension(const QString& fileName) {
    const QString name = fileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot) == QLatin1String(".ang");
}

bool TMainFm::typedButNotStored() const {
    return EditMode == Mode::Add && !REdit2->document()->isEmpty();
}

bool TMainFm::askUnsavedChanges() {
    // Text typed in the add editor but not stored yet is unsaved work as well.
    const bool typed = typedButNotStored();
    if (!typed && !IsModified())
        return true;
    return answerUnsavedChanges(typed);
}

bool TMainFm::answerUnsavedChanges(bool storeTypedText) {
    const UiServices::Answer answer =
        m_ui.messageBox(this, QStringLiteral("ファイルが変更されています。\r\n変更しますか？"),
                        UiServices::MessageType::Information, UiServices::Buttons::YesNoCancel);
    switch (answer) {
    case UiServices::Answer::Yes:
        if (storeTypedText)
            M_ListAddClick();
        // A Yes that saved nothing (dialog cancelled, warning declined) must not
        // discard the document: the command ends as on Cancel.
        return saveDocument();
    case UiServices::Answer::No:
        return true;
    default:
        return false;
    }
}

void TMainFm::loadDocument(const QString& fileName) {
    // Nothing of the current document changes unless the whole file was read.
    WorkFeedback feedback(statusPanel(0), QStringLiteral("読み込み中"));
    const FileStamp stamp =
        m_document.ReadMemoLines(toPath(fileName), [&](std::uint64_t done, std::uint64_t total) {
            feedback.progress(done, total);
        });
    FileName = fileName;
    setDiskState(fileName, stamp);
    changeEntries([this] { m_document.ParseDocument(); });
    clearBrowseEditor();
    setStatusText(2, QString());
    m_recovery->fileRead(false);
}

void TMainFm::M_NewClick() {
    if (m_document.hasFileLines()) {
        if (!askUnsavedChanges())
            return;
        m_document.emptyFileLines();
    }
    newDocument();
}

void TMainFm::newDocument() {
    changeEntries([this] { m_document.clearEntries(); });
    clearBrowseEditor();
    FileName.clear();
    setDiskState(QString(), std::nullopt);
    M_ListNewClick();
    setStatusText(1, QStringLiteral("0 / %1").arg(m_document.entryCount()));
    setWindowTitle(QStringLiteral("Folimar"));
}

void TMainFm::M_OpenClick() {
    OpenDialog1.filter = kMemoFilter;
    OpenDialog1.defaultExt = QStringLiteral("txt");
    const std::optional<QString> chosen = m_ui.openFileName(this, OpenDialog1);
    if (chosen) {
        if (!askUnsavedChanges())
            return;
        loadDocument(fullPath(*chosen));
        SetNameFirstTitle();
    }
    EditMode = Mode::Browse;
    UpdateModeControls();
    setStatusText(1, QStringLiteral("0 / %1").arg(m_document.entryCount()));
    UpdateHistory();
}

void TMainFm::ReloadFile() {
    loadDocument(FileName);
    SetPathFirstTitle();
    setStatusText(1, QStringLiteral("0 / %1").arg(m_document.entryCount()));
}

bool TMainFm::saveDocument() {
    if (FileName.isEmpty())
        return saveDocumentAs();
    if (refusesPlainSave(*this))
        return false;
    // A plain save under the scrambled extension writes text anyone can read: only a
    // deliberate Yes does that.
    if (hasScrambledExtension(FileName) &&
        m_ui.messageBox(
            this,
            QStringLiteral(
                "拡張子が暗号化ファイルです。\r\n"
                "このまま保存すると、暗号化されていない普通のテキストとして書き込まれます。\r\n"
                "このまま保存しますか？"),
            UiServices::MessageType::Warning,
            UiServices::Buttons::YesNoDefaultNo) != UiServices::Answer::Yes)
        return false;
    if (!mayOverwrite(FileName))
        return false;
    WorkFeedback feedback(statusPanel(0), QStringLiteral("保存中"));
    FileStamp written;
    try {
        written = m_document.WriteMemoFile(
            toPath(FileName),
            [&](std::uint64_t done, std::uint64_t total) { feedback.progress(done, total); });
    } catch (const IoError& e) {
        failedSave(FileName, e);
    }
    setDiskState(FileName, written);
    return true;
}

void TMainFm::failedSave(const QString& fileName, const IoError& failure) {
    // The file holds what it held before (the writer's promise), though the save may
    // have touched its times: it is not a change made elsewhere.
    if (fileName == m_diskFileName)
        m_diskStamp = FileIo::stampOf(toPath(fileName));
    throw std::runtime_error((shownName(fileName) +
                              QStringLiteral("\r\nを保存できませんでした。\r\n") +
                              QString::fromUtf8(failure.what()))
                                 .toStdString());
}

bool TMainFm::isDocumentFile(const QString& fileName) const {
    if (FileName.isEmpty())
        return false;
    if (fileName == FileName)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(toPath(fileName), toPath(FileName), error);
}

std::optional<QString> TMainFm::chooseSaveName(UiServices::FileDialogState& dialog) {
    for (;;) {
        const std::optional<QString> chosen = m_ui.saveFileName(this, dialog);
        if (!chosen)
            return std::nullopt;
        const QString fileName = fullPath(*chosen);
        // Another file of that name is replaced only when the user says so; a folder
        // is refused by the save itself.
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(toPath(fileName), error);
        if (!std::filesystem::exists(status) || std::filesystem::is_directory(status) ||
            isDocumentFile(fileName))
            return fileName;
        if (m_ui.messageBox(this,
                            shownName(fileName) +
                                QStringLiteral("は既に存在します。\r\n上書きしますか？"),
                            UiServices::MessageType::Warning,
                            UiServices::Buttons::YesNoDefaultNo) == UiServices::Answer::Yes)
            return fileName;
        // No: the dialog again, to choose another name.
    }
}

void TMainFm::setDiskState(const QString& fileName, std::optional<FileStamp> stamp) {
    m_diskFileName = fileName;
    m_diskStamp = stamp;
    m_recovery->documentMatchesFile();
}

bool TMainFm::mayOverwrite(const QString& fileName) {
    // Only the file the document came from (or last went to) has a state to compare
    // with; a file that has gone since is simply created again.
    if (fileName.isEmpty() || fileName != m_diskFileName)
        return true;
    const std::optional<FileStamp> now = FileIo::stampOf(toPath(fileName));
    if (!now || now == m_diskStamp)
        return true;
    return m_ui.messageBox(this,
                           shownName(fileName) +
                               QStringLiteral("\r\nこのファイルは読み込み後または前回の保存後に"
                                              "ほかで変更されています。\r\n上書きしますか？"),
                           UiServices::MessageType::Warning,
                           UiServices::Buttons::YesNoDefaultNo) == UiServices::Answer::Yes;
}

bool TMainFm::saveDocumentAs() {
    if (refusesPlainSave(*this))
        return false;
    SaveDialog1.filter = kMemoFilter;
    SaveDialog1.defaultExt = QStringLiteral("txt");
    SaveDialog1.caption.clear();
    const std::optional<QString> chosen = chooseSaveName(SaveDialog1);
    if (!chosen)
        return false;
    FileName = *chosen;
    bool saved = false;
    try {
        saved = saveDocument();
    } catch (...) {
        // FileName already names the new path; the title says so too.
        SetPathFirstTitle();
        throw;
    }
    SetPathFirstTitle();
    return saved;
}

void TMainFm::M_SaveClick() {
    saveDocument();
}

void TMainFm::M_SaveAsClick() {
    saveDocumentAs();
}

bool TMainFm::FormClose() {
    if (!askUnsavedChanges())
        return false;
    m_recovery->documentClosed();
    // The window closes all the same; the user learns, once a run, that the geometry
    // was not kept.
    UnaskedWrite::run(
        m_options.settingsFile, [this] { SaveFormGeometry(); },
        [this](const std::string& message) { m_ui.showError(this, QString::fromUtf8(message)); });
    changeEntries([this] { m_document.clearEntries(); });
    return true;
}
