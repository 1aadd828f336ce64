#pragma once

#include "gui/ProgramChange.h"
#include "gui/UiServices.h"
#include "platform/FileIo.h"

#include <QString>
#include <functional>
#include <optional>

class IoError;
class MemoDocument;
class QAbstractItemView;
struct Appearance;
struct StartGeometry;
class QLabel;
class QPlainTextEdit;
class QWidget;
struct MainFmOptions;

// What the command classes may ask of the main window, and nothing more: they see the
// window only through this. An operation goes in when a second command needs it.
class MainWindowInterface {
public:
    // The two modes: the browse editor over the list, or the add editor.
    enum class Mode { Browse = 0, Add = 1 };
    // Which part of the file's path the title puts first (both follow the title option).
    enum class Title { NameFirst, PathFirst };
    // What a read or write of the document's file ends with.
    enum class Shown { Read, Written };

    virtual QWidget* dialogParent() = 0;
    virtual UiServices& uiServices() = 0;
    virtual const MainFmOptions& options() const = 0;
    virtual MemoDocument& document() = 0;

    virtual Mode mode() const = 0;
    // Sets the mode and the controls after it.
    virtual void setMode(Mode mode) = 0;
    virtual int selectedIndex() const = 0;
    // Runs a change of the entry list; no entry is selected afterwards.
    virtual void changeEntries(const std::function<void()>& change) = 0;

    virtual QPlainTextEdit* browseEditor() = 0;
    virtual QPlainTextEdit* addEditor() = 0;
    virtual void clearBrowseEditor() = 0;
    virtual void clearAddEditor() = 0;

    virtual QLabel* statusPanel(int panel) const = 0;
    virtual void setStatusText(int panel, const QString& text) = 0;
    // "i / n": the selected entry (0: none) out of the document's n, and the mode or the
    // selected entry's character count.
    virtual void showEntryCount() = 0;
    // "Folimar - " and the document's file, by the title option.
    virtual void showFileTitle(Title title) = 0;
    virtual void showPlainTitle() = 0;

    // Steps of the entry commands that the file commands borrow.
    virtual bool typedButNotStored() const = 0;
    virtual void storeTypedText() = 0;
    virtual void startAdding() = 0;
    virtual void cancelAdding() = 0;
    // The recent-files menu after the document's file changed.
    virtual void updateHistory() = 0;
    virtual void saveGeometry() = 0;

    // Steps of the file commands that the scrambled-file commands borrow.
    virtual QString fileName() const = 0;
    // false: the command ends (Cancel, or a Yes that did not save).
    virtual bool askUnsavedChanges() = 0;
    // Every read or write of the document's file ends here (a title given is shown).
    virtual void showDocument(const QString& fileName, std::optional<FileStamp> stamp, Shown shown,
                              std::optional<Title> title) = 0;
    [[noreturn]] virtual void failedSave(const QString& fileName, const IoError& failure) = 0;
    virtual std::optional<QString> chooseSaveName(UiServices::FileDialogState& dialog) = 0;
    virtual bool mayOverwrite(const QString& fileName) = 0;
    virtual UiServices::FileDialogState& openDialog() = 0;
    virtual UiServices::FileDialogState& saveDialog() = 0;
    // The document now matches its file as read or written (or is new): the recovery
    // journal starts afresh, and after a read one left behind is offered.
    virtual void documentMatchesFile(Shown shown) = 0;

    // ---- what the entry, clipboard, find and view commands ask of the window ----
    // The title list; its selection is the selected entry.
    virtual QAbstractItemView* titleList() = 0;
    // Selects entry `index` as the user would: it is shown, with its position and count.
    virtual void selectEntry(int index) = 0;
    // Changes the program makes to an editor (showing an entry, bold hits, the wrap
    // switch) run under a ProgramChange on this depth: they are never edits.
    virtual ProgramChange::Depth& programChanges() = 0;
    // Runs a step that no command control started (a modeless dialog's button) inside
    // the one guard: errors go to the error box.
    virtual void runGuarded(const std::function<void()>& step) = 0;

    // ---- what the settings ask of the window ----
    // Start-up and the settings dialog's OK both end here.
    virtual void applyAppearance(const Appearance& appearance) = 0;
    // The window's position and size and the list's width, as the settings keep them.
    virtual StartGeometry shownGeometry() const = 0;

protected:
    ~MainWindowInterface() = default;
};
