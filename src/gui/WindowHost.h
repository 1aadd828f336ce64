#pragma once

#include "gui/ProgramChange.h"
#include "gui/UiServices.h"

#include <QString>
#include <array>
#include <functional>

class MemoDocument;
class QAbstractItemView;
class QLabel;
class QPlainTextEdit;
class QWidget;
struct MainFmOptions;

// The parts of the main window that its command classes share: the window as the
// parent of their dialogs, the services they ask the user through, the document, the
// mode, the title list, the two editors, the status panels and the title. The window
// makes one over its controls and hands it to each command class; the commands never
// see the window's class. What one subsystem borrows from another it asks of that
// subsystem's class; what the window does after a change (its controls after the mode,
// the panels' places) it is told through the callables it set here.
class WindowHost {
public:
    // The two modes: the browse editor over the list, or the add editor.
    enum class Mode { Browse = 0, Add = 1 };
    // Which part of the file's path the title puts first (both follow the title option).
    enum class Title { NameFirst, PathFirst };
    // What a read or write of the document's file ends with.
    enum class Shown { Read, Written };

    // The controls, once the window has built them.
    struct Controls {
        QAbstractItemView* titleList = nullptr;
        QPlainTextEdit* browseEditor = nullptr;
        QPlainTextEdit* addEditor = nullptr;
        std::array<QLabel*, 4> panels{};
    };
    // What the window does after a change the commands make.
    struct Followers {
        std::function<void()> modeSet;       // the controls after the mode
        std::function<void()> panelsResized; // the panels after a text changed their widths
    };

    WindowHost(QWidget& window, UiServices& ui, const MainFmOptions& options,
               MemoDocument& document);
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    void setControls(const Controls& controls) { m_controls = controls; }
    void setFollowers(Followers followers) { m_followers = std::move(followers); }

    QWidget* dialogParent() const { return &m_window; }
    UiServices& uiServices() const { return m_ui; }
    const MainFmOptions& options() const { return m_options; }
    MemoDocument& document() const { return m_document; }

    Mode mode() const { return m_mode; }
    // Sets the mode and the controls after it.
    void setMode(Mode mode);
    // The mode alone, for the window's own start-up (its controls follow later).
    Mode& modeState() { return m_mode; }

    // The title list; its selection is the selected entry.
    QAbstractItemView* titleList() const { return m_controls.titleList; }
    QPlainTextEdit* browseEditor() const { return m_controls.browseEditor; }
    QPlainTextEdit* addEditor() const { return m_controls.addEditor; }

    QLabel* statusPanel(int panel) const;
    void setStatusText(int panel, const QString& text);

    // "Folimar - " and `fileName`, by the title option.
    void showFileTitle(Title title, const QString& fileName);
    void showPlainTitle();
    // The title option as the settings keep it ("ShowPath", "HidePath" or other).
    QString& titleOption() { return m_titleOption; }

    // Changes the program makes to an editor (showing an entry, bold hits, the wrap
    // switch) run under a ProgramChange on this depth: they are never edits.
    ProgramChange::Depth& programChanges() { return m_programChanges; }
    // Runs a step that no command control started (a modeless dialog's button, an
    // editor's change) inside the one guard: errors go to the error box.
    void runGuarded(const std::function<void()>& step) const;

    // The open and save dialogs' last folder and choices, shared by plain and scrambled
    // files.
    UiServices::FileDialogState& openDialog() { return m_openDialog; }
    UiServices::FileDialogState& saveDialog() { return m_saveDialog; }

private:
    QWidget& m_window;
    UiServices& m_ui;
    const MainFmOptions& m_options;
    MemoDocument& m_document;
    Controls m_controls;
    Followers m_followers;
    Mode m_mode = Mode::Browse;
    QString m_titleOption;
    ProgramChange::Depth m_programChanges;
    UiServices::FileDialogState m_openDialog;
    UiServices::FileDialogState m_saveDialog;
};
