// Bad files and failing disks through the real main window: what cannot be a document
// is refused at once with a clear text, and a save that fails keeps the old file and
// the changes.
#include "support/MainWindowFixture.h"

#include "files/HistoryList.h"
#include "platform/QtText.h"
#include "support/core/WriteFaults.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <new>

namespace {

using Answer = UiServices::Answer;

const std::string kTwo = "A\r\na1\r\n\r\nB\r\n\r\n";
const std::string kEdited = "A\r\na1\r\nZ\r\n\r\nB\r\n\r\n";
const QString kNotRegular = QStringLiteral("通常のﾌｧｲﾙではありません (ﾃﾞﾊﾞｲｽやﾊﾟｲﾌﾟは扱えません)");

void appendLine(TMainFm& w, int index, const QString& text) {
    w.selectEntry(index);
    w.REdit->moveCursor(QTextCursor::End);
    typeInto(w.REdit, text);
    QTest::keyClick(w.REdit, Qt::Key_Return);
}

QStringList filesIn(const MainWindowFixture& f) {
    return QDir(fromPath(f.dir())).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

// Each way a path reaches the window: none of them may hang or read without end.
TEST(FileRefusal, WhatIsNoDocumentIsRefusedAtOnceOnEveryWayIn) {
    MainWindowFixture paths;
    ASSERT_EQ(::mkfifo(toPath(paths.path("pipe")).c_str(), 0600), 0);
    QDir(paths.path({})).mkdir("folder");
    const QString large = paths.writeFile("large.txt", "");
    // 2.5 GB that take no room on disk.
    std::filesystem::resize_file(toPath(large), 2'500'000'000);
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    const Case cases[] = {
        {"a pipe", paths.path("pipe"), kNotRegular},
        {"a device", "/dev/zero", kNotRegular},
        {"a folder", paths.path("folder"), QStringLiteral("ﾌｧｲﾙではなくﾌｫﾙﾀﾞです")},
        {"a file too large", large, QStringLiteral("ﾌｧｲﾙが大きすぎます (開けるのは 1 GB までです)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            MainWindowFixture f;
            f.start({c.path});
            EXPECT_EQ(f.ui.errors, QStringList({c.message})) << "command line";
        }
        MainWindowFixture f;
        const QString doc = f.writeFile("doc.txt", kTwo);
        TMainFm& w = f.start({doc});
        f.ui.openChoices = {c.path};
        w.M_Open->trigger();
        EXPECT_EQ(f.ui.errors, QStringList({c.message})) << "open dialog";

        HistoryList(f.options.historyFile).update(toCp932(c.path));
        w.UpdateHistory(); // the open document goes first
        ASSERT_EQ(w.HistMenu1->data().toString(), c.path);
        w.HistMenu1->trigger();
        EXPECT_EQ(f.ui.errors, QStringList({c.message, c.message})) << "history";
        EXPECT_EQ(w.document().writtenText(), kTwo);
    }
}

TEST(FileRefusal, RunningOutOfMemoryIsSaidInJapanese) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    w.runGuarded([] { throw std::bad_alloc(); });
    EXPECT_EQ(f.ui.errors, QStringList({QStringLiteral("ﾒﾓﾘが不足しています")}));
}

// The write-fault table for a memo save: every row keeps the old file byte for byte,
// leaves no temporary file, keeps the document modified and shows the failure.
TEST(FileSaveFaults, EveryFailureKeepsTheOldFileAndTheChanges) {
    for (const WriteFaultRow& row : writeFaultRows()) {
        SCOPED_TRACE(row.name);
        MainWindowFixture f;
        const QString doc = f.writeFile("doc.txt", kTwo);
        TMainFm& w = f.start({doc});
        appendLine(w, 0, "Z");
        {
            ScopedWriteFault fault(row.fault);
            w.M_Save->trigger();
        }
        EXPECT_EQ(f.ui.errors, QStringList({QString::fromUtf8(row.message)}));
        EXPECT_EQ(f.readPath(doc), kTwo);
        EXPECT_EQ(filesIn(f), QStringList({"doc.txt"}));
        EXPECT_TRUE(w.IsModified());

        w.M_Save->trigger();
        EXPECT_EQ(f.readPath(doc), kEdited);
        EXPECT_FALSE(w.IsModified());
    }
}

TEST(FileSaveFaults, ANameOfTheLongestLengthSavesAsAnyOther) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("doc.txt", kTwo)});
    const QString longest = f.path(QString(251, QLatin1Char('a')) + ".txt");
    f.ui.saveChoices = {longest};
    w.M_SaveAs->trigger();
    EXPECT_TRUE(f.ui.errors.isEmpty());
    EXPECT_EQ(f.readPath(longest), kTwo);
    EXPECT_EQ(filesIn(f).size(), 2);
}
