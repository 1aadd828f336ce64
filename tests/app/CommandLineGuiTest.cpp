// The command line as the program reads it before anything else: which arguments are
// its options, which are the toolkit's (handed on to QApplication) and which are files.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

QStringList words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(CommandLine, TellsOptionsTheToolkitsOptionsAndFilesApart) {
    struct Case {
        const char* arguments;
        Action action;
        QStringList documents;
        QList<int> toolkit;
    };
    const Case cases[] = {
        {"", Action::Run, {}, {}},
        // A plain name opens as it always has; further names are ignored by the window.
        {"memo.txt", Action::Run, {"memo.txt"}, {}},
        {"a.txt b.txt", Action::Run, {"a.txt", "b.txt"}, {}},
        {"メモ.txt", Action::Run, {"メモ.txt"}, {}},
        {"-", Action::Run, {"-"}, {}},
        // After "--" nothing is an option, the toolkit's included.
        {"-- --help", Action::Run, {"--help"}, {}},
        {"-- -platform x", Action::Run, {"-platform", "x"}, {}},
        {"a.txt -- -v", Action::Run, {"a.txt", "-v"}, {}},
        // The toolkit's own, with their values, in either form, anywhere before "--".
        {"-platform offscreen memo.txt", Action::Run, {"memo.txt"}, {0, 1}},
        {"memo.txt --style fusion -reverse", Action::Run, {"memo.txt"}, {1, 2, 3}},
        {"-style=fusion memo.txt", Action::Run, {"memo.txt"}, {0}},
        {"-h", Action::ShowHelp, {}, {}},
        {"memo.txt --help", Action::ShowHelp, {"memo.txt"}, {}},
        {"--version", Action::ShowVersion, {}, {}},
        {"-v memo.txt", Action::ShowVersion, {"memo.txt"}, {}},
        // An option it does not know is an error, never a file.
        {"--bogus", Action::Fail, {}, {}},
        {"-x memo.txt", Action::Fail, {}, {}},
        {"-hv", Action::Fail, {}, {}},
        {"--help=yes", Action::Fail, {}, {}},
        {"-reverse=1", Action::Fail, {}, {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(words(c.arguments), QStringLiteral("folimar"));
        EXPECT_EQ(line.action, c.action) << c.arguments;
        if (c.action == Action::Fail)
            continue;
        EXPECT_EQ(line.documents, c.documents) << c.arguments;
        EXPECT_EQ(line.toolkitArguments, c.toolkit) << c.arguments;
    }
}

TEST(CommandLine, SpeaksJapaneseAndNamesTheWrongOptionAsWritten) {
    EXPECT_TRUE(CommandLine::parse({"--help"}, "folimar")
                    .text.startsWith(QStringLiteral("使い方: folimar [オプション] [ファイル]\n")));
    EXPECT_EQ(CommandLine::parse({"--version"}, "folimar").text,
              QStringLiteral("Folimar 1.3\nCopyright (c) The Folimar authors\nライセンス: MIT\n"));
    for (const char* wrong : {"--bogus", "-bogus", "--bogus=1", "-x"})
        EXPECT_EQ(CommandLine::parse({"a.txt", wrong}, "folimar").text,
                  QStringLiteral("folimar: 不明なオプションです: %1\n"
                                 "使い方は folimar --help で表示されます。\n")
                      .arg(QString::fromUtf8(wrong)))
            << wrong;
}
