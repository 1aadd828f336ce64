#pragma once

#include "app/CommandTable.h"
#include "document/MemoDocument.h"
#include "editing/EditorPart.h"
#include "gui/MainFmOptions.h"
#include "gui/ProgramChange.h"
#include "gui/QtText.h"
#include "gui/UiServices.h"
#include "gui/WindowHost.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>
#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class IoError;
class QAbstractItemView;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class FileCommands;
class HistoryCommands;
class ScrambleCommands;
class EntryCommands;
class EditCommands;
class FindCommands;
class ViewCommands;
class FindDialog;
class TAboutFm;
class TSetFm;
class TitleListDelegate;
class TitleListModel;
class TitleListView;
class RecoveryCommands;
class SettingsCommands;
struct Appearance;
struct StartGeometry;

// The main window: title list, editors, menus, tool bar and status bar, and every
// command of the program. Its handlers are one-line forwarders to the command classes
// of the subsystems, which share the window's parts through its WindowHost and never
// see this class.
class TMainFm : public QMainWindow {
    Q_OBJECT
public:
    TMainFm(UiServices& ui, MainFmOptions options, QWidget* parent = nullptr);
    ~TMainFm() override;

    // The two modes; UpdateModeControls sets the controls after them.
    using Mode = WindowHost::Mode;

    // ---- application shell (app/UMain.cpp) ----
    void FormCreate();
    // The file named on the command line is read once the window is on screen; true
    // until then.
    bool startupPending() const { return !m_startupFile.isEmpty(); }
    void FormResize();
    void ShowHintText(const QString& hint);
    void SetNameFirstTitle();
    void SetPathFirstTitle();
    static QString fileNamePart(const QString& path) { return ::fileNamePart(path); }
    // The other windows (SetFm, AboutFm, then PathFm), made once the window is on screen
    // with the start-up file listed, or before that by the first command that shows
    // one; the window owns them. Makes them if they are not made yet.
    void makeDialogs();

    // Runs a handler inside the one guard: errors go to the error box, never to Qt.
    void runGuarded(const std::function<void()>& handler);
    // Every control of the command table runs its handler through here.
    void runCommand(CommandTable::Handler handler);
    // Sets the controls of every command whose rule the given routine refreshes.
    void applyEnabledRules(CommandTable::Refresh refresh);
    // Tests watch the dispatcher: with a spy set, handlers are handed to it, not run.
    using CommandSpy = std::function<void(CommandTable::Handler)>;
    void setCommandSpy(CommandSpy spy) { m_commandSpy = std::move(spy); }
    QString statusText(int panel) const;
    int statusPanelWidth(int panel) const;
    QLabel* statusPanel(int panel) const;

    // ---- view, help and exit (gui/ViewCommands) ----
    void M_ToolClick();
    void M_StatusClick();
    void M_StayOnTopClick();
    void M_HelpOpenClick();
    void M_AboutClick();
    void M_ExitClick();

    // ---- memo document ----
    MemoDocument& document() { return m_document; }
    const MemoDocument& document() const { return m_document; }
    bool IsModified() const;

    // ---- entry editing (editing/EntryCommands) ----
    void UpdateModeControls();
    void ListBox1Click();
    // A change of REdit's text, as its document reports it: stored into the selected
    // entry's body.
    void REditChange(int position, int removed, int added);
    // What the user is told when such an entry is shown.
    static QString shownPartMessage(EditorPart::Fit fit);
    void M_ListNewClick();
    void M_ListAddClick();
    void M_ListCancelClick();
    void M_ListDelClick();
    void M_ListClick();
    int selectedIndex() const;
    void selectEntry(int index); // as the user would, running ListBox1Click
    static QString deleteQuestion(std::string_view title);
    // The bytes of the text typed into the add editor, as they will be stored.
    const std::string& addEditorBytes() const;
    // The add editor shows these bytes (recovered text); not an edit.
    void setAddEditorBytes(std::string bytes);
    // Changes the program makes to an editor run under a ProgramChange on this depth
    // (find's bold runs, the word-wrap switch): they are never edits.
    ProgramChange::Depth& programChanges() { return m_host.programChanges(); }

