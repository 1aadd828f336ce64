#pragma once

#include "app/UMain.h"
#include "editing/TitleListView.h"
#include "support/FakeUiServices.h"

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

// A real main window over a temporary folder that holds its settings and documents.
class MainWindowFixture {
public:
    MainWindowFixture();
    ~MainWindowFixture();

    std::filesystem::path dir() const;
    QString path(const QString& name) const;
    // Writes a file of exactly these bytes into the folder and returns its path.
    QString writeFile(const QString& name, const std::string& bytes) const;
    std::string readFile(const QString& name) const;
    std::string readPath(const QString& path) const;

    // Creates the window and the dialogs as the program does at start-up, and waits
    // until start-up is over (the window on screen, the start-up file read).
    TMainFm& start(const QStringList& arguments = {});
    TMainFm& window() { return *m_window; }
    void closeWindow();
    // The window goes as when the session ends under it: nothing is asked or saved,
    // and its recovery journal stays behind.
    void abandonWindow();

    // Japanese typing arrives as an input method's commit string.
    static void commitText(QWidget* editor, const QString& text);

    FakeUiServices ui;
    MainFmOptions options;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainFm> m_window;
};

// The titles the list shows, in order.
QStringList titles(TMainFm& w);
// What the error box says when a save to `path` failed for `reason`.
QString saveFailure(const QString& path, const QString& reason);
// Gives the editor the focus and types the text as an input method commits it.
void typeInto(QWidget* editor, const QString& text);
// Makes the window the active one, as the user's click would (through the platform:
// the application-wide setter is deprecated).
void makeActive(QWidget* window);
