/*
 * Splits the raw arguments in one pass. The toolkit's own options are recorded by index and left
 * for QApplication, and everything else goes to a QCommandLineParser that knows only help and
 * version. A parse failure yields an error text that names the offending option as typed.
 * Otherwise help wins over version, and the positional arguments become the documents.
 */
#include "app/CommandLine.h"

#include "app/ProjectInfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSet>

namespace {

// QGuiApplication's, QApplication's and the X11 platform's own options, as they document
// them: QApplication takes them out of the command line itself.
const QSet<QString>& toolkitOptionsWithValue() {
    // Options whose value either follows as the next argument or is attached with "=".
    static const QSet<QString> names = {QStringLiteral("platform"),
                                        QStringLiteral("platformpluginpath"),
                                        QStringLiteral("platformtheme"),
                                        QStringLiteral("plugin"),
                                        QStringLiteral("qwindowgeometry"),
                                        QStringLiteral("qwindowicon"),
                                        QStringLiteral("qwindowtitle"),
                                        QStringLiteral("session"),
                                        QStringLiteral("style"),
                                        QStringLiteral("stylesheet"),
                                        QStringLiteral("display"),
                                        QStringLiteral("geometry"),
                                        QStringLiteral("title"),
                                        QStringLiteral("icon"),
                                        QStringLiteral("name"),
                                        QStringLiteral("visual"),
                                        QStringLiteral("qmljsdebugger")};
    return names;
}

// Options that take no value; written with "=", they are not recognised as the toolkit's.
const QSet<QString>& toolkitFlags() {
    static const QSet<QString> names = {QStringLiteral("reverse"), QStringLiteral("testability"),
                                        QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                        QStringLiteral("dograb")};
    return names;
}

// The program name is filled in as the user called it.
QString helpText(const QString& program) {
    return QStringLiteral("使い方: %1 [オプション] [ファイル]\n"
                          "\n"
                          "メモファイルを開いて Folimar を起動します。ファイルを指定しなければ、\n"
                          "データ追加モードで起動します。2つ目以降のファイルは使いません。\n"
                          "\n"
                          "オプション:\n"
                          "  -h, --help     この説明を表示して終了します\n"
                          "  -v, --version  バージョンを表示して終了します\n"
                          "  --             これより後ろはオプションではなくファイル名です\n"
                          "                 (\"-\" で始まる名前のファイルを開くときに使います)\n"
                          "\n"
                          "-platform、-style など Qt の標準オプションも使えます。\n")
        .arg(program);
}

QString versionText() {
    return QStringLiteral("Folimar %1\n%2\nライセンス: %3\n")
        .arg(QString::fromUtf8(ProjectInfo::version), QString::fromUtf8(ProjectInfo::copyright),
             QString::fromUtf8(ProjectInfo::license));
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments, const QString& programName) {
    CommandLine result;

    // The toolkit's options, up to "--"; the rest is the program's.
    QStringList own{programName};
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The "--" itself is still passed on below, so the parser also stops reading options
        // there.
        if (argument == QLatin1String("--"))
            optionsEnded = true;
        // A lone "-" is not treated as an option here and goes to the parser.
        if (!optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
            // One or two dashes are stripped and any "=value" is cut off: "-style fusion" records
            // both indexes i and i+1, while "--style=fusion" records only i.
            QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
            const bool valueAttached = name.contains(QLatin1Char('='));
            name = name.section(QLatin1Char('='), 0, 0);
            if (toolkitOptionsWithValue().contains(name)) {
                result.toolkitArguments << i;
                // When a value-taking option is the last argument, only its own index is recorded.
                if (!valueAttached && i + 1 < arguments.size())
                    result.toolkitArguments << ++i;
                continue;
            }
            if (toolkitFlags().contains(name) && !valueAttached) {
                result.toolkitArguments << i;
                continue;
            }
        }
        own << argument;
    }

    QCommandLineParser parser;
    // -platform reads as a word, as the toolkit's options do, never as -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("この説明を表示して終了します"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("バージョンを表示して終了します"));
    parser.addOption(help);
    parser.addOption(version);

    // Any option the parser does not know makes the parse fail here rather than being taken as a
    // file name.
    if (!parser.parse(own)) {
        result.action = Action::Fail;
        const QStringList unknown = parser.unknownOptionNames();
        QString problem;
        if (!unknown.isEmpty()) {
            // Named as the user wrote it.
            QString written = QStringLiteral("-") + unknown.first();
            // Finds the first argument whose name, with its dashes and "=" part removed, equals
            // the first unknown name, so "--foo=1" is reported whole rather than as "-foo".
            for (const QString& argument : own.mid(1))
                if (argument.startsWith(QLatin1Char('-')) &&
                    QString(argument)
                            .remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1)
                            .section(QLatin1Char('='), 0, 0) == unknown.first()) {
                    written = argument;
                    break;
                }
            problem = QStringLiteral("不明なオプションです: %1").arg(written);
        } else {
            problem =
                QStringLiteral("オプションの指定が正しくありません: %1").arg(parser.errorText());
        }
        // Two lines: the problem, then where to find usage help, both naming the program as
        // called.
        result.text = QStringLiteral("%1: %2\n使い方は %1 --help で表示されます。\n")
                          .arg(programName, problem);
        return result;
    }
    // Help is checked first, so giving both options prints only the help.
    if (parser.isSet(help)) {
        result.action = Action::ShowHelp;
        result.text = helpText(programName);
    } else if (parser.isSet(version)) {
        result.action = Action::ShowVersion;
        result.text = versionText();
    }
    // Set for every successful parse, help and version included; every name after "--" is here as
    // well.
    result.documents = parser.positionalArguments();
    return result;
}
