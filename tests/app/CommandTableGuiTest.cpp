// Every control of the main window runs its own command: menu items, tool buttons,
// pop-up items and shortcuts, each checked against the wiring written out here.
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Handler = CommandTable::Handler;

// Three entries with the titles A, B and C, each with one body line and closed by an empty line,
// all in CRLF.
const std::string kThreeEntries = "A\r\na1\r\n\r\nB\r\nb1\r\n\r\nC\r\nc1\r\n\r\n";

// The one copy of the command table in the tests: every command with its handler, its
// menu item (caption and hint; nullptr: set at run time), tool button (hint) and pop-up
// item (caption), and its shortcut.
struct MenuItem {
    // A pointer to a member of TMainFm, so `w->*field` reaches that window's own action; `name` is
    // the member's name as text, which the action's objectName must equal. A nullptr caption or
    // hint is skipped by the caption test.
    QAction* TMainFm::* field;
    const char* name;
    const char* caption;
    const char* hint;
};
// The defaults make `{}` in a Wiring row mean "no tool button": a null `field` is what the tests
// check before touching the button.
struct Button {
    QToolButton* TMainFm::* field = nullptr;
    const char* name = "";
    const char* hint = "";
};
struct PopupItem {
    QAction* TMainFm::* field = nullptr;
    const char* name = "";
    const char* caption = "";
};

// One row per command. An empty `shortcut` means the menu item must have no shortcut.
// `beforeShortcut` is the handler expected to be recorded before the command's own when its key is
// pressed; for example, Ctrl+X records M_EditClick and then M_CutClick.
struct Wiring {
    const char* command;
    Handler handler;
    MenuItem menuItem;
    Button button;
    PopupItem popupItem;
    const char* shortcut = "";
    Handler beforeShortcut = nullptr;
};

// `#name` stringizes the member, so ITEM(M_New, ...) gives {&TMainFm::M_New, "M_New", ...}, and
// the expected objectName can never drift from the field name.
#define ITEM(name, caption, hint) {&TMainFm::name, #name, caption, hint}
#define BUTTON(name, hint) {&TMainFm::name, #name, hint}
#define POPUP(name, caption) {&TMainFm::name, #name, caption}
// `n` is pasted into every name. HISTORY(3) gives the command "History 3", the handler
// HistMenu3Click and the item HistMenu3, with nullptr caption and hint, no button and no pop-up
// item.
#define HISTORY(n)                                                                                 \
    {                                                                                              \
        "History " #n, &TMainFm::HistMenu##n##Click, ITEM(HistMenu##n, nullptr, nullptr), {}, {}   \
    }

