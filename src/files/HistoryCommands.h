#pragma once

#include <array>

class EntryCommands;
class FileCommands;
class WindowHost;
class QAction;
class QMenu;

// The recent-files menu: rebuilt from the history file, and a file of it reopened.
class HistoryCommands {
public:
    struct Menu {
        QMenu* submenu = nullptr;     // M_ROpen
        QAction* separator = nullptr; // M_Bar1
        QAction* clearItem = nullptr; // HisMenDelete
        std::array<QAction*, 10> items{};
    };

    HistoryCommands(WindowHost& window, FileCommands& files, EntryCommands& entries)
        : m_window(window), m_files(files), m_entries(entries) {}
    // The menu the window built; the history is shown there.
    void setMenu(const Menu& menu) { m_menu = menu; }

    void rebuildMenu();
    void reopen(int slot);
    void clearHistory();

private:
    WindowHost& m_window;
    FileCommands& m_files;
    EntryCommands& m_entries;
    Menu m_menu;
};
