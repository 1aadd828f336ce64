#pragma once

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
    // The about box, made after the main window.
    void setAboutBox(QDialog* about) { m_about = about; }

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
    QDialog* m_about = nullptr;
};
