#include "app/Application.h"
#include "app/ButtonIcons.h"
#include "app/TAboutFm.h"
#include "app/UMain.h"
#include "platform/QtText.h"
#include "platform/QtUiServices.h"
#include "settings/SettingsLocation.h"
#include "settings/TPathFm.h"
#include "settings/TSetFm.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folimar"));
    QApplication::setWindowIcon(ButtonIcons::applicationIcon());
    Application::installTranslations(app);

    QtUiServices ui;
    MainFmOptions options;
#ifdef _WIN32
    // The command line arrives as UTF-16, which holds every name the system allows.
    options.arguments = Application::documentArguments(QApplication::arguments());
#else
    // A name is bytes, and they need not be UTF-8: take them from argv as they are
    // (QApplication has already taken its own options out of it).
    options.arguments = Application::documentArguments(argc, argv);
#endif
    const SettingsLocation location =
        SettingsLocation::forExecutable(toPath(QApplication::applicationFilePath()));
    options.settingsFile = location.settingsFile;
    options.historyFile = location.historyFile;

    TMainFm MainFm(ui, options);
    TSetFm SetFm(&MainFm, &MainFm);
    TAboutFm AboutFm(&MainFm);
    TPathFm PathFm(&SetFm);
    MainFm.setDialogs(&SetFm, &AboutFm);
    SetFm.setPathFm(&PathFm);
    MainFm.show();
    return app.exec();
}