const Wiring kWiring[] = {
    {"New",
     &TMainFm::M_NewClick,
     ITEM(M_New, "新規作成(&N)", "新規にファイルを作成します"),
     BUTTON(B_New, "新規にファイルを作成します"),
     {}},
    {"Open",
     &TMainFm::M_OpenClick,
     ITEM(M_Open, "開く(&O)", "既存のファイルを開きます"),
     BUTTON(B_Open, "既存のファイルを開きます"),
     {}},
    HISTORY(0),
    HISTORY(1),
    HISTORY(2),
    HISTORY(3),
    HISTORY(4),
    HISTORY(5),
    HISTORY(6),
    HISTORY(7),
    HISTORY(8),
    HISTORY(9),
    {"Delete history",
     &TMainFm::HisMenDeleteClick,
     ITEM(HisMenDelete, "履歴の削除(&D)", ""),
     {},
     {}},
    {"Save",
     &TMainFm::M_SaveClick,
     ITEM(M_Save, "上書保存(&S)", "上書き保存します"),
     BUTTON(B_Save, "ﾌｧｲﾙを保存する"),
     {}},
    {"Save as",
     &TMainFm::M_SaveAsClick,
     ITEM(M_SaveAs, "名前を付けて保存(&A)", "別名で保存します"),
     {},
     {}},
    {"Scrambled open",
     &TMainFm::M_AngOpenClick,
     ITEM(M_AngOpen, "暗号化ファイルを開く(&O)", "暗号化ファイルを開きます"),
     {},
     {}},
    {"Scrambled save",
     &TMainFm::M_AngSaveClick,
     ITEM(M_AngSave, "暗号化して保存(&S)", "暗号化して保存します"),
     {},
     {}},
    {"Exit",
     &TMainFm::M_ExitClick,
     ITEM(M_Exit, "終了(&X)", "Folimarを終了します"),
     BUTTON(B_Exit, "Folimarの終了"),
     {}},
    {"Add mode", &TMainFm::M_ListNewClick,
     ITEM(M_ListNew, "リスト追加(&N)", "リストを新規に作成します"), BUTTON(B_ListNew, "リスト追加"),
     POPUP(P_ListNew, "リスト追加")},
    {"Store", &TMainFm::M_ListAddClick, ITEM(M_ListAdd, "リスト格納(&S)", "リストへ格納します"),
     BUTTON(B_ListAdd, "リスト格納"), POPUP(P_ListAdd, "リスト格納")},
    {"Cancel", &TMainFm::M_ListCancelClick,
     ITEM(M_ListCancel, "リスト追加取消(&C)", "リストの追加を取り消します"),
     BUTTON(B_ListCancel, "リスト追加取消"), POPUP(P_ListCancel, "リスト追加取消")},
    {"Delete", &TMainFm::M_ListDelClick, ITEM(M_ListDel, "リスト削除(&D)", "リストを削除します"),
     BUTTON(B_ListDel, "リスト削除"), POPUP(P_ListDel, "リスト削除")},
    {"Cut", &TMainFm::M_CutClick, ITEM(M_Cut, "切り取り(&T)", "選択範囲の切り取り"),
     BUTTON(B_Cut, "切り取り"), POPUP(P_Cut, "カット"), "Ctrl+X", &TMainFm::M_EditClick},
    {"Copy", &TMainFm::M_CopyClick, ITEM(M_Copy, "コピー(&C)", "選択範囲のコピー"),
     BUTTON(B_Copy, "コピー"), POPUP(P_Copy, "コピー"), "Ctrl+C", &TMainFm::M_EditClick},
    {"Paste", &TMainFm::M_PasteClick, ITEM(M_Paste, "貼り付け(&P)", "貼り付け"),
     BUTTON(B_Paste, "貼り付け"), POPUP(P_Paste, "貼り付け"), "Ctrl+P", &TMainFm::M_EditClick},
    {"Select all",
     &TMainFm::M_SellectAllClick,
     ITEM(M_SellectAll, "全て選択(&A)", "全て選択します"),
     {},
     POPUP(P_SellectAll, "全て選択")},
    {"Tool bar",
     &TMainFm::M_ToolClick,
     ITEM(M_Tool, "ツールバー(&B)", "ツールバーの表示・非表示"),
     {},
     {}},
    {"Status bar",
     &TMainFm::M_StatusClick,
     ITEM(M_Status, "ステータスバー(&S)", "ステータスバーの表示・非表示"),
     {},
     {}},
    {"Word wrap",
     &TMainFm::M_WordwrapClick,
     ITEM(M_Wordwrap, "右端で折り返す(&W)", "右端で折り返します"),
     {},
     {}},
    {"Stay on top",
     &TMainFm::M_StayOnTopClick,
     ITEM(M_StayOnTop, "常に手前に表示(&T)", "常に手前に表示します"),
     {},
     {}},
    {"Find",
     &TMainFm::M_FindStartClick,
     ITEM(M_FindStart, "文字列検索(&T)", "文字列を検索します"),
     BUTTON(B_Find, "検索"),
     {}},
    {"Find next",
     &TMainFm::M_FindNextClick,
     ITEM(M_FindNext, "次を検索(&N)", "次を検索します"),
     BUTTON(B_FindNext, "次を検索　F3キーでも検索できます"),
     {},
     "F3"},
    {"Settings",
     &TMainFm::M_SetClick,
     ITEM(M_Set, "設定(&T)", "各設定をします"),
     BUTTON(B_Tool, "設定"),
     {}},
    {"Help",
     &TMainFm::M_HelpOpenClick,
     ITEM(M_HelpOpen, "ヘルプ(&Q)", "ヘルプの表示"),
     BUTTON(B_Help, "ヘルプ"),
     {},
     "F1"},
    {"About",
     &TMainFm::M_AboutClick,
     ITEM(M_About, "バージョン情報(&V)", "バージョン情報"),
     BUTTON(B_About, "このソフトについて"),
     {}},
};

#undef ITEM
#undef BUTTON
#undef POPUP
#undef HISTORY

// A window whose dispatcher records the handlers it is asked to run instead of
// running them.
class CommandWiring : public ::testing::Test {
protected:
    // The spy is installed last, so start-up and the selection run their real handlers. Only the
    // commands the tests trigger afterwards are recorded instead of run.
    void SetUp() override {
        w = &f.start({f.writeFile("m.txt", kThreeEntries)});
        w->selectEntry(0); // the browse editor takes typing, and its own keys with it
        makeActive(w);
        w->setCommandSpy([this](Handler h) { ran.push_back(h); });
    }

    // Hands back what was recorded and empties the record, so each check sees only the handlers
    // run by the last action.
    std::vector<Handler> take() { return std::exchange(ran, {}); }

    MainWindowFixture f;
    TMainFm* w = nullptr;
    std::vector<Handler> ran;
};

