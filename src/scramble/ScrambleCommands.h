#pragma once

class EntryCommands;
class FileCommands;
class HistoryCommands;
class WindowHost;

// Opening and saving scrambled files. The prompt for unsaved changes, the overwrite
// checks and the steps after a read or write are the file commands'.
class ScrambleCommands {
public:
    ScrambleCommands(WindowHost& window, FileCommands& files, EntryCommands& entries,
                     HistoryCommands& history)
        : m_window(window), m_files(files), m_entries(entries), m_history(history) {}

    void open();
    void save();

private:
    WindowHost& m_window;
    FileCommands& m_files;
    EntryCommands& m_entries;
    HistoryCommands& m_history;
};
