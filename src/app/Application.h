#pragma once

#include <QStringList>
#include <filesystem>

class QApplication;

// Program entry pieces shared by main() and the tests.
class Application {
public:
    // Loads Qt's own translations for the system locale (standard buttons, dialogs).
    static void installTranslations(QApplication& app);
    // The arguments after the program name, each keeping its own bytes as a file name
    // (fromPath), where QApplication::arguments() would decode them lossily. On Windows
    // they come from the system's UTF-16 command line, which holds every name there.
    static QStringList documentArguments(int argc, const char* const* argv);
};
