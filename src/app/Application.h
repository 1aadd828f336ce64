#pragma once

#include <QStringList>
#include <filesystem>

class QApplication;

// Program entry pieces shared by main() and the tests.
class Application {
public:
    // Loads Qt's own translations for the system locale (standard buttons, dialogs).
    static void installTranslations(QApplication& app);
    // Arguments after the program name.
    static QStringList documentArguments(const QStringList& arguments);
    // The same from the raw command line, each argument keeping its own bytes as a
    // file name (fromPath), where QApplication::arguments() would decode them lossily.
    static QStringList documentArguments(int argc, const char* const* argv);
};
