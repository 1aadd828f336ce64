#pragma once

#include <functional>

class WindowHost;
class QAction;
class QDialog;
class QStatusBar;
class QToolBar;
class QWidget;

// The view switches (tool bar, status bar, stay on top), the help note, the about
// box and exit.
class ViewCommands {
public:
    // The controls only these commands use, as the window built them.
    struct Controls {
        QWidget* window = nullptr; // the main window: kept on top, closed on exit
        QToolBar* toolBar = nullptr;
        QAction* toolItem = nullptr; // M_Tool
        QStatusBar* statusBar = nullptr;
        QAction* statusItem = nullptr;    // M_Status
        QAction* stayOnTopItem = nullptr; // M_StayOnTop
    };

    explicit ViewCommands(WindowHost& window) : m_window(window) {}
    void setControls(const Controls& controls) { m_controls = controls; }
    // The about box is made after the main window; this gives it, made if it is not yet.
    void setAboutBox(std::function<QDialog*()> about) { m_about = std::move(about); }

    void switchToolBar();
    void switchStatusBar();
    void switchStayOnTop();
    void showHelpNote();
    void showAbout();
    void exit();

private:
    WindowHost& m_window;
    Controls m_controls;
    bool m_stayOnTop = false;
    std::function<QDialog*()> m_about;
};
