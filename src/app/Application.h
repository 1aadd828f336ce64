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
};
