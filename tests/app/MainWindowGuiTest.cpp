// The main window as the user meets it: start-up, menus, tool bar, status bar, hints.
#include "document/StartupRead.h"
#include "editing/TitleListView.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

// 「メモ」 / 「買い物」 / 「予定」 in code page 932, three canonical entries.
const std::string kThreeEntries = "\x83\x81\x83\x82\r\n1\r\n\r\n"
                                  "\x94\x83\x82\xa2\x95\xa8\r\n\x8b\x8d\x93\xfb\r\n\r\n"
                                  "\x97\x5c\x92\xe8\r\nabc\r\n\r\n";

} // namespace

// Starting with no file: the window opens in add mode with the second editor showing, an empty and
// disabled list, and panel one at "0 / 0". Nothing is loaded and nothing is modified.
TEST(MainWindowStart, WithoutAFileOpensInAddMode) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    EXPECT_EQ(w.windowTitle(), "Folimar");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_TRUE(w.REdit2->isVisible());
    EXPECT_FALSE(w.REdit->isVisible());
    EXPECT_EQ(w.ListBox1->model()->rowCount(), 0);
    EXPECT_FALSE(w.ListBox1->isEnabled());
    EXPECT_EQ(w.statusText(1), "0 / 0");
    EXPECT_EQ(w.statusText(2), "ﾃﾞｰﾀ追加ﾓｰﾄﾞ");
    EXPECT_TRUE(w.FileName.isEmpty());
    EXPECT_FALSE(w.document().hasFileLines());
    EXPECT_FALSE(w.IsModified());
    EXPECT_TRUE(f.ui.errors.isEmpty());
    // The history array is indexed in step with the object names, so code that reaches an item by
    // its number finds the item named with that number.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(w.HistMenus[static_cast<std::size_t>(i)]->objectName(),
                  QStringLiteral("HistMenu%1").arg(i));
}

TEST(MainWindowStart, WithAFileListsItsTitlesInBrowseMode) {
    MainWindowFixture f;
    const QString file = f.writeFile("three.txt", kThreeEntries);
    f.writeFile("other.txt", "X\r\n\r\n");
    // A second argument is ignored.
    TMainFm& w = f.start({file, f.path("other.txt")});
    // Each title is the first line of a blank-line-separated entry, decoded from code page 932.
    // Nothing is selected yet, so panel one reads 0 of 3, and browse mode leaves the mode panel
    // blank.
    EXPECT_EQ(titles(w), QStringList({"メモ", "買い物", "予定"}));
    EXPECT_EQ(w.selectedIndex(), -1);
    EXPECT_EQ(w.statusText(1), "0 / 3");
    EXPECT_EQ(w.statusText(2), "");
    // The title bar carries only the name part of the file, not the full path that writeFile
    // returned.
    EXPECT_EQ(w.windowTitle(), "Folimar - three.txt");
    EXPECT_EQ(w.FileName, file);
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    EXPECT_TRUE(w.REdit->isVisible());
    EXPECT_TRUE(w.ListBox1->isEnabled());
    EXPECT_FALSE(w.IsModified());
}

// A large file takes a moment to read: the window is on screen first, empty, and the
// titles follow.
TEST(MainWindowStart, TheWindowIsOnScreenBeforeTheStartupFileIsRead) {
    MainWindowFixture f;
    f.options.arguments = {f.writeFile("three.txt", kThreeEntries)};
    // The window is constructed directly instead of through f.start(), so it is not shown yet and
    // the start-up read has not run.
    TMainFm w(f.ui, f.options);
    // Right after construction the read is only scheduled: startupPending is set and the document
    // holds no entries.
    EXPECT_TRUE(w.startupPending());
    EXPECT_EQ(w.document().entryCount(), 0u);

    // What the window holds when it first appears on screen.
    struct FirstExposure : QObject {
        // The filter records the entry count at the first Expose event of the window's native
        // handle while that handle is exposed. The !entries test keeps later exposures from
        // overwriting it.
        TMainFm* window;
        std::optional<std::size_t> entries;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Expose && !entries && watched == window->windowHandle() &&
                window->windowHandle()->isExposed())
                entries = window->document().entryCount();
            // Returning false passes every event on to its target, so the filter only watches.
            return false;
        }
    } first;
    first.window = &w;
    // The filter is installed on the application rather than on the widget, so it also sees events
    // sent to the window handle, which watched then picks out.
    qApp->installEventFilter(&first);
    bool finished = false;
    // Using first as the context object drops the connection when first goes out of scope.
    QObject::connect(&w, &TMainFm::startupFinished, &first, [&] { finished = true; });
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    qApp->removeEventFilter(&first);
    // A count of 0 means the window was on screen before any entry arrived. If the read had
    // finished before the first paint, this would hold 3.
    EXPECT_EQ(first.entries, std::optional<std::size_t>(0));
    EXPECT_FALSE(w.startupPending());
    EXPECT_EQ(titles(w), QStringList({"メモ", "買い物", "予定"}));
    EXPECT_EQ(w.statusText(1), "0 / 3");
    EXPECT_EQ(w.windowTitle(), "Folimar - three.txt");
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

