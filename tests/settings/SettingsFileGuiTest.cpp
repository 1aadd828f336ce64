// The settings file when writing it fails or it cannot be read, through the real main
// window.
#include "support/MainWindowFixture.h"

#include "gui/QtText.h"
#include "support/core/WriteFaults.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

namespace {

void dropDownFileMenu(TMainFm& w) {
    w.M_File->popup(w.mapToGlobal(QPoint(0, 0)));
    w.M_File->hide();
}

QString refusedText(const MainWindowFixture& f) {
    return fromPath(f.dir() / "Folimar.ini") + QStringLiteral(" に書き込めません");
}

} // namespace

// The write-fault table for the geometry written at close: every row keeps the old
// file byte for byte, leaves no temporary file and shows the refused write.
TEST(SettingsFaults, EveryFailureAtCloseKeepsTheFileAsItWas) {
    const std::string before = "[Form]\r\nStartStyle=Option1\r\nTop=1\r\n";
    for (const WriteFaultRow& row : writeFaultRows()) {
        if (!row.renamed)
            continue;
        SCOPED_TRACE(row.name);
        MainWindowFixture f;
        f.writeFile("Folimar.ini", before);
        TMainFm& w = f.start();
        {
            ScopedWriteFault fault(row.fault);
            w.close();
        }
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(f.ui.errors, QStringList({refusedText(f)}));
        EXPECT_EQ(f.readFile("Folimar.ini"), before);
        EXPECT_EQ(QDir(fromPath(f.dir())).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"Folimar.ini"}));
    }
}

// Writes the user did not ask for (the history kept at every opening of the file menu,
// the geometry at close) report a failure at most once a run, whatever it is; the file
// is left as it was.
TEST(SettingsFaults, AFailedWriteNobodyAskedForIsReportedOncePerRun) {
    enum class Failure { UnreadableFile, DiskFull, Refused };
    for (const Failure failure : {Failure::UnreadableFile, Failure::DiskFull, Failure::Refused}) {
        SCOPED_TRACE(static_cast<int>(failure));
        MainWindowFixture f;
        if (failure == Failure::UnreadableFile)
            QDir(fromPath(f.dir())).mkdir("Folimar.ini");
        else
            f.writeFile("Folimar.ini", "[Form]\r\nTop=1\r\n");
        TMainFm& w = f.start();
        const std::string before =
            failure == Failure::UnreadableFile ? std::string() : f.readFile("Folimar.ini");
        {
            std::optional<ScopedWriteFault> fault;
            if (failure == Failure::DiskFull)
                fault.emplace(FileIo::WriteFault{0, ENOSPC, FileIo::Step::Write});
            else if (failure == Failure::Refused)
                fault.emplace(FileIo::WriteFault{0, EACCES, FileIo::Step::Permission});
            // Each open records another file in the history.
            for (const char* name : {"a.txt", "b.txt"}) {
                f.ui.openChoices = {f.writeFile(name, "A\r\n\r\n")};
                w.M_Open->trigger();
                EXPECT_EQ(w.FileName, f.path(name));
            }
            dropDownFileMenu(w);
            dropDownFileMenu(w);
            w.close();
        }
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(f.ui.errors, QStringList({refusedText(f)}));
        if (failure == Failure::UnreadableFile)
            EXPECT_TRUE(std::filesystem::is_directory(f.dir() / "Folimar.ini"));
        else
            EXPECT_EQ(f.readFile("Folimar.ini"), before);
    }
}
