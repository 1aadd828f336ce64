#pragma once

#include "gui/UiServices.h"
#include "gui/WindowHost.h"
#include "platform/FileIo.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class EntryCommands;
class IoError;
class StartupRead;

// New, open, save, save as, reload and closing. Owns the document's file: its name
// and the state it had on disk when last read or written.
class FileCommands {
public:
    using Shown = WindowHost::Shown;

    // What the file commands tell the window's other parts.
    struct Notices {
        // The document's file may have changed: the recent-files menu is rebuilt.
        std::function<void()> recentFilesChanged;
        // The document now matches its file as read or written (or is new).
        std::function<void(Shown)> matchesFile;
    };

    FileCommands(WindowHost& window, EntryCommands& entries);
    void setNotices(Notices notices) { m_notices = std::move(notices); }

    void newDocument();
    void open();
    void save() { saveDocument(); }
    void saveAs() { saveDocumentAs(); }
    // Reads FileName again.
    void reload();
    // Reads `fileName` in place of the document; the document keeps its name when that
    // fails.
    void reopen(const QString& fileName);
    // false: the window stays open. `keepGeometry` writes the window's place to the
    // settings once the user let it close.
    bool close(const std::function<void()>& keepGeometry);

    // The unsaved-changes prompt when the document is modified or text typed in add
    // mode is not stored yet; false: the command ends (Cancel, or a Yes that did not
    // save). Yes stores the typed text first.
    bool askUnsavedChanges();
    // Writes to FileName (save as when there is none); false when nothing was written.
    bool saveDocument();
    bool saveDocumentAs();
    // Reads and parses a memo file; on failure nothing of the document changes. A read of
    // the same file begun earlier (`startupRead`) is taken where it still holds.
    void loadDocument(const QString& fileName, StartupRead* startupRead = nullptr);
    // Every read or write of the document's file ends here: the document is `fileName`
    // as it stood on disk then (no stamp: there was no file by that name). A save over
    // that same file asks first when the file has changed on disk since; any other
    // name is saved without asking. A read shows the entries anew.
    void showDocument(const QString& fileName, std::optional<FileStamp> stamp, Shown shown,
                      std::optional<WindowHost::Title> title);
    // Before a save to `fileName`: true when it may be written, false when the user
    // declined to overwrite a file that changed on disk.
    bool mayOverwrite(const QString& fileName);
    // The save dialog, shown until a name is chosen that may be written: another file
    // that exists is replaced only when the user answers Yes to the question (No, the
    // default, shows the dialog again). The full path, or nullopt when cancelled.
    std::optional<QString> chooseSaveName(UiServices::FileDialogState& dialog);
    // Whether `fileName` names the document's own file (under any of its names).
    bool isDocumentFile(const QString& fileName) const;
    // A save to `fileName` failed: the error names the file and says that the save
    // failed, with the reason below.
    [[noreturn]] void failedSave(const QString& fileName, const IoError& failure);

    static QString memoFilter();
    // The last path component ends in ".ang", letter case as it stands.
    static bool hasScrambledExtension(const QString& fileName);

    // The file the document was last read from or written to (empty: none yet). The
    // window's FileName is this.
    QString& documentFile() { return m_fileName; }
    const QString& documentFile() const { return m_fileName; }
    std::optional<FileStamp> diskStamp() const { return m_diskStamp; }

private:
    bool answerUnsavedChanges(bool storeTypedText);
    bool refusesPlainSave();

    WindowHost& m_window;
    EntryCommands& m_entries;
    Notices m_notices;
    QString m_fileName;
    QString m_diskFileName;               // the file last read or written ...
    std::optional<FileStamp> m_diskStamp; // ... and its stamp then
};
