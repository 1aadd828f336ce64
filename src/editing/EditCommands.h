#pragma once

class WindowHost;
class QAction;
class QPlainTextEdit;

// The clipboard commands and word wrap of the two entry editors.
class EditCommands {
public:
    // The controls only these commands use, as the window built them.
    struct Controls {
        // The editor beneath the other two (REdit3): shown while they change their wrap.
        QPlainTextEdit* underEditor = nullptr;
        QAction* wrapItem = nullptr; // M_Wordwrap
    };

    explicit EditCommands(WindowHost& window) : m_window(window) {}
    void setControls(const Controls& controls) { m_controls = controls; }

    // The editor the clipboard commands act on: the add editor while it is shown, else
    // the browse editor.
    QPlainTextEdit* targetEditor() const;
    static bool clipboardHasText();

    void cut();
    void copy();
    void paste();
    void selectAll();
    void switchWordWrap();

private:
    WindowHost& m_window;
    Controls m_controls;
};
