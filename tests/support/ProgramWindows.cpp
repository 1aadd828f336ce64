/*
 * Starts the main window through the fixture with its dialogs already made, and wraps test actions
 * on a dialog so they run while the dialog is shown, the way a modal showing would.
 */
#include "support/ProgramWindows.h"

#include "app/TAboutFm.h"
#include "settings/TPathFm.h"
#include "settings/TSetFm.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Makes the dialogs before the constructor's initializers read SetFm, AboutFm and pathFm from the
// window.
TMainFm& withDialogs(TMainFm& window) {
    window.makeDialogs();
    return window;
}

} // namespace

ProgramWindows::ProgramWindows(MainWindowFixture& fixture, const QStringList& arguments)
    : main(withDialogs(fixture.start(arguments))), setFm(main.SetFm), aboutFm(main.AboutFm),
      pathFm(setFm->pathFm()) {}

std::function<int(QDialog&)> whileShown(std::function<void(QDialog&)> act) {
    return [act = std::move(act)](QDialog& dialog) {
        // Starts from Rejected, so a dialog the action leaves open is reported as rejected after
        // it is closed.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        // Delivers the pending show events before the action runs.
        QCoreApplication::processEvents();
        act(dialog);
        if (dialog.isVisible())
            dialog.close();
        return dialog.result();
    };
}

void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}
