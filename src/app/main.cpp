#include "app/Application.h"
#include "app/BuildConfig.h"
#include "app/ButtonIcons.h"
#include "app/CommandLine.h"
#include "app/ProjectInfo.h"
#include "app/UMain.h"
#include "config/ProgramPlace.h"
#include "document/StartupRead.h"
#include "gui/Appearance.h"
#include "gui/QtText.h"
#include "gui/QtUiServices.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The line of /proc/self/status that starts with `key` ("VmRSS:"), or "".
std::string processStatus(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return line;
    return {};
}

// Ends the program once the window has drawn what start-up listed: the event that
// ends it is posted behind the drawing the listing asked for, which the window does as
// it would for the user (only what changed). Prints the entry count and the memory.
class ExitWhenDrawn : public QObject {
public:
    explicit ExitWhenDrawn(const TMainFm& window) : m_window(window) {}
    void arm() {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        std::printf("listed %lld entries; %s; %s\n",
                    static_cast<long long>(m_window.document().entryCount()),
                    processStatus("VmRSS:").c_str(), processStatus("VmHWM:").c_str());
        std::fflush(stdout);
        // What is timed ends here: the program's tidying up is not start-up.
        std::_Exit(0);
    }

private:
    const TMainFm& m_window;
};

} // namespace

int main(int argc, char** argv) {
    // A program started with an empty argument list still has a name to go by.
    static char fallbackName[] = "folimar";
    if (argc < 1 || !argv[0]) {
        static char* fallbackArgv[] = {fallbackName, nullptr};
        argc = 1;
        argv = fallbackArgv;
    }
    // The command line comes first: help, version and a wrong option need no display and
    // touch no setting.
    const CommandLine commandLine =
        CommandLine::parse(Application::documentArguments(argc, argv),
                           fromPath(std::filesystem::path(argv[0]).filename()));
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        std::fputs(commandLine.text.toUtf8().constData(), stdout);
        return 0;
    case CommandLine::Action::Fail:
        std::fputs(commandLine.text.toUtf8().constData(), stderr);
        return CommandLine::usageError;
    case CommandLine::Action::Run:
        break;
    }
    // The file to open is read and scanned on the second core while the toolkit starts
    // and the window is made on this one.
    std::shared_ptr<StartupRead> startupRead;
    if (!commandLine.documents.isEmpty())
        startupRead =
            std::make_shared<StartupRead>(toPath(fullPath(commandLine.documents.first())));

    // QApplication sees the program name and the toolkit's own options only, so that no
    // file name (one after "--", say) is taken for one of them.
    std::vector<char*> toolkitArgv{argv[0]};
    for (int index : commandLine.toolkitArguments)
        toolkitArgv.push_back(argv[index + 1]);
    int toolkitArgc = static_cast<int>(toolkitArgv.size());
    toolkitArgv.push_back(nullptr);
    QApplication app(toolkitArgc, toolkitArgv.data());
    QApplication::setApplicationName(QStringLiteral("Folimar"));
    QApplication::setApplicationVersion(QString::fromUtf8(ProjectInfo::version));
    // The window groups with its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(FOLIMAR_APP_ID));
    QApplication::setWindowIcon(ButtonIcons::applicationIcon());
    Application::installTranslations(app);

    QtUiServices ui;
    MainFmOptions options;
    options.arguments = commandLine.documents;
    options.startupRead = std::move(startupRead);
    const ProgramPlace place(toPath(QApplication::applicationFilePath()),
                             {FOLIMAR_INSTALL_BINDIR, FOLIMAR_INSTALL_DATADIR});
    const SettingsLocation location = place.settings();
    options.settingsFile = location.settingsFile;
    options.historyFile = location.historyFile;
    options.helpNote = place.helpNote();

    // The window makes the other three once it is on screen with the file listed.
    TMainFm MainFm(ui, options);
    // For bench/compare.sh only: once start-up has listed the file and the window has
    // drawn it, say so on standard output and end at once, without closing the window
    // (so nothing is asked and no setting is written).
    std::optional<ExitWhenDrawn> exitWhenDrawn;
    if (qEnvironmentVariableIsSet("FOLIMAR_EXIT_WHEN_LISTED")) {
        exitWhenDrawn.emplace(MainFm);
        QObject::connect(&MainFm, &TMainFm::startupFinished, &*exitWhenDrawn,
                         [&exitWhenDrawn] { exitWhenDrawn->arm(); });
    }
    MainFm.show();
    return app.exec();
}
