#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's command line, read before anything else happens: its own options (help
// and version, which print and end the program without a window), the toolkit's own
// options (-platform, -style, ...), which QApplication is handed untouched, and the memo
// file to open. An option it does not know is an error, never a file name; "--" ends the
// options, so a file whose name starts with "-" still opens.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Fail };
    // Exit status of a command line that cannot be used.
    static constexpr int usageError = 2;

    // `arguments` excludes the program name; `programName` is how the user called it.
    static CommandLine parse(const QStringList& arguments, const QString& programName);

    Action action = Action::Run;
    // The file arguments in order; the first is opened, the others are ignored.
    QStringList documents;
    // Indexes into `arguments` of the toolkit's options and their values.
    QList<int> toolkitArguments;
    // What to print: help or version for standard output, an error for standard error.
    QString text;
};
