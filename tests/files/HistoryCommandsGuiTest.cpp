// The recent-files submenu through the real main window: what each rebuild stores
// and shows, deleting the list, and reopening from it.
#include "support/MainWindowFixture.h"

#include "files/HistoryList.h"
#include "gui/QtText.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

using Paths = std::array<QString, 10>;

std::filesystem::path iniPath(const MainWindowFixture& f) {
    return f.dir() / "Folimar.ini";
}

// Stores the slots as a hand-edited file would hold them.
void storeHistory(const MainWindowFixture& f, const Paths& paths) {
    IniFile ini(iniPath(f));
    for (std::size_t i = 0; i < paths.size(); ++i)
        ini.writeString("History", "File" + std::to_string(i), toCp932(paths[i]));
}

Paths storedHistory(const MainWindowFixture& f) {
    const HistoryList::Slots stored = HistoryList(iniPath(f)).read();
    Paths out;
    for (std::size_t i = 0; i < stored.size(); ++i)
        out[i] = fromCp932(stored[i]);
    return out;
}

// The captions of the shown history items, top to bottom.
QStringList shownItems(TMainFm& w) {
    QStringList out;
    for (QAction* a : w.M_ROpen->actions()) {
        if (a == w.M_Bar1)
            break;
        if (a->isVisible())
            out << a->text();
    }
    return out;
}

bool deleteOffered(TMainFm& w) {
    return w.M_ROpen->menuAction()->isEnabled() && w.M_Bar1->isVisible() &&
           w.HisMenDelete->isVisible();
}

bool deleteHidden(TMainFm& w) {
    return !w.M_ROpen->menuAction()->isEnabled() && !w.M_Bar1->isVisible() &&
           !w.HisMenDelete->isVisible();
}

// Opens the file menu as the user does, then closes it again.
void dropDownFileMenu(TMainFm& w) {
    w.M_File->popup(w.mapToGlobal(QPoint(0, 0)));
    w.M_File->hide();
}

// Writes fail as on a full disk while the guard lives.
class DiskFull {
public:
    DiskFull() { FileIo::setWriteFaultForTesting(FileIo::WriteFault{0, ENOSPC}); }
    ~DiskFull() { FileIo::setWriteFaultForTesting(std::nullopt); }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;
};

QString pathNo(int i) {
    return QStringLiteral("/m/p%1.txt").arg(i);
}

Paths fullList() {
    Paths p;
    for (int i = 0; i < 10; ++i)
        p[static_cast<std::size_t>(i)] = pathNo(i);
    return p;
}

} // namespace

TEST(HistoryMenu, FirstOpeningWithoutAnySettingsFileWritesTenEmptySlots) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    ASSERT_FALSE(QFileInfo::exists(fromPath(iniPath(f))));
    dropDownFileMenu(w);
    EXPECT_EQ(f.readFile("Folimar.ini"),
              "[History]\r\nFile0=\r\nFile1=\r\nFile2=\r\nFile3=\r\nFile4=\r\n"
              "File5=\r\nFile6=\r\nFile7=\r\nFile8=\r\nFile9=\r\n");
    for (QAction* item : w.HistMenus) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_TRUE(item->text().isEmpty());
    }
    EXPECT_TRUE(deleteHidden(w));
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(HistoryMenu, OpeningAThenBListsBAboveA) {
    MainWindowFixture f;
    const QString a = f.writeFile("a.txt", "A\r\n\r\n");
    const QString b = f.writeFile("b.txt", "B\r\n\r\n");
    TMainFm& w = f.start();
    f.ui.openChoices = {a, b};
    w.M_Open->trigger();
    w.M_Open->trigger();
    EXPECT_EQ(storedHistory(f), (Paths{b, a}));
    EXPECT_EQ(shownItems(w), QStringList({b, a}));
    EXPECT_EQ(w.HistMenus[0]->text(), b);
    EXPECT_EQ(w.HistMenus[1]->text(), a);
    EXPECT_TRUE(deleteOffered(w));
}

