// New, open, save, save as, reload and closing.
#include "files/FileCommands.h"

#include "document/MemoDocument.h"
#include "document/StartupRead.h"
#include "editing/EntryCommands.h"
#include "gui/MainFmOptions.h"
#include "gui/QtText.h"
#include "gui/WorkFeedback.h"
#include "platform/IoError.h"
#include "platform/UnaskedWrite.h"

#include <QPlainTextEdit>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

const QString kMemoFilter = QStringLiteral(
    "txt (テキスト)|*.txt|log (Logファイル)|*.log|pas (Delphiファイル)|*.pas|"
    "flm (Folimarファイル)|*.flm|ini (INIファイル)|*.ini|all (すべてのファイル)|*.*");

} // namespace

FileCommands::FileCommands(WindowHost& window, EntryCommands& entries)
    : m_window(window), m_entries(entries) {}

// An entry holding a 0x1A (a scrambled file can bring one) would end a plain file's
// text there and hide every later entry on reading. Such an entry refuses the save,
// named by its title, before anything is asked or written.
bool FileCommands::refusesPlainSave() {
    const MemoDocument& document = m_window.document();
    const std::optional<std::size_t> entry = document.entryThatWouldEndTheText();
    if (!entry)
        return false;
    m_window.uiServices().showMessage(
        m_window.dialogParent(),
        quotedTitle(document.entry(*entry).Title) +
            QStringLiteral("は保存できません。\r\n"
                           "ファイルの終わりを表す制御文字 (Ctrl+Z) が含まれています。"));
    return true;
}

QString FileCommands::memoFilter() {
    return kMemoFilter;
}

bool FileCommands::hasScrambledExtension(const QString& fileName) {
    const QString name = fileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot) == QLatin1String(".ang");
}

bool FileCommands::askUnsavedChanges() {
    // Text typed in the add editor but not stored yet is unsaved work as well.
    const bool typed = m_entries.typedButNotStored();
    if (!typed && !m_window.document().IsModified())
        return true;
    return answerUnsavedChanges(typed);
}

bool FileCommands::answerUnsavedChanges(bool storeTypedText) {
    const UiServices::Answer answer = m_window.uiServices().messageBox(
        m_window.dialogParent(), QStringLiteral("ファイルが変更されています。\r\n変更しますか？"),
        UiServices::MessageType::Information, UiServices::Buttons::YesNoCancel);
    switch (answer) {
    case UiServices::Answer::Yes:
        if (storeTypedText)
            m_entries.storeTyped();
        // A Yes that saved nothing (dialog cancelled, warning declined) must not
        // discard the document: the command ends as on Cancel.
        return saveDocument();
    case UiServices::Answer::No:
        return true;
    default:
        return false;
    }
}

void FileCommands::showDocument(const QString& fileName, std::optional<FileStamp> stamp,
                                Shown shown, std::optional<WindowHost::Title> title) {
    m_fileName = fileName;
    m_diskFileName = fileName;
    m_diskStamp = stamp;
    if (shown == Shown::Read) {
        MemoDocument& document = m_window.document();
        m_entries.changeEntries([&document] { document.ParseDocument(); });
        m_entries.showInBrowseEditor(-1);
        m_window.setStatusText(2, QString());
        m_entries.showSelectionStatus();
    }
    if (title)
        m_window.showFileTitle(*title, m_fileName);
    if (m_notices.matchesFile)
        m_notices.matchesFile(shown);
}

void FileCommands::loadDocument(const QString& fileName, StartupRead* startupRead) {
    // Nothing of the current document changes unless the whole file was read.
    WorkFeedback feedback(m_window.statusPanel(0), QStringLiteral("読み込み中"));
    const auto progress = [&](std::uint64_t done, std::uint64_t total) {
        feedback.progress(done, total);
    };
    const std::filesystem::path path = toPath(fileName);
    std::optional<MemoDocument::FileRead> early;
    if (startupRead && startupRead->path() == path)
        early = startupRead->take(progress);
    MemoDocument& document = m_window.document();
    const FileStamp stamp =
        early ? document.adoptRead(std::move(*early)) : document.ReadMemoLines(path, progress);
    showDocument(fileName, stamp, Shown::Read, std::nullopt);
}

void FileCommands::newDocument() {
    MemoDocument& document = m_window.document();
    if (document.hasFileLines()) {
        if (!askUnsavedChanges())
            return;
        document.emptyFileLines();
    }
    m_entries.changeEntries([&document] { document.clearEntries(); });
    m_entries.showInBrowseEditor(-1);
    showDocument(QString(), std::nullopt, Shown::Written, std::nullopt);
    m_entries.startAdding();
    m_entries.showSelectionStatus();
    m_window.showPlainTitle();
}

void FileCommands::open() {
    UiServices::FileDialogState& dialog = m_window.openDialog();
    dialog.filter = kMemoFilter;
    dialog.defaultExt = QStringLiteral("txt");
    const std::optional<QString> chosen =
        m_window.uiServices().openFileName(m_window.dialogParent(), dialog);
    if (chosen) {
        if (!askUnsavedChanges())
            return;
        loadDocument(fullPath(*chosen));
        m_window.showFileTitle(WindowHost::Title::NameFirst, m_fileName);
    }
    m_window.setMode(WindowHost::Mode::Browse);
    m_entries.showSelectionStatus();
    if (m_notices.recentFilesChanged)
        m_notices.recentFilesChanged();
}

