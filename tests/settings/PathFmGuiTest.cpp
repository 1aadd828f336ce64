// The folder picker, opened from the settings dialog's "..." button.
#include "support/ProgramWindows.h"

#include "settings/TPathFm.h"
#include "settings/TSetFm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Collects the item texts in list order, so a whole listing can be compared with one expectation.
QStringList itemTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Opens an item of the directory list with Enter, as the user does.
void openByKey(TPathFm& picker, const QString& name) {
    // When a name is listed more than once, the last match is the one opened; ASSERT_FALSE here
    // returns from this helper only, not from the test.
    const auto found = picker.DirectoryListBox1->findItems(name, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    picker.DirectoryListBox1->setCurrentItem(found.last());
    QTest::keyClick(picker.DirectoryListBox1, Qt::Key_Return);
}

} // namespace

TEST(FolderPicker, ListsTheWayDownThenTheSubfoldersAndOpeningAnItemMakesItCurrent) {
    MainWindowFixture f;
    ProgramWindows p(f);
    const QString top = QDir(f.path("notes")).absolutePath();
    // The hidden folder and the grandchild "inner" are made so that the listing below can show
    // they are left out.
    for (const char* sub : {"notes/2024", "notes/Archive", "notes/2024/inner", "notes/.hidden"})
        ASSERT_TRUE(QDir().mkpath(f.path(sub)));
    TPathFm& picker = *p.pathFm;
    picker.enterFolder(top);

    // Builds the expected way down from the root to top: the root appears as its native absolute
    // path, every other folder by its name alone, and prepending puts the root first.
    QStringList down;
    for (QDir d(top);; d.cdUp()) {
        down.prepend(d.isRoot() ? QDir::toNativeSeparators(d.absolutePath()) : d.dirName());
        if (d.isRoot())
            break;
    }
    // Only the visible direct children of top follow the way down; ".hidden" and "inner" do not
    // appear.
    EXPECT_EQ(itemTexts(picker.DirectoryListBox1), down + QStringList({"2024", "Archive"}));
    // The item made current is top itself, the last step of the way down.
    EXPECT_EQ(picker.DirectoryListBox1->currentItem()->text(), "notes");

    openByKey(picker, "2024");
    EXPECT_EQ(picker.directory(), top + "/2024");
    // The ancestors keep their places, so mid skips them; the tail is now "2024" followed by its
    // one child.
    EXPECT_EQ(itemTexts(picker.DirectoryListBox1).mid(down.size()), QStringList({"2024", "inner"}));
    // Back up by opening a folder above.
    openByKey(picker, "notes");
    EXPECT_EQ(picker.directory(), top);

    // A folder that went away gives way to the nearest one still there.
    picker.enterFolder(top + "/gone/deeper");
    EXPECT_EQ(picker.directory(), top);
}