    // ---- clipboard and word wrap (editing/EditCommands) ----
    // The editor the clipboard commands act on: REdit2 while it is shown, else REdit.
    QPlainTextEdit* targetEditor() const;
    static bool clipboardHasText();
    void M_EditClick();
    void M_CutClick();
    void M_CopyClick();
    void M_PasteClick();
    void M_SellectAllClick();
    void M_WordwrapClick();

    // ---- file commands (files/FileCommands) ----
    void M_NewClick();
    void M_OpenClick();
    void M_SaveClick();
    void M_SaveAsClick();
    void ReloadFile();
    // Closing that saves or discards ends the recovery journal too.
    bool FormClose();
    static QString memoFilter();

    // ---- history (files/HistoryCommands) ----
    void M_FileClick() { UpdateHistory(); }
    void UpdateHistory();
    void HistMenuClick(int slot);
    void HistMenu0Click() { HistMenuClick(0); }
    void HistMenu1Click() { HistMenuClick(1); }
    void HistMenu2Click() { HistMenuClick(2); }
    void HistMenu3Click() { HistMenuClick(3); }
    void HistMenu4Click() { HistMenuClick(4); }
    void HistMenu5Click() { HistMenuClick(5); }
    void HistMenu6Click() { HistMenuClick(6); }
    void HistMenu7Click() { HistMenuClick(7); }
    void HistMenu8Click() { HistMenuClick(8); }
    void HistMenu9Click() { HistMenuClick(9); }
    void HisMenDeleteClick();

    // ---- scrambled files (scramble/ScrambleCommands) ----
    void M_AngOpenClick();
    void M_AngSaveClick();

    // ---- find (search/FindCommands) ----
    void M_FindStartClick();
    // One search step: from FindIndex on, the first entry that holds the find text.
    void FindDialog1Find();
    void M_FindNextClick();

    // ---- settings (settings/SettingsCommands) ----
    void M_SetClick();
    void LoadSettings();
    void SaveFormGeometry();
    const MainFmOptions& options() const { return m_options; }
    // The fonts and colours the window shows; the settings dialog is filled from them.
    Appearance appearance() const;

    // The services the window's dialogs ask the user through.
    UiServices& uiServices() { return m_ui; }

    // ---- controls (names as the window has always had them) ----
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    TitleListView* ListBox1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QPlainTextEdit* REdit3 = nullptr;
    QPlainTextEdit* REdit = nullptr;
    QPlainTextEdit* REdit2 = nullptr;

    QMenu* M_File = nullptr;
    QAction* M_New = nullptr;
    QAction* M_Open = nullptr;
    QMenu* M_ROpen = nullptr;
    QAction* HistMenu0 = nullptr;
    QAction* HistMenu1 = nullptr;
    QAction* HistMenu2 = nullptr;
    QAction* HistMenu3 = nullptr;
    QAction* HistMenu4 = nullptr;
    QAction* HistMenu5 = nullptr;
    QAction* HistMenu6 = nullptr;
    QAction* HistMenu7 = nullptr;
    QAction* HistMenu8 = nullptr;
    QAction* HistMenu9 = nullptr;
    QAction* M_Bar1 = nullptr;
    QAction* HisMenDelete = nullptr;
    QAction* M_Save = nullptr;
    QAction* M_SaveAs = nullptr;
    QMenu* M_Ang = nullptr;
    QAction* M_AngOpen = nullptr;
    QAction* M_AngSave = nullptr;
    QAction* M_Exit = nullptr;
    QMenu* M_List = nullptr;
    QAction* M_ListNew = nullptr;
    QAction* M_ListAdd = nullptr;
    QAction* M_ListCancel = nullptr;
    QAction* M_ListDel = nullptr;
    QMenu* M_Edit = nullptr;
    QAction* M_Cut = nullptr;
    QAction* M_Copy = nullptr;
    QAction* M_Paste = nullptr;
    QAction* M_SellectAll = nullptr;
    QMenu* M_Show = nullptr;
    QAction* M_Tool = nullptr;
    QAction* M_Status = nullptr;
    QAction* M_Wordwrap = nullptr;
    QAction* M_StayOnTop = nullptr;
    QMenu* M_Find = nullptr;
    QAction* M_FindStart = nullptr;
    QAction* M_FindNext = nullptr;
    QMenu* M_Option = nullptr;
    QAction* M_Set = nullptr;
    QMenu* M_Help = nullptr;
    QAction* M_HelpOpen = nullptr;
    QAction* M_About = nullptr;