// The program reads the start-up file while the window is made; the window shows that
// read only while the file is still the one read, and otherwise reads it as it stands.
TEST(MainWindowStart, TakesTheReadBegunAtStartOnlyWhileTheFileIsUnchanged) {
    // Each case lets a StartupRead finish on the file, then changes the file on disk before the
    // window starts. The window's result must follow the file as it now stands.
    struct Case {
        const char* what;
        std::string after; // the file's bytes once read early; empty: removed
        QStringList titles;
        QStringList errors;
    };
    const Case cases[] = {
        {"unchanged", kThreeEntries, {"メモ", "買い物", "予定"}, {}},
        {"rewritten", "New\r\nn\r\n\r\n", {"New"}, {}},
        {"removed", "", {}, {"ﾌｧｲﾙが見つかりません"}},
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        const QString file = f.writeFile("memo.txt", kThreeEntries);
        f.options.startupRead = std::make_shared<StartupRead>(toPath(file));
        // Waiting here makes the early read complete before the file is touched, so the change
        // always comes after the read.
        f.options.startupRead->waitUntilRead();
        // An empty after means removal, and equal bytes leave the file as it was read. Only the
        // third branch rewrites the file.
        if (c.after.empty())
            std::filesystem::remove(toPath(file));
        else if (c.after != kThreeEntries)
            f.writeFile("memo.txt", c.after);
        // unchanged keeps the three titles. rewritten shows only "New", taken from the current
        // bytes. removed reports the not-found error, yet FileName is kept and nothing counts as
        // modified.
        TMainFm& w = f.start({file});
        EXPECT_EQ(titles(w), c.titles) << c.what;
        EXPECT_EQ(f.ui.errors, c.errors) << c.what;
        EXPECT_EQ(w.FileName, file) << c.what;
        EXPECT_FALSE(w.IsModified()) << c.what;
    }

    // The titles made ready while the file was read early are drawn exactly as the list
    // draws titles it meets for the first time.
    MainWindowFixture early;
    const QString file = early.writeFile("memo.txt", kThreeEntries);
    early.options.startupRead = std::make_shared<StartupRead>(toPath(file));
    TMainFm& prepared = early.start({file});
    MainWindowFixture ordinary;
    TMainFm& plain = ordinary.start({ordinary.writeFile("memo.txt", kThreeEntries)});
    // The two windows are made the same size so the two viewport grabs match in size, which the
    // pixel comparison needs.
    plain.resize(prepared.size());
    // The resize is laid out before anything is grabbed.
    QCoreApplication::processEvents();
    const QImage shown = prepared.ListBox1->viewport()->grab().toImage();
    EXPECT_EQ(shown, plain.ListBox1->viewport()->grab().toImage());
    // Two null images would compare equal, so this keeps an empty grab from passing the comparison
    // above.
    EXPECT_FALSE(shown.isNull());
}

// The error is reported once. FileName and the title still keep the given path, and the window
// stays in add mode with an empty list.
TEST(MainWindowStart, AFileThatCannotBeReadShowsTheErrorAndTheWindowStaysUsable) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.path("missing.txt")});
    ASSERT_EQ(f.ui.errors, QStringList({"ﾌｧｲﾙが見つかりません"}));
    EXPECT_EQ(w.FileName, f.path("missing.txt"));
    EXPECT_EQ(w.windowTitle(), "Folimar - missing.txt");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_EQ(w.statusText(1), "0 / 0");
    // The indexed history slot 9 and the named member are the same action.
    EXPECT_EQ(w.HistMenus[9], w.HistMenu9);

    // A folder given as the file is refused as a folder.
    MainWindowFixture g;
    // The fixture's own temporary directory is passed as if it were the file.
    g.start({QString::fromStdString(g.dir().string())});
    EXPECT_EQ(g.ui.errors, QStringList({"ﾌｧｲﾙではなくﾌｫﾙﾀﾞです"}));
}