TEST(HistoryMenu, APathCodePage932CannotHoldIsNotRecorded) {
    MainWindowFixture f;
    const QString a = f.writeFile("a.txt", "A\r\n\r\n");
    const QString odd = f.writeFile(QString::fromUtf8("\U0001F600.txt"), "B\r\n\r\n");
    TMainFm& w = f.start();
    f.ui.openChoices = {a, odd};
    w.M_Open->trigger();
    w.M_Open->trigger();
    // The document opened; only the path the history can give back was kept.
    EXPECT_EQ(w.FileName, odd);
    EXPECT_EQ(titles(w), QStringList({"B"}));
    EXPECT_EQ(storedHistory(f), (Paths{a}));
}

TEST(HistoryMenu, EachRebuildPutsTheCurrentPathFirst) {
    struct Case {
        const char* what;
        Paths stored;
        QString current;
        Paths expected;
    };
    Paths caseInSlot3 = fullList();
    caseInSlot3[3] = "/m/Doc.TXT";
    Paths duplicate{"/m/x.txt", "/m/d.txt", "/m/y.txt", "/m/d.txt"};
    const Paths full = fullList();
    const Case cases[] = {
        {"slot 3 in other letter case",
         caseInSlot3,
         "/m/doc.txt",
         {"/m/doc.txt", pathNo(0), pathNo(1), pathNo(2), pathNo(4), pathNo(5), pathNo(6), pathNo(7),
          pathNo(8), pathNo(9)}},
        {"full-width letters in other case",
         {pathNo(0), "/m/ＭＥＭＯ.txt"},
         "/m/ｍｅｍｏ.txt",
         {"/m/ｍｅｍｏ.txt", pathNo(0)}},
        {"hiragana and katakana differ",
         {pathNo(0), "/m/あ.txt"},
         "/m/ア.txt",
         {"/m/ア.txt", pathNo(0), "/m/あ.txt"}},
        {"the eleventh path drops slot 9",
         full,
         "/m/new.txt",
         {"/m/new.txt", pathNo(0), pathNo(1), pathNo(2), pathNo(3), pathNo(4), pathNo(5), pathNo(6),
          pathNo(7), pathNo(8)}},
        {"free slots keep their places",
         {"/m/a.txt", "", "/m/b.txt"},
         "/m/c.txt",
         {"/m/c.txt", "/m/a.txt", "", "/m/b.txt"}},
        {"only the first of two copies goes",
         duplicate,
         "/m/d.txt",
         {"/m/d.txt", "/m/x.txt", "/m/y.txt", "/m/d.txt"}},
        {"already first", full, pathNo(0), full},
        {"no document", {"/m/a.txt", "", "/m/b.txt"}, "", {"/m/a.txt", "", "/m/b.txt"}},
    };
    MainWindowFixture f;
    TMainFm& w = f.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeHistory(f, c.stored);
        w.FileName = c.current;
        dropDownFileMenu(w);
        EXPECT_EQ(storedHistory(f), c.expected);
        QStringList shown;
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(w.HistMenus[i]->isVisible(), !c.expected[i].isEmpty()) << i;
            EXPECT_EQ(w.HistMenus[i]->text(), c.expected[i]) << i;
            if (!c.expected[i].isEmpty())
                shown << c.expected[i];
        }
        EXPECT_EQ(shownItems(w), shown);
        EXPECT_TRUE(deleteOffered(w));
    }
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(HistoryMenu, AHiddenItemLeavesNoGap) {
    MainWindowFixture f;
    storeHistory(f, {"/m/a.txt", "", "/m/b.txt"});
    TMainFm& w = f.start();
    w.FileName = "/m/c.txt";
    dropDownFileMenu(w);
    w.M_ROpen->popup(w.mapToGlobal(QPoint(0, 0)));
    const QRect c = w.M_ROpen->actionGeometry(w.HistMenus[0]);
    const QRect a = w.M_ROpen->actionGeometry(w.HistMenus[1]);
    const QRect b = w.M_ROpen->actionGeometry(w.HistMenus[3]);
    w.M_ROpen->hide();
    EXPECT_TRUE(w.M_ROpen->actionGeometry(w.HistMenus[2]).isEmpty());
    ASSERT_FALSE(b.isEmpty());
    // B follows A exactly as A follows C.
    EXPECT_EQ(b.top() - a.top(), a.top() - c.top());
}

