/*
 * Startup helpers: installing Qt's base translations for the system locale, and collecting the
 * document arguments from argv or, on Windows, from the wide command line.
 */
#include "app/Application.h"

#include "gui/QtText.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#endif

void Application::installTranslations(QApplication& app) {
    // Parented to the application, so the application owns it; deleted at once when no translation
    // file matches the locale.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

QStringList Application::documentArguments(int argc, const char* const* argv) {
    QStringList arguments;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    // argc and argv are not used here; index 0 of the split line is the program itself.
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        ::LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        arguments << fromPath(std::filesystem::path(argv[i]));
#endif
    return arguments;
}
