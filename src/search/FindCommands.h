#pragma once

class FindDialog;
class MainWindowInterface;

// Find and find next across the entries. Owns the find dialog and where the next step
// goes on from.
class FindCommands {
public:
    explicit FindCommands(MainWindowInterface& window) : m_window(window) {}

    // Shows the find dialog; the next step starts at the first entry.
    void start();
    // Goes on from the last hit, when there was one.
    void findNext();
    // One search step: from the index on, the first entry that holds the find text.
    void find();

    // The window's FindDialog1: made when first shown, a child of the window.
    FindDialog*& dialog() { return m_dialog; }
    // The window's FindIndex: one past the last hit, 0 when the next step starts over.
    int& index() { return m_index; }

private:
    MainWindowInterface& m_window;
    FindDialog* m_dialog = nullptr;
    int m_index = 0;
};
