#pragma once

class MainWindowInterface;

// Opening and saving scrambled files. The prompt for unsaved changes, the overwrite
// checks and the steps after a read or write are the file commands', through the window.
class ScrambleCommands {
public:
    explicit ScrambleCommands(MainWindowInterface& window) : m_window(window) {}

    void open();
    void save();

private:
    MainWindowInterface& m_window;
};
