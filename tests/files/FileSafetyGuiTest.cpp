// Bad files and failing disks through the real main window: what cannot be a document
// is refused at once with a clear text, and a save that fails keeps the old file and
// the changes.
#include "support/MainWindowFixture.h"

#include "app/Application.h"
#include "files/HistoryList.h"
#include "gui/QtText.h"
#include "platform/FileIo.h"
#include "support/core/TestFiles.h"
#include "support/core/WriteFaults.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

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
        {"a file too large", large,
         QStringLiteral("ﾌｧｲﾙが大きすぎます (開けるのは 1 GB までです)")},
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

        HistoryList(f.options.historyFile).record(toCp932(c.path));
        w.UpdateHistory(); // the open document goes first
        ASSERT_EQ(w.HistMenu1->data().toString(), c.path);
        w.HistMenu1->trigger();
        EXPECT_EQ(f.ui.errors, QStringList({c.message, c.message})) << "history";
        EXPECT_EQ(w.document().writtenText(), kTwo);
    }
}

// A start-up file that is there but could not be read must not be replaced by the
// empty window's first save: it loses its name, so Save asks for one. A file that is
// not there yet keeps its name, so Save creates it.
TEST(FileStartUp, OnlyAMissingFileKeepsItsNameForSave) {
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "Entry " + std::to_string(i) + "\r\nline\r\n\r\n";
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const QString&)> make;
        QString message;
    };
    const Case cases[] = {
        {"too large", "notes.txt", [&](const QString& p) { writeBytes(toPath(p), hundred); },
         QStringLiteral("ﾌｧｲﾙが大きすぎます (開けるのは 100 ﾊﾞｲﾄ までです)")},
        {"a pipe", "pipe", [](const QString& p) { ::mkfifo(toPath(p).c_str(), 0600); },
         kNotRegular},
        {"a folder", "folder",
         [](const QString& p) { std::filesystem::create_directory(toPath(p)); },
         QStringLiteral("ﾌｧｲﾙではなくﾌｫﾙﾀﾞです")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowFixture f;
        const QString path = f.path(c.name);
        c.make(path);
        const std::filesystem::file_status before = std::filesystem::status(toPath(path));
        FileIo::setReadLimitForTesting(100);
        TMainFm& w = f.start({path});
        FileIo::setReadLimitForTesting(std::nullopt);
        EXPECT_EQ(f.ui.errors, QStringList({c.message}));
        EXPECT_TRUE(w.FileName.isEmpty());
        EXPECT_EQ(w.windowTitle(), "Folimar");
        typeInto(w.REdit2, "N");
        w.M_ListAdd->trigger();
        f.ui.saveChoices = {std::nullopt};
        w.M_Save->trigger();
        EXPECT_EQ(f.ui.saveRequests.size(), 1u);
        EXPECT_EQ(std::filesystem::status(toPath(path)).type(), before.type());
        if (before.type() == std::filesystem::file_type::regular) {
            EXPECT_EQ(f.readPath(path), hundred);
        }
        EXPECT_TRUE(w.IsModified());
        EXPECT_EQ(f.ui.unexpected, 0);
    }

    MainWindowFixture f;
    const QString missing = f.path("new.txt");
    TMainFm& w = f.start({missing});
    EXPECT_EQ(f.ui.errors, QStringList({"ﾌｧｲﾙが見つかりません"}));
    EXPECT_EQ(w.FileName, missing);
    EXPECT_EQ(w.windowTitle(), "Folimar - new.txt");
    typeInto(w.REdit2, "N");
    w.M_ListAdd->trigger();
    w.M_Save->trigger();
    EXPECT_EQ(f.readPath(missing), "N\r\n\r\n");
    EXPECT_TRUE(f.ui.saveRequests.empty());
    EXPECT_TRUE(f.ui.boxes.empty());
}

