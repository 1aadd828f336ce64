#pragma once

#include "document/ByteText.h"
#include "editing/EditorPart.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class EditorText;
class WindowHost;
class MemoDocument;
class UiServices;

// The two modes and the entry commands: select, add, store, cancel, delete. Owns what
// the two editors show: the entry in the browse editor (or its part, or the bytes left
// there once no entry is selected) and the bytes typed into the add editor.
class EntryCommands {
public:
    explicit EntryCommands(WindowHost& window);
    ~EntryCommands();
    EntryCommands(const EntryCommands&) = delete;
    EntryCommands& operator=(const EntryCommands&) = delete;
    // Once the window's editors are made and handed to the host: what they show is
    // taken from here on.
    void attachEditors();

    // The user selected an entry, or clicked the one selected (ListBox1Click).
    void listClick();
    // The list's menu or pop-up opens: its items follow the mode and the selection.
    void listMenuOpens();
    void startAdding();
    // The typed lines become new entries after the current ones.
    void storeTyped();
    void cancelAdding();
    // Asks first; the selected entry goes.
    void deleteSelected();

    // A change of the browse editor's text, as its document reports it: stored into the
    // selected entry's body.
    void browseEditorChange(int position, int removed, int added);
    void addEditorChange(int position, int removed, int added);

    int selectedIndex() const;
    void selectEntry(int index); // as the user would, running listClick
    // Runs a change of the entry list; the list's own selection signals are not user
    // selections, and the list has no selected entry afterwards.
    void changeEntries(const std::function<void()>& change);
    // The program itself is moving the list's selection: not a user's selection.
    bool selecting() const { return m_selecting; }

    // The browse editor shows entry `index`, or nothing (-1).
    void showInBrowseEditor(int index);
    // The browse editor shows only a part of its entry, read-only: the entry is too
    // large or holds a line too long for the editor (EditorPart).
    bool browseEditorShowsPart() const;
    // What the user is told when such an entry is shown.
    static QString shownPartMessage(EditorPart::Fit fit);
    // The position and character-count panels after the selection and the mode.
    void showSelectionStatus();
    static QString deleteQuestion(std::string_view title);

    // Text typed in add mode and not stored yet.
    bool typedButNotStored() const;
    // The bytes of the text typed into the add editor, as they will be stored.
    const std::string& addEditorBytes() const { return m_addBytes; }
    // The add editor shows these bytes (recovered text); not an edit.
    void setAddEditorBytes(std::string bytes);
    // The add editor and the bytes typed there are emptied.
    void clearAddEditor();

private:
    // The browse editor's text stops being an entry's: what changes there is stored
    // nowhere.
    void detachBrowseEditor();
    // The mode stays; its controls follow the selection.
    void updateModeControls();

    WindowHost& m_window;
    MemoDocument& m_document;
    UiServices& m_ui;
    bool m_selecting = false; // the program itself moves the selection
    std::unique_ptr<EditorText> m_browseText;
    std::unique_ptr<EditorText> m_addText;
    int m_shownEntry = -1;                               // the entry REdit shows, -1: none
    EditorPart::Fit m_shownFit = EditorPart::Fit::Whole; // how much of it REdit shows ...
    std::string m_shownPart;                             // ... and the part, when not the whole
    ByteText m_detachedBytes; // what REdit shows when no entry is selected
    std::string m_addBytes;   // what REdit2 shows
};