TEST(MainWindowTitle, FileNamePartFollowsTheLastSeparator) {
    // fileNamePart keeps what follows the last '/'. A name with no separator comes back whole, and
    // non-ASCII names come back intact.
    EXPECT_EQ(TMainFm::fileNamePart("/home/u/memo/a.txt"), "a.txt");
    EXPECT_EQ(TMainFm::fileNamePart("a.txt"), "a.txt");
    EXPECT_EQ(TMainFm::fileNamePart("/home/u/メモ/表.txt"), "表.txt");
}

// Name-first shows the file name and path-first shows the full path by default. "ShowPath" forces
// the path in both rules and "HidePath" forces the name in both. The match is exact, so "showpath"
// behaves like the empty mode.
TEST(MainWindowTitle, BothRulesFollowTheBarTitleMode) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    w.FileName = "/memo/a.txt";
    struct Case {
        const char* mode;
        const char* nameFirst;
        const char* pathFirst;
    };
    const Case cases[] = {
        {"", "Folimar - a.txt", "Folimar - /memo/a.txt"},
        {"ShowPath", "Folimar - /memo/a.txt", "Folimar - /memo/a.txt"},
        {"HidePath", "Folimar - a.txt", "Folimar - a.txt"},
        {"showpath", "Folimar - a.txt", "Folimar - /memo/a.txt"},
        {"hidepath", "Folimar - a.txt", "Folimar - /memo/a.txt"},
    };
    for (const Case& c : cases) {
        w.BarTitleMode = QString::fromUtf8(c.mode);
        w.SetNameFirstTitle();
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.nameFirst)) << c.mode;
        w.SetPathFirstTitle();
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.pathFirst)) << c.mode;
    }
}

// statusTip is the hint shown in panel zero. An empty shortcut text builds an empty QKeySequence,
// so each row asserts that the menu has no shortcut.
TEST(MainWindowMenus, CaptionsHintsAndOrderAreTheWindowsOwn) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    struct Item {
        QAction* action;
        const char* caption;
        const char* hint;
        const char* shortcut;
    };
    // The menus themselves; the commands' items are checked with the command table.
    const Item items[] = {
        {w.M_File->menuAction(), "ファイル(&F)", "", ""},
        {w.M_ROpen->menuAction(), "開き直す", "過去に開いたファイルを開きます", ""},
        {w.M_Ang->menuAction(), "暗号化", "", ""},
        {w.M_List->menuAction(), "リスト(&L)", "", ""},
        {w.M_Edit->menuAction(), "編集(&E)", "", ""},
        {w.M_Show->menuAction(), "表示(&V)", "", ""},
        {w.M_Find->menuAction(), "検索(&F)", "", ""},
        {w.M_Option->menuAction(), "オプション(&O)", "", ""},
        {w.M_Help->menuAction(), "ヘルプ(&H)", "", ""},
    };
    for (const Item& item : items) {
        // Stops before a null menu action could be dereferenced below.
        ASSERT_NE(item.action, nullptr) << item.caption;
        EXPECT_EQ(item.action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(item.action->statusTip(), QString::fromUtf8(item.hint)) << item.caption;
        EXPECT_EQ(item.action->shortcut(), QKeySequence(QString::fromUtf8(item.shortcut)))
            << item.caption;
    }
    // The menu bar's order, and the check marks the view items start with.
    QStringList bar;
    // Only the seven top-level menus are on the bar. 開き直す and 暗号化 have menus of their own but do
    // not appear here.
    for (QAction* a : w.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"ファイル(&F)", "リスト(&L)", "編集(&E)", "表示(&V)", "検索(&F)",
                                "オプション(&O)", "ヘルプ(&H)"}));
    // The tool bar, the status bar and word wrap start checked, while stay-on-top starts
    // unchecked.
    EXPECT_TRUE(w.M_Tool->isChecked());
    EXPECT_TRUE(w.M_Status->isChecked());
    EXPECT_TRUE(w.M_Wordwrap->isChecked());
    EXPECT_FALSE(w.M_StayOnTop->isChecked());
    // The history items are hidden until the menu is rebuilt.
    for (QAction* a : w.HistMenus)
        EXPECT_FALSE(a->isVisible());
}