    QToolButton* B_New = nullptr;
    QToolButton* B_Open = nullptr;
    QToolButton* B_Save = nullptr;
    QToolButton* B_ListNew = nullptr;
    QToolButton* B_ListAdd = nullptr;
    QToolButton* B_ListCancel = nullptr;
    QToolButton* B_ListDel = nullptr;
    QToolButton* B_Cut = nullptr;
    QToolButton* B_Copy = nullptr;
    QToolButton* B_Paste = nullptr;
    QToolButton* B_Find = nullptr;
    QToolButton* B_FindNext = nullptr;
    QToolButton* B_Tool = nullptr;
    QToolButton* B_Help = nullptr;
    QToolButton* B_About = nullptr;
    QToolButton* B_Exit = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* P_ListNew = nullptr;
    QAction* P_ListAdd = nullptr;
    QAction* P_ListCancel = nullptr;
    QAction* P_ListDel = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* P_Cut = nullptr;
    QAction* P_Copy = nullptr;
    QAction* P_Paste = nullptr;
    QAction* P_SellectAll = nullptr;

    // The sixteen tool buttons in order.
    std::array<QToolButton*, 16> toolButtons() const;

    // ---- recovery journal (recovery/RecoveryCommands) ----
    RecoveryCommands& recovery() { return *m_recovery; }
    std::optional<FileStamp> diskStamp() const;

    // ---- the other windows ----
    TSetFm* SetFm = nullptr;
    TAboutFm* AboutFm = nullptr;

private:
    UiServices& m_ui;
    MainFmOptions m_options;
    MemoDocument m_document;
    // What the command classes share of the window.
    WindowHost m_host;
    // The command classes: each owns its subsystem's state. Held by pointer so that
    // their headers stay out of this one: an edit to one of them rebuilds that
    // subsystem and the window, not every file that includes the window. Each borrows
    // only from those made before it.
    std::unique_ptr<EntryCommands> m_entries;
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<HistoryCommands> m_history;
    std::unique_ptr<ScrambleCommands> m_scramble;
    std::unique_ptr<EditCommands> m_edit;
    std::unique_ptr<FindCommands> m_find;
    std::unique_ptr<ViewCommands> m_view;
    std::unique_ptr<SettingsCommands> m_settings;

public:
    // ---- window state ----
    QString& BarTitleMode; // the host's title option
    Mode& EditMode;        // the host's mode
    std::array<QAction*, 10> HistMenus{};
    QString& FileName;        // the file commands' own
    int& FindIndex;           // the find commands' own
    FindDialog*& FindDialog1; // theirs too: made when first shown; lives with the window
    UiServices::FileDialogState& OpenDialog1; // the host's, shared with scrambled files
    UiServices::FileDialogState& SaveDialog1;

signals:
    // Start-up is over: the window is on screen and the start-up file, if any, listed.
    void startupFinished();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildEditors();
    // Menus, tool bar, pop-up menus and shortcuts, from the command table.
    void buildCommands();
    QMenu* commandMenu(QMenu* TMainFm::* field);
    void buildStatusBar();
    void runShortcut(const CommandTable::Command& command);
    bool isCommandShortcut(const QKeyEvent* key) const;
    // Start-up with a file: reads it, or leaves an empty document in add mode that is
    // saved to it.
    void openStartupFile(const QString& fileName);
    // Runs what start-up left for the window to be on screen.
    void finishStartup();
    // ---- applying an appearance, and where the window stands ----
    void applyAppearance(const Appearance& appearance);
    StartGeometry shownGeometry() const;
    // Height, width, top and left (centred where missing) and the list's width.
    void placeWindow(const StartGeometry& geometry);

public:
    void setStatusText(int panel, const QString& text);
    // Runs a change of the entry list; the list's own selection signals are not user
    // selections, and the list has no selected entry afterwards.
    void changeEntries(const std::function<void()>& change);

private:
    TitleListModel* m_model = nullptr;
    TitleListDelegate* m_delegate = nullptr;
    std::array<QLabel*, 4> m_panels{};
    QWidget* m_panelStrip = nullptr;
    CommandSpy m_commandSpy;
    QString m_startupFile; // read once the window is on screen
    bool m_startupScheduled = false;
    std::unique_ptr<RecoveryCommands> m_recovery;
};
