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

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The line of /proc/self/status that starts with `key` ("VmRSS:"), or "".
std::string processStatus(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return line;
    return {};
}

} // namespace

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
    // For bench/compare.sh only: once start-up has listed the file and the window is
    // drawn, say so on standard output and end at once, without closing the window (so
    // nothing is asked and no setting is written).
    if (qEnvironmentVariableIsSet("FOLIMAR_EXIT_WHEN_LISTED")) {
        QObject::connect(
            &MainFm, &TMainFm::startupFinished, &app,
            [&MainFm] {
                MainFm.repaint();
                std::printf("listed %lld entries; %s; %s\n",
                            static_cast<long long>(MainFm.document().entryCount()),
                            processStatus("VmRSS:").c_str(), processStatus("VmHWM:").c_str());
                std::fflush(stdout);
                // What is timed ends here: the program's tidying up is not start-up.
                std::_Exit(0);
            },
            Qt::QueuedConnection);
    }
    MainFm.show();
    return app.exec();
}
