#pragma once

#include "support/MainWindowFixture.h"

#include <QDialog>
#include <functional>

class TAboutFm;
class TPathFm;
class TSetFm;

// The main window with the three dialogs the program creates after it (the fixture
// creates and wires them as at start-up).
struct ProgramWindows {
    explicit ProgramWindows(MainWindowFixture& fixture, const QStringList& arguments = {});

    TMainFm& main;
    TSetFm* setFm;
    TAboutFm* aboutFm;
    TPathFm* pathFm;
};

// A dialog script that, like a modal showing, shows the dialog first (its FormShow
// runs), then acts as the user; a dialog still open afterwards is closed as with its
// close box. Gives the dialog's result.
std::function<int(QDialog&)> whileShown(std::function<void(QDialog&)> act);

// Clicks a button as the user does.
void click(QWidget* button);
