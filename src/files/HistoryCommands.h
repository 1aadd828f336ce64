#pragma once

#include <array>

class FileCommands;
class MainWindowInterface;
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

    HistoryCommands(MainWindowInterface& window, FileCommands& files)
        : m_window(window), m_files(files) {}
    // The menu the window built; the history is shown there.
    void setMenu(const Menu& menu) { m_menu = menu; }

    void update();
    void reopen(int slot);
    void clear();

private:
    MainWindowInterface& m_window;
    FileCommands& m_files;
    Menu m_menu;
};