// Every action reachable from a menu, submenus included.
void collectItems(QMenu* menu, QSet<QAction*>& items) {
    // Only leaf actions are collected. An action that opens a submenu is replaced by the submenu's
    // own items, and separators are dropped.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            collectItems(a->menu(), items);
        else
            items.insert(a);
    }
}

} // namespace

// Every control is removed from the set it was found in as its row is checked. A control wired
// twice fails the second `remove`, and any control no row names is still left over at the end.
TEST_F(CommandWiring, EveryControlRunsItsOwnHandler) {
    QSet<QAction*> menuItems;
    for (QAction* a : w->menuBar()->actions())
        collectItems(a->menu(), menuItems);
    QSet<QAction*> popupItems;
    collectItems(w->PopupMenu1, popupItems);
    collectItems(w->PopupMenu2, popupItems);
    QSet<QToolButton*> buttons;
    // Only direct children are taken, and the tool bar's own buttons, named with "qt_", are left
    // out.
    for (QToolButton* b : w->ToolBar1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (!b->objectName().startsWith(QLatin1String("qt_"))) // the tool bar's own
            buttons.insert(b);

    for (const Wiring& c : kWiring) {
        SCOPED_TRACE(c.command);
        QAction* item = w->*c.menuItem.field;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), c.menuItem.name);
        EXPECT_TRUE(menuItems.remove(item)) << "not in the menu bar's menus";
        // QAction::trigger does nothing on a disabled action, and some items are hidden or
        // disabled by the current state. In browse mode, for example, Store is disabled, so each
        // item is forced on first.
        item->setVisible(true);
        item->setEnabled(true);
        item->trigger();
        EXPECT_EQ(take(), std::vector<Handler>{c.handler}) << c.menuItem.name;

        if (c.button.field) {
            QToolButton* button = w->*c.button.field;
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->objectName(), c.button.name);
            EXPECT_TRUE(buttons.remove(button)) << "not on the tool bar";
            button->setEnabled(true);
            // A disabled button ignores the click, which is why it is enabled just above.
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(take(), std::vector<Handler>{c.handler}) << c.button.name;
        }
        if (c.popupItem.field) {
            QAction* popup = w->*c.popupItem.field;
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->objectName(), c.popupItem.name);
            EXPECT_TRUE(popupItems.remove(popup)) << "not in a pop-up menu";
            popup->setEnabled(true);
            popup->trigger();
            EXPECT_EQ(take(), std::vector<Handler>{c.handler}) << c.popupItem.name;
        }
        // This runs for every row. An empty string gives an empty QKeySequence, so an item without
        // a wired shortcut must have none.
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromUtf8(c.shortcut)));
        if (*c.shortcut) {
            // Pressed in the browse editor, which has keys of its own (Ctrl+C copies).
            w->REdit->setFocus();
            const QKeySequence key(QString::fromUtf8(c.shortcut));
            // The key goes to the browse editor, whose own Ctrl+C copy must not swallow the
            // window's shortcut. For Copy the expected record is {M_EditClick, M_CopyClick}; for
            // F3 it is just {M_FindNextClick}.
            QTest::keySequence(w->REdit, key);
            std::vector<Handler> expected;
            if (c.beforeShortcut)
                expected.push_back(c.beforeShortcut);
            expected.push_back(c.handler);
            EXPECT_EQ(take(), expected) << c.shortcut;
        }
    }
    // No control is left that the wiring above does not know.
    for (QAction* a : menuItems)
        ADD_FAILURE() << "menu item without a command: " << a->objectName().toStdString();
    for (QAction* a : popupItems)
        ADD_FAILURE() << "pop-up item without a command: " << a->objectName().toStdString();
    for (QToolButton* b : buttons)
        ADD_FAILURE() << "tool button without a command: " << b->objectName().toStdString();
}