TEST(MainWindowToolBar, SixteenButtonsInOrder) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    // The hints are checked with the command table; here the order and the sizes.
    const char* names[16] = {"B_New",     "B_Open",       "B_Save",    "B_ListNew",
                             "B_ListAdd", "B_ListCancel", "B_ListDel", "B_Cut",
                             "B_Copy",    "B_Paste",      "B_Find",    "B_FindNext",
                             "B_Tool",    "B_Help",       "B_About",   "B_Exit"};
    // Each button must start to the right of the previous one's last pixel (x + width − 1), so the
    // buttons never overlap.
    const auto buttons = w.toolButtons();
    int previousRight = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->objectName(), names[i]) << i;
        EXPECT_GT(buttons[i]->x(), previousRight) << i;
        previousRight = buttons[i]->x() + buttons[i]->width() - 1;
        // The first fifteen are 25×25 icon buttons. B_Exit, the last, carries a text caption and
        // is 73 pixels wide.
        if (i < 15) {
            EXPECT_EQ(buttons[i]->size(), QSize(25, 25)) << i;
        }
    }
    EXPECT_EQ(w.B_Exit->text(), "終了(&X)");
    EXPECT_EQ(w.B_Exit->width(), 73);
}

TEST(MainWindowHints, ShowInPanelZeroOnlyAndNeverAsToolTips) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    QEvent enter(QEvent::Enter);
    // An Enter event on a control writes its hint into panel zero.
    QCoreApplication::sendEvent(w.B_FindNext, &enter);
    EXPECT_EQ(w.statusText(0), "次を検索　F3キーでも検索できます");
    // The panels are not covered by a status message.
    EXPECT_TRUE(w.StatusBar1->currentMessage().isEmpty());

    // Even a control given a tool tip shows none ...
    w.B_FindNext->setToolTip(QStringLiteral("tip"));
    // A tool-tip help event at a point inside the button, with the matching global position.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), w.B_FindNext->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(w.B_FindNext, &tip);
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().isEmpty());
    // ... where a button outside the window shows its tip for the same event.
    QToolButton outside;
    outside.setToolTip(QStringLiteral("tip"));
    outside.show();
    QHelpEvent outsideTip(QEvent::ToolTip, QPoint(2, 2), outside.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&outside, &outsideTip);
    EXPECT_EQ(QToolTip::text(), "tip");
    // Hidden so the tip does not linger into the later checks.
    QToolTip::hideText();

    // The list viewport has no hint, so entering it clears panel zero.
    QCoreApplication::sendEvent(w.ListBox1->viewport(), &enter);
    EXPECT_EQ(w.statusText(0), "");

    // A highlighted menu item shows its hint there too.
    w.menuBar()->setActiveAction(w.M_File->menuAction());
    w.M_File->setActiveAction(w.M_Open);
    EXPECT_EQ(w.statusText(0), "既存のファイルを開きます");
    // Closes the popup so it does not stay open after the test.
    w.M_File->hide();
}

TEST(MainWindowStatusBar, PanelZeroTakesWhatTheOtherThreeLeave) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    w.resize(800, 450);
    QCoreApplication::processEvents();
    // The status bar must span the whole window for the sums below: 800 − (70 + 150 + 20) = 560
    // for panel zero.
    ASSERT_EQ(w.StatusBar1->width(), 800);
    EXPECT_EQ(w.statusPanelWidth(0), 560);
    EXPECT_EQ(w.statusPanelWidth(1), 70);
    EXPECT_EQ(w.statusPanelWidth(2), 150);
    EXPECT_EQ(w.statusPanelWidth(3), 20);
}

