#pragma once

class EntryCommands;
class FindDialog;
class WindowHost;

// Find and find next across the entries. Owns the find dialog and where the next step
// goes on from.
class FindCommands {
public:
    FindCommands(WindowHost& window, EntryCommands& entries)
        : m_window(window), m_entries(entries) {}

    // Shows the find dialog; the next step starts at the first entry.
    void start();
    // Goes on from the last hit, when there was one.
    void findNext();
    // One search step: from the index on, the first entry that holds the find text.
    void find();

    // The window's FindDialog1: made when first shown, a child of the window.
    FindDialog*& findDialog() { return m_dialog; }
    // The window's FindIndex: one past the last hit, 0 when the next step starts over.
    int& findIndex() { return m_index; }

private:
    WindowHost& m_window;
    EntryCommands& m_entries;
    FindDialog* m_dialog = nullptr;
    int m_index = 0;
};