TEST_F(CommandWiring, OpeningAMenuRunsItsRefresh) {
    struct Case {
        QMenu* menu;
        Handler handler;
    };
    const Case cases[] = {
        {w->M_File, &TMainFm::M_FileClick},     {w->M_List, &TMainFm::M_ListClick},
        {w->M_Edit, &TMainFm::M_EditClick},     {w->PopupMenu1, &TMainFm::M_ListClick},
        {w->PopupMenu2, &TMainFm::M_EditClick}, {w->M_Show, nullptr},
    };
    for (const Case& c : cases) {
        // Popping the menu up and processing events delivers its opening signal; the position only
        // has to fall on the window. M_Show has no refresh, so opening it must record nothing.
        c.menu->popup(w->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::processEvents();
        c.menu->hide();
        EXPECT_EQ(take(), c.handler ? std::vector<Handler>{c.handler} : std::vector<Handler>{})
            << c.menu->objectName().toStdString();
    }
}

TEST_F(CommandWiring, AShortcutRefreshesFirstAndActsOnlyWhenItsItemIsEnabled) {
    w->REdit->setFocus();
    // Whatever the refresh decides, a disabled item's key runs nothing more.
    w->M_Cut->setEnabled(false);
    // The spy records M_EditClick instead of running it, so nothing re-enables M_Cut and the
    // shortcut runs only the refresh.
    QTest::keyClick(w->REdit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(take(), std::vector<Handler>{&TMainFm::M_EditClick});
    // The refresh runs before the enabled state is read: it may enable the item.
    w->setCommandSpy([this](Handler h) {
        ran.push_back(h);
        if (h == &TMainFm::M_EditClick)
            w->M_Cut->setEnabled(true);
    });
    QTest::keyClick(w->REdit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(take(), (std::vector<Handler>{&TMainFm::M_EditClick, &TMainFm::M_CutClick}));
    // The key works from the title list as well.
    w->ListBox1->setFocus();
    // F3 is pressed with the title list focused, not an editor, and still reaches Find next.
    QTest::keyClick(w->ListBox1, Qt::Key_F3);
    EXPECT_EQ(take(), std::vector<Handler>{&TMainFm::M_FindNextClick});
}

// No spy is installed here, so the handlers really run and really change which controls are
// enabled.
TEST(CommandEnabled, MenuItemButtonAndPopupItemFollowOneRule) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    struct Controls {
        QAction* menuItem;
        QToolButton* button;
        QAction* popupItem;
    };
    const Controls entryCommands[] = {{w.M_ListNew, w.B_ListNew, w.P_ListNew},
                                      {w.M_ListAdd, w.B_ListAdd, w.P_ListAdd},
                                      {w.M_ListCancel, w.B_ListCancel, w.P_ListCancel},
                                      {w.M_ListDel, w.B_ListDel, w.P_ListDel}};
    // Checks that each button and pop-up item match their menu item, then returns the menu items'
    // states in the order add mode, store, cancel, delete.
    auto states = [&] {
        std::vector<bool> out;
        for (const Controls& c : entryCommands) {
            EXPECT_EQ(c.menuItem->isEnabled(), c.button->isEnabled())
                << c.menuItem->text().toStdString();
            EXPECT_EQ(c.menuItem->isEnabled(), c.popupItem->isEnabled())
                << c.menuItem->text().toStdString();
            out.push_back(c.menuItem->isEnabled());
        }
        return out;
    };
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false})); // browse, none selected
    w.selectEntry(1);
    // Selecting entry 1 enables only Delete beside Add mode.
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, true}));
    w.M_ListNew->trigger();
    // In add mode the state flips: Store and Cancel are on, and Add mode and Delete are off.
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true, false}));
    // A rule is applied again when a menu opens, whatever changed the controls since.
    w.M_ListCancel->trigger();
    // Cancel returns to browse mode with entry 1 still selected. Delete is then disabled by hand,
    // and opening M_List must re-enable it, back to the state after selectEntry(1).
    w.M_ListDel->setEnabled(false);
    w.M_List->popup(w.mapToGlobal(QPoint(20, 20)));
    w.M_List->hide();
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, true}));
}

TEST(CommandTable, CaptionsAndHintsAreExactlyTheWindowsOwn) {
    MainWindowFixture f;
    // No file is opened, so the captions are the ones the window sets at start-up.
    TMainFm& w = f.start();
    for (const Wiring& c : kWiring) {
        SCOPED_TRACE(c.command);
        const QAction* item = w.*c.menuItem.field;
        ASSERT_NE(item, nullptr);
        // History rows carry nullptr here because their captions and hints are set at run time, so
        // they are not compared.
        if (c.menuItem.caption) {
            EXPECT_EQ(item->text(), QString::fromUtf8(c.menuItem.caption));
        }
        if (c.menuItem.hint) {
            EXPECT_EQ(item->statusTip(), QString::fromUtf8(c.menuItem.hint));
        }
        if (c.button.field) {
            const QToolButton* button = w.*c.button.field;
            // A button's hint is its status tip, and the row's hint must equal it exactly; a tool
            // tip would show the same hint a second way.
            EXPECT_EQ(button->statusTip(), QString::fromUtf8(c.button.hint));
            // Hints reach the user through the status bar alone.
            EXPECT_TRUE(button->toolTip().isEmpty());
        }
        if (c.popupItem.field) {
            const QAction* popup = w.*c.popupItem.field;
            EXPECT_EQ(popup->text(), QString::fromUtf8(c.popupItem.caption));
            // Pop-up items have captions only: no status tip is expected from them.
            EXPECT_TRUE(popup->statusTip().isEmpty());
        }
    }
}