TEST(HistoryMenu, DeletingEmptiesTheListAndTheNextOpeningShowsOnlyTheCurrentFile) {
    MainWindowFixture f;
    const QString d = f.writeFile("d.txt", "D\r\n\r\n");
    storeHistory(f, {pathNo(0), pathNo(1), pathNo(2)});
    TMainFm& w = f.start();
    f.ui.openChoices = {d};
    w.M_Open->trigger();
    ASSERT_EQ(shownItems(w), QStringList({d, pathNo(0), pathNo(1), pathNo(2)}));
    w.HisMenDelete->trigger();
    EXPECT_EQ(f.readFile("Folimar.ini"),
              "[History]\r\nFile0=\r\nFile1=\r\nFile2=\r\nFile3=\r\nFile4=\r\n"
              "File5=\r\nFile6=\r\nFile7=\r\nFile8=\r\nFile9=\r\n");
    // The submenu follows at the next rebuild only.
    EXPECT_EQ(shownItems(w).size(), 4);
    dropDownFileMenu(w);
    EXPECT_EQ(shownItems(w), QStringList({d}));
    EXPECT_EQ(storedHistory(f), (Paths{d}));
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(HistoryMenu, ARefusedWriteEndsTheRebuildWithTheSubmenuDisabled) {
    MainWindowFixture f;
    storeHistory(f, {"/m/a.txt", "/m/b.txt"});
    TMainFm& w = f.start();
    dropDownFileMenu(w);
    ASSERT_TRUE(deleteOffered(w));
    const std::string before = f.readFile("Folimar.ini");
    w.FileName = "/m/c.txt";
    {
        DiskFull full;
        dropDownFileMenu(w);
    }
    EXPECT_EQ(f.ui.errors,
              QStringList({fromPath(iniPath(f)) + QStringLiteral(" に書き込めません")}));
    EXPECT_TRUE(deleteHidden(w));
    EXPECT_EQ(shownItems(w), QStringList({"/m/a.txt", "/m/b.txt"}));
    EXPECT_EQ(f.readFile("Folimar.ini"), before);
}

TEST(HistoryReopen, LeavesAddModeAndShowsThePathFirst) {
    MainWindowFixture f;
    const QString a = f.writeFile("a.txt", "A\r\n\r\n");
    const QString b = f.writeFile("b.txt", "X\r\n\r\nY\r\ny\r\n\r\nZ\r\n\r\n");
    storeHistory(f, {b});
    TMainFm& w = f.start({a});
    dropDownFileMenu(w);
    ASSERT_EQ(shownItems(w), QStringList({a, b}));
    const std::string stored = f.readFile("Folimar.ini");

    w.M_ListNew->trigger();
    w.REdit2->setFocus();
    MainWindowFixture::commitText(w.REdit2, "typed");
    f.ui.answers = {UiServices::Answer::No};
    w.HistMenus[1]->trigger();
    EXPECT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(w.FileName, b);
    EXPECT_EQ(titles(w), QStringList({"X", "Y", "Z"}));
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    EXPECT_TRUE(w.REdit->isVisible());
    EXPECT_TRUE(w.REdit2->toPlainText().isEmpty()); // the typed text is dropped, as asked
    EXPECT_EQ(w.windowTitle(), "Folimar - " + b);
    EXPECT_EQ(w.statusText(1), "0 / 3");
    EXPECT_EQ(w.statusText(2), "");
    EXPECT_FALSE(w.IsModified());
    // The reopened path moves up at the next rebuild, not before.
    EXPECT_EQ(f.readFile("Folimar.ini"), stored);
    dropDownFileMenu(w);
    EXPECT_EQ(storedHistory(f), (Paths{b, a}));
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(HistoryReopen, APathWithAnAmpersandShowsAsItselfAndReopensUnchanged) {
    MainWindowFixture f;
    const QString amp = f.writeFile("R&D メモ.txt", "Q\r\n\r\n");
    const QString other = f.writeFile("other.txt", "X\r\n\r\n");
    TMainFm& w = f.start();
    f.ui.openChoices = {amp, other};
    w.M_Open->trigger();
    w.M_Open->trigger();
    EXPECT_EQ(HistoryList(iniPath(f)).read()[1], toCp932(amp));
    // "&&" is how a menu caption shows one "&"; no letter becomes a mnemonic.
    QString caption = amp;
    caption.replace("&", "&&");
    EXPECT_EQ(w.HistMenus[1]->text(), caption);
    EXPECT_EQ(w.HistMenus[1]->iconText(), amp);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(w.M_ROpen);
    ASSERT_NE(menu, nullptr);
    QStringList spoken;
    for (int i = 0; i < menu->childCount(); ++i)
        spoken << menu->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(spoken.contains(amp)) << spoken.join(" | ").toStdString();

    w.HistMenus[1]->trigger();
    EXPECT_EQ(w.FileName, amp);
    EXPECT_EQ(titles(w), QStringList({"Q"}));
    EXPECT_EQ(w.windowTitle(), "Folimar - " + amp);
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(HistoryReopen, AMissingFileShowsTheErrorAndKeepsTheDocumentAndItsName) {
    MainWindowFixture f;
    const QString a = f.writeFile("a.txt", "A\r\n\r\nB\r\n\r\n");
    const QString missing = f.path("gone.txt");
    storeHistory(f, {missing});
    TMainFm& w = f.start({a});
    dropDownFileMenu(w);
    ASSERT_EQ(w.HistMenus[1]->text(), missing);
    // Text typed in the add editor is not thrown away by a reopen that fails.
    w.M_ListNewClick();
    MainWindowFixture::commitText(w.REdit2, "draft");
    f.ui.answers = {UiServices::Answer::No};
    w.HistMenus[1]->trigger();
    EXPECT_EQ(f.ui.errors, QStringList({"ﾌｧｲﾙが見つかりません"}));
    EXPECT_EQ(w.FileName, a);
    EXPECT_EQ(titles(w), QStringList({"A", "B"}));
    EXPECT_EQ(w.windowTitle(), "Folimar - a.txt");
    EXPECT_EQ(w.statusText(1), "0 / 2");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_EQ(w.REdit2->toPlainText(), "draft");
}

// FileName is always a full path, and the history gives back exactly the path it
// recorded: a relative command-line path, a name ending in a blank, a name in quotes.
TEST(HistoryReopen, EveryRecordedPathReopensTheSameFile) {
    MainWindowFixture f;
    const QString relative = f.writeFile("rel.txt", "R\r\n\r\n");
    const QString blank = f.writeFile("memo.txt ", "B\r\n\r\n");
    const QString quoted = f.writeFile("\"quoted\"", "Q\r\n\r\n");
    const QString before = QDir::currentPath();
    QDir::setCurrent(fromPath(f.dir()));
    TMainFm& w = f.start({"rel.txt"});
    QDir::setCurrent(before);
    EXPECT_EQ(w.FileName, relative);
    EXPECT_EQ(titles(w), QStringList({"R"}));
    dropDownFileMenu(w);

    f.ui.openChoices = {blank, quoted};
    w.M_Open->trigger();
    w.M_Open->trigger();
    EXPECT_EQ(storedHistory(f), (Paths{quoted, blank, relative}));
    EXPECT_NE(f.readFile("Folimar.ini").find("File1=\"" + toCp932(blank) + "\"\r\n"),
              std::string::npos);

    const std::pair<QString, const char*> reopened[] = {
        {relative, "R"}, {blank, "B"}, {quoted, "Q"}, {relative, "R"}};
    for (const auto& [path, title] : reopened) {
        SCOPED_TRACE(path.toStdString());
        dropDownFileMenu(w);
        QAction* item = nullptr;
        for (QAction* a : w.HistMenus)
            if (a->isVisible() && a->data().toString() == path)
                item = a;
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(w.FileName, path);
        EXPECT_EQ(titles(w), QStringList({title}));
    }
    EXPECT_TRUE(f.ui.errors.isEmpty());
}