void FileCommands::reload() {
    loadDocument(m_fileName);
    m_window.showFileTitle(WindowHost::Title::PathFirst, m_fileName);
}

void FileCommands::reopen(const QString& fileName) {
    const QString previous = m_fileName;
    m_fileName = fileName;
    try {
        reload();
    } catch (...) {
        // The document on screen is still the previous one: keep its name with it.
        m_fileName = previous;
        throw;
    }
}

bool FileCommands::saveDocument() {
    if (m_fileName.isEmpty())
        return saveDocumentAs();
    if (refusesPlainSave())
        return false;
    // A plain save under the scrambled extension writes text anyone can read: only a
    // deliberate Yes does that.
    if (hasScrambledExtension(m_fileName) &&
        m_window.uiServices().messageBox(
            m_window.dialogParent(),
            QStringLiteral(
                "拡張子が暗号化ファイルです。\r\n"
                "このまま保存すると、暗号化されていない普通のテキストとして書き込まれます。\r\n"
                "このまま保存しますか？"),
            UiServices::MessageType::Warning,
            UiServices::Buttons::YesNoDefaultNo) != UiServices::Answer::Yes)
        return false;
    if (!mayOverwrite(m_fileName))
        return false;
    WorkFeedback feedback(m_window.statusPanel(0), QStringLiteral("保存中"));
    FileStamp written;
    try {
        written = m_window.document().WriteMemoFile(
            toPath(m_fileName),
            [&](std::uint64_t done, std::uint64_t total) { feedback.progress(done, total); });
    } catch (const IoError& e) {
        failedSave(m_fileName, e);
    }
    showDocument(m_fileName, written, Shown::Written, std::nullopt);
    return true;
}

void FileCommands::failedSave(const QString& fileName, const IoError& failure) {
    // The file holds what it held before (the writer's promise), though the save may
    // have touched its times: it is not a change made elsewhere.
    if (fileName == m_diskFileName)
        m_diskStamp = FileIo::stampOf(toPath(fileName));
    throw std::runtime_error((shownName(fileName) +
                              QStringLiteral("\r\nを保存できませんでした。\r\n") +
                              QString::fromUtf8(failure.what()))
                                 .toStdString());
}

bool FileCommands::isDocumentFile(const QString& fileName) const {
    if (m_fileName.isEmpty())
        return false;
    if (fileName == m_fileName)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(toPath(fileName), toPath(m_fileName), error);
}

std::optional<QString> FileCommands::chooseSaveName(UiServices::FileDialogState& dialog) {
    for (;;) {
        const std::optional<QString> chosen =
            m_window.uiServices().saveFileName(m_window.dialogParent(), dialog);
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
        if (m_window.uiServices().messageBox(
                m_window.dialogParent(),
                shownName(fileName) + QStringLiteral("は既に存在します。\r\n上書きしますか？"),
                UiServices::MessageType::Warning,
                UiServices::Buttons::YesNoDefaultNo) == UiServices::Answer::Yes)
            return fileName;
        // No: the dialog again, to choose another name.
    }
}

bool FileCommands::mayOverwrite(const QString& fileName) {
    // Only the file the document came from (or last went to) has a state to compare
    // with; a file that has gone since is simply created again.
    if (fileName.isEmpty() || fileName != m_diskFileName)
        return true;
    const std::optional<FileStamp> now = FileIo::stampOf(toPath(fileName));
    if (!now || now == m_diskStamp)
        return true;
    return m_window.uiServices().messageBox(
               m_window.dialogParent(),
               shownName(fileName) +
                   QStringLiteral("\r\nこのファイルは読み込み後または前回の保存後に"
                                  "ほかで変更されています。\r\n上書きしますか？"),
               UiServices::MessageType::Warning,
               UiServices::Buttons::YesNoDefaultNo) == UiServices::Answer::Yes;
}

bool FileCommands::saveDocumentAs() {
    if (refusesPlainSave())
        return false;
    UiServices::FileDialogState& dialog = m_window.saveDialog();
    dialog.filter = kMemoFilter;
    dialog.defaultExt = QStringLiteral("txt");
    dialog.caption.clear();
    const std::optional<QString> chosen = chooseSaveName(dialog);
    if (!chosen)
        return false;
    m_fileName = *chosen;
    bool saved = false;
    try {
        saved = saveDocument();
    } catch (...) {
        // FileName already names the new path; the title says so too.
        m_window.showFileTitle(WindowHost::Title::PathFirst, m_fileName);
        throw;
    }
    m_window.showFileTitle(WindowHost::Title::PathFirst, m_fileName);
    return saved;
}

bool FileCommands::close(const std::function<void()>& keepGeometry) {
    if (!askUnsavedChanges())
        return false;
    // The window closes all the same; the user learns, once a run, that the geometry
    // was not kept.
    UnaskedWrite::run(
        m_window.options().settingsFile, keepGeometry, [this](const std::string& message) {
            m_window.uiServices().showError(m_window.dialogParent(), QString::fromUtf8(message));
        });
    MemoDocument& document = m_window.document();
    m_entries.changeEntries([&document] { document.clearEntries(); });
    return true;
}