TEST(FolderPicker, StartsInTheWorkingFolderKeepsItsFolderAndOkFillsTheDefaultFolder) {
    MainWindowFixture f;
    ProgramWindows p(f);
    EXPECT_EQ(p.pathFm->directory(), QDir::cleanPath(QDir::currentPath()));
    const QString top = QDir(f.path("a")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(top + "/b"));

    auto throughSettings = [&](std::function<void(TPathFm&)> act) {
        f.ui.dialogScripts.push_back(whileShown([](QDialog& d) {
            click(static_cast<TSetFm&>(d).PathBtn);
            click(static_cast<TSetFm&>(d).EndBtn);
        }));
        f.ui.dialogScripts.push_back(
            whileShown([act](QDialog& d) { act(static_cast<TPathFm&>(d)); }));
        p.main.M_SetClick();
    };
    // Cancel leaves the field alone but the picker keeps the folder it was in.
    throughSettings([&](TPathFm& picker) {
        picker.enterFolder(top);
        click(picker.CancelBtn);
    });
    // Cancel leaves the path field empty, yet the next opening at 705 starts in top.
    EXPECT_TRUE(p.setFm->PathEdit->text().isEmpty());
    throughSettings([&](TPathFm& picker) {
        EXPECT_EQ(picker.directory(), top);
        openByKey(picker, "b");
        click(picker.OKBtn);
    });
    // OK writes the chosen folder with native separators.
    EXPECT_EQ(p.setFm->PathEdit->text(), QDir::toNativeSeparators(top + "/b"));
    EXPECT_EQ(f.ui.dialogsShown, std::vector<QString>({"SetFm", "PathFm", "SetFm", "PathFm"}));
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(FolderPicker, TheFolderLabelDropsLeadingFoldersToFitButOkGivesTheWholePath) {
    MainWindowFixture f;
    ProgramWindows p(f);
    TPathFm& picker = *p.pathFm;
    const QString deep =
        QDir(f.path("a-rather-long-folder-name/another-long-folder/final")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(deep));
    picker.enterFolder(deep);
    const QString shown = picker.Label3->text();
    EXPECT_TRUE(shown.contains("...")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QDir::toNativeSeparators("/final"))) << shown.toStdString();
    // The shortened text fits within the label's width.
    EXPECT_LE(picker.Label3->fontMetrics().horizontalAdvance(shown), picker.Label3->width());
    picker.OKBtnClick();
    EXPECT_EQ(picker.chosenFolder(), QDir::toNativeSeparators(deep));

    const QFontMetrics metrics(picker.Label3->font());
    const int em = metrics.horizontalAdvance("M");
    struct Case {
        QString path;
        int width;
        QString shown;
    };
    const QString s = QDir::separator();
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    const QString path = root + "aaaa" + s + "bbbb" + s + "cccc";
    // Each width equals the advance of the expected text, so that text is the longest form that
    // fits. The second width holds the root, "...", bbbb and cccc, but not the whole path.
    const Case cases[] = {
        {path, metrics.horizontalAdvance(path), path},
        {path, metrics.horizontalAdvance(root + "..." + s + "bbbb" + s + "cccc"),
         root + "..." + s + "bbbb" + s + "cccc"},
        {path, metrics.horizontalAdvance(root + "..." + s + "cccc"), root + "..." + s + "cccc"},
        // Not even the last folder fits: its name loses its front.
        {path, metrics.horizontalAdvance("...cc"), "...cc"},
        {path, em, ""},
    };
    for (const Case& c : cases) {
        const QString got = TPathFm::shortenedPath(c.path, metrics, c.width);
        // With a width of one "M", QString ordering accepts the empty text or any run of dots up
        // to "...".
        if (c.shown.isEmpty())
            EXPECT_LE(got, "...") << c.width;
        else
            EXPECT_EQ(got, c.shown) << c.width;
    }
}

TEST(FolderPicker, TheDriveListHoldsTheCurrentDriveAndReturnsToItsFolder) {
    MainWindowFixture f;
    ProgramWindows p(f);
    TPathFm& picker = *p.pathFm;
    const QString top = QDir(f.path("x")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(top));
    // The drives are listed at each showing.
    picker.show();
    QCoreApplication::processEvents();
    picker.enterFolder(top);
    ASSERT_GT(picker.DriveComboBox1->count(), 0);
    const int current = picker.DriveComboBox1->currentIndex();
    ASSERT_GE(current, 0);
    const QString root = picker.DriveComboBox1->itemData(current).toString();
    EXPECT_TRUE(top.startsWith(root)) << root.toStdString();

    // Another drive, then back: the folder last current on this drive comes back.
    const int other = current == 0 ? 1 : 0;
    if (other < picker.DriveComboBox1->count()) {
        picker.chooseDrive(other);
        EXPECT_TRUE(
            picker.directory().startsWith(picker.DriveComboBox1->itemData(other).toString()));
        EXPECT_EQ(picker.DriveComboBox1->currentIndex(), other);
    }
    picker.chooseDrive(current);
    EXPECT_EQ(picker.directory(), top);
}