// A name is bytes: Shift-JIS names from a Windows archive open and save on every way
// in, and the very file is written, under no other name.
TEST(FileNames, ANameThatIsNotUtf8OpensAndSavesOnEveryWayIn) {
    MainWindowFixture f;
    const std::filesystem::path memo = f.dir() / "\x83\x81\x83\x82.txt"; // メモ.txt
    const std::filesystem::path plan = f.dir() / "\x97\x5c\x92\xe8.txt"; // 予定.txt
    writeBytes(memo, kTwo);
    auto namesInFolder = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(f.dir()))
            names.push_back(entry.path().filename().native());
        std::sort(names.begin(), names.end());
        return names;
    };

    // The command line, as the program takes it from argv.
    const std::string memoBytes = memo.native();
    const char* argv[] = {"Folimar", memoBytes.c_str()};
    TMainFm& w = f.start(Application::documentArguments(2, argv));
    ASSERT_TRUE(f.ui.errors.isEmpty());
    EXPECT_EQ(titles(w), QStringList({"A", "B"}));
    EXPECT_EQ(toPath(w.FileName), memo);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Folimar - \uFFFD\uFFFD\uFFFD\uFFFD.txt"));
    appendLine(w, 0, "Z");
    w.M_Save->trigger();
    EXPECT_EQ(readBytes(memo), kEdited);

    // The history cannot hold the name in code page 932: it is left out, and what the
    // history holds stays as it was.
    HistoryList(f.options.historyFile).record(toCp932(f.path("other.txt")));
    w.M_FileClick();
    EXPECT_EQ(HistoryList(f.options.historyFile).read()[0], toCp932(f.path("other.txt")));
    EXPECT_FALSE(w.HistMenu1->isVisible());

    // The dialogs: open it again, save it as another such name.
    writeBytes(memo, kTwo);
    f.ui.openChoices = {fromPath(memo)};
    w.M_Open->trigger();
    EXPECT_EQ(w.document().writtenText(), kTwo);
    f.ui.saveChoices = {fromPath(plan)};
    w.M_SaveAs->trigger();
    EXPECT_EQ(readBytes(plan), kTwo);
    EXPECT_EQ(toPath(w.FileName), plan);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Folimar - ") + shownName(fromPath(plan)));
    EXPECT_EQ(namesInFolder(), std::vector<std::string>({"Folimar.ini", "\x83\x81\x83\x82.txt",
                                                         "\x97\x5c\x92\xe8.txt"}));
    EXPECT_TRUE(f.ui.errors.isEmpty());
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(FileRefusal, RunningOutOfMemoryIsSaidInJapanese) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    w.runGuarded([] { throw std::bad_alloc(); });
    EXPECT_EQ(f.ui.errors, QStringList({QStringLiteral("ﾒﾓﾘが不足しています")}));
}

// The write-fault table for a memo save, renamed over and written in place (the file
// has a second name): every row keeps the old file byte for byte under each name (or,
// where putting it back failed too, in the backup the error names), leaves no
// temporary file, keeps the document modified and shows the failure with the file's
// name; the next save goes through without asking whether the file changed elsewhere.
TEST(FileSaveFaults, EveryFailureKeepsTheOldFileAndTheChanges) {
    for (const bool inPlace : {false, true}) {
        for (const WriteFaultRow& row : writeFaultRows()) {
            if (!row.happens(inPlace))
                continue;
            SCOPED_TRACE(std::string(row.name) + (inPlace ? ", in place" : ""));
            MainWindowFixture f;
            const QString doc = f.writeFile("doc.txt", kTwo);
            QStringList names = {"doc.txt"};
            if (inPlace) {
                std::filesystem::create_hard_link(toPath(doc), f.dir() / "link.txt");
                names << "link.txt";
            }
            TMainFm& w = f.start({doc});
            appendLine(w, 0, "Z");
            {
                ScopedWriteFault fault(row.fault);
                w.M_Save->trigger();
            }
            QStringList left = filesIn(f);
            if (inPlace && row.inPlace == WriteFaultRow::InPlace::BackupKept) {
                const auto backup = std::find_if(left.begin(), left.end(), [](const QString& name) {
                    return FileIo::isInPlaceBackupName(name.toStdString());
                });
                ASSERT_NE(backup, left.end());
                const QString kept = f.path(*backup);
                EXPECT_EQ(f.ui.errors,
                          QStringList({saveFailure(doc, QString::fromStdString(row.messageFor(
                                                            true, toPath(kept).string())))}));
                EXPECT_EQ(f.readPath(kept), kTwo);
                std::filesystem::remove(toPath(kept));
                left.erase(backup);
            } else {
                EXPECT_EQ(f.ui.errors, QStringList({saveFailure(
                                           doc, QString::fromStdString(row.messageFor(inPlace)))}));
                EXPECT_EQ(f.readPath(doc), kTwo);
                if (inPlace) {
                    EXPECT_EQ(f.readFile("link.txt"), kTwo);
                }
            }
            EXPECT_EQ(left, names);
            EXPECT_TRUE(w.IsModified());

            w.M_Save->trigger();
            EXPECT_EQ(f.readPath(doc), kEdited);
            if (inPlace) {
                EXPECT_EQ(f.readFile("link.txt"), kEdited);
            }
            EXPECT_FALSE(w.IsModified());
            EXPECT_EQ(f.ui.boxes.size(), 0u);
        }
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
