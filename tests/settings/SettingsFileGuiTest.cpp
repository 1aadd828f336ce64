// The settings file when writing it fails or it cannot be read, through the real main
// window.
#include "support/MainWindowFixture.h"

#include "platform/QtText.h"
#include "support/core/WriteFaults.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <gtest/gtest.h>

#include <filesystem>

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

// A settings file that cannot be read is left alone and said once, not at every
// opening of the file menu and again at close.
TEST(SettingsFaults, AnUnreadableFileIsReportedOncePerRun) {
    MainWindowFixture f;
    QDir(fromPath(f.dir())).mkdir("Folimar.ini");
    TMainFm& w = f.start();
    dropDownFileMenu(w);
    dropDownFileMenu(w);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.ui.errors, QStringList({refusedText(f)}));
    EXPECT_TRUE(std::filesystem::is_directory(f.dir() / "Folimar.ini"));
}