TEST(MainWindowStatusBar, PanelOneGrowsToItsTextAndThePanelsEndInsideTheWindow) {
    // 270000 entries of "t\r\n\r\n", five bytes each, so the reservation covers the text exactly.
    std::string text;
    text.reserve(270000 * 5);
    for (int i = 0; i < 270000; ++i)
        text += "t\r\n\r\n";
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("big.txt", text)});
    QCoreApplication::processEvents();
    auto check = [&](const char* expected) {
        SCOPED_TRACE(expected);
        QLabel* panel = w.statusPanel(1);
        EXPECT_EQ(panel->text(), expected);
        EXPECT_GE(panel->width(), 70);
        // The contents must be at least as wide as the text's advance, so the count is never
        // clipped.
        EXPECT_GE(panel->contentsRect().width(),
                  panel->fontMetrics().horizontalAdvance(panel->text()));
        // Side by side from the left edge; the last ends at the window's right edge.
        int x = 0;
        // Each panel must start one pixel after the previous one ends, starting from x = 0, and
        // after the fourth panel x must equal the window width.
        for (int i = 0; i < 4; ++i) {
            const QRect r(w.statusPanel(i)->mapTo(&w, QPoint(0, 0)), w.statusPanel(i)->size());
            EXPECT_EQ(r.left(), x) << i;
            x = r.right() + 1;
        }
        EXPECT_EQ(x, w.width());
    };
    check("0 / 270000");
    w.selectEntry(269999);
    check("270000 / 270000");
    // "270000 / 270000" no longer fits in 70 pixels, so panel one grows while the four panels
    // still fill the width exactly.
    EXPECT_GT(w.statusPanelWidth(1), 70);
    // A short text gives the designed width back, and panel 0 the rest.
    f.ui.openChoices = {f.writeFile("small.txt", "A\r\n\r\n")};
    w.M_Open->trigger();
    check("0 / 1");
    EXPECT_EQ(w.statusPanelWidth(1), 70);
    // Panel one falls back to 70, so panel zero gets the window width minus the 240 taken by
    // panels one to three.
    EXPECT_EQ(w.statusPanelWidth(0), w.width() - 240);
}

TEST(MainWindowExit, ExitClosesTheWindow) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    ASSERT_TRUE(w.isVisible());
    w.M_Exit->trigger();
    EXPECT_FALSE(w.isVisible());
    // A fresh window is started on the same fixture and reached through f.window(), so the tool
    // button is tried on a window that is still open.
    f.start();
    QTest::mouseClick(f.window().B_Exit, Qt::LeftButton);
    EXPECT_FALSE(f.window().isVisible());
}

TEST(MainWindowScale, AListOfThreeHundredThousandEntriesIsAModel) {
    MainWindowFixture f;
    std::string text;
    text.reserve(300000 * 16);
    for (int i = 0; i < 300000; ++i) {
        text += "title ";
        text += std::to_string(i);
        text += "\r\nbody\r\n\r\n";
    }
    TMainFm& w = f.start({f.writeFile("big.txt", text)});
    // The model reports all 300000 rows. Scrolling to the last row and finding its rectangle
    // inside the viewport shows the view can reach the end.
    ASSERT_EQ(w.ListBox1->model()->rowCount(), 300000);
    EXPECT_EQ(w.statusText(1), "0 / 300000");
    const QModelIndex last = w.ListBox1->model()->index(299999, 0);
    w.ListBox1->scrollTo(last);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.ListBox1->viewport()->rect().intersects(w.ListBox1->visualRect(last)));
    // selectEntry is zero-based, so index 299999 reads "300000 / 300000". The editor shows the
    // entry with its title line, CRLF turned into LF, and the separating blank line gone: "title
    // 299999\nbody\n".
    w.selectEntry(299999);
    EXPECT_EQ(w.statusText(1), "300000 / 300000");
    EXPECT_EQ(w.REdit->toPlainText(), "title 299999\nbody\n");
}

// File and Search both carry &F. Three presses in a row must each land on File rather than moving
// on to Search.
TEST(MainWindowMenus, AltFOpensTheFileMenuEveryTimeAlthoughSearchSharesTheMnemonic) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    // The window must be active so the key clicks reach it.
    makeActive(&w);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(w.menuBar()->activeAction(), w.M_File->menuAction()) << i;
        // Closing any popup and clearing the active action puts the next press in the same
        // starting state.
        if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            open->close();
        w.menuBar()->setActiveAction(nullptr);
    }
}
