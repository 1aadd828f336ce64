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

const std::string kThreeEntries = "A\r\na1\r\n\r\nB\r\nb1\r\n\r\nC\r\nc1\r\n\r\n";

// The field and the object name of a control.
#define CONTROL(name) &TMainFm::name, #name
#define NONE nullptr, ""

struct Wiring {
    const char* command;
    Handler handler;
    QAction* TMainFm::* menuItem;
    const char* menuItemName;
    QToolButton* TMainFm::* button;
    const char* buttonName;
    QAction* TMainFm::* popupItem;
    const char* popupItemName;
    const char* shortcut = "";
    Handler beforeShortcut = nullptr;
};

const Wiring kWiring[] = {
    {"New", &TMainFm::M_NewClick, CONTROL(M_New), CONTROL(B_New), NONE},
    {"Open", &TMainFm::M_OpenClick, CONTROL(M_Open), CONTROL(B_Open), NONE},
    {"History 0", &TMainFm::HistMenu0Click, CONTROL(HistMenu0), NONE, NONE},
    {"History 1", &TMainFm::HistMenu1Click, CONTROL(HistMenu1), NONE, NONE},
    {"History 2", &TMainFm::HistMenu2Click, CONTROL(HistMenu2), NONE, NONE},
    {"History 3", &TMainFm::HistMenu3Click, CONTROL(HistMenu3), NONE, NONE},
    {"History 4", &TMainFm::HistMenu4Click, CONTROL(HistMenu4), NONE, NONE},
    {"History 5", &TMainFm::HistMenu5Click, CONTROL(HistMenu5), NONE, NONE},
    {"History 6", &TMainFm::HistMenu6Click, CONTROL(HistMenu6), NONE, NONE},
    {"History 7", &TMainFm::HistMenu7Click, CONTROL(HistMenu7), NONE, NONE},
    {"History 8", &TMainFm::HistMenu8Click, CONTROL(HistMenu8), NONE, NONE},
    {"History 9", &TMainFm::HistMenu9Click, CONTROL(HistMenu9), NONE, NONE},
    {"Delete history", &TMainFm::HisMenDeleteClick, CONTROL(HisMenDelete), NONE, NONE},
    {"Save", &TMainFm::M_SaveClick, CONTROL(M_Save), CONTROL(B_Save), NONE},
    {"Save as", &TMainFm::M_SaveAsClick, CONTROL(M_SaveAs), NONE, NONE},
    {"Scrambled open", &TMainFm::M_AngOpenClick, CONTROL(M_AngOpen), NONE, NONE},
    {"Scrambled save", &TMainFm::M_AngSaveClick, CONTROL(M_AngSave), NONE, NONE},
    {"Exit", &TMainFm::M_ExitClick, CONTROL(M_Exit), CONTROL(B_Exit), NONE},
    {"Add mode", &TMainFm::M_ListNewClick, CONTROL(M_ListNew), CONTROL(B_ListNew),
     CONTROL(P_ListNew)},
    {"Store", &TMainFm::M_ListAddClick, CONTROL(M_ListAdd), CONTROL(B_ListAdd), CONTROL(P_ListAdd)},
    {"Cancel", &TMainFm::M_ListCancelClick, CONTROL(M_ListCancel), CONTROL(B_ListCancel),
     CONTROL(P_ListCancel)},
    {"Delete", &TMainFm::M_ListDelClick, CONTROL(M_ListDel), CONTROL(B_ListDel),
     CONTROL(P_ListDel)},
    {"Cut", &TMainFm::M_CutClick, CONTROL(M_Cut), CONTROL(B_Cut), CONTROL(P_Cut), "Ctrl+X",
     &TMainFm::M_EditClick},
    {"Copy", &TMainFm::M_CopyClick, CONTROL(M_Copy), CONTROL(B_Copy), CONTROL(P_Copy), "Ctrl+C",
     &TMainFm::M_EditClick},
    {"Paste", &TMainFm::M_PasteClick, CONTROL(M_Paste), CONTROL(B_Paste), CONTROL(P_Paste),
     "Ctrl+P", &TMainFm::M_EditClick},
    {"Select all", &TMainFm::M_SellectAllClick, CONTROL(M_SellectAll), NONE, CONTROL(P_SellectAll)},
    {"Tool bar", &TMainFm::M_ToolClick, CONTROL(M_Tool), NONE, NONE},
    {"Status bar", &TMainFm::M_StatusClick, CONTROL(M_Status), NONE, NONE},
    {"Word wrap", &TMainFm::M_WordwrapClick, CONTROL(M_Wordwrap), NONE, NONE},
    {"Stay on top", &TMainFm::M_StayOnTopClick, CONTROL(M_StayOnTop), NONE, NONE},
    {"Find", &TMainFm::M_FindStartClick, CONTROL(M_FindStart), CONTROL(B_Find), NONE},
    {"Find next", &TMainFm::M_FindNextClick, CONTROL(M_FindNext), CONTROL(B_FindNext), NONE, "F3"},
    {"Settings", &TMainFm::M_SetClick, CONTROL(M_Set), CONTROL(B_Tool), NONE},
    {"Help", &TMainFm::M_HelpOpenClick, CONTROL(M_HelpOpen), CONTROL(B_Help), NONE, "F1"},
    {"About", &TMainFm::M_AboutClick, CONTROL(M_About), CONTROL(B_About), NONE},
};

#undef CONTROL
#undef NONE

// A window whose dispatcher records the handlers it is asked to run instead of
// running them.
class CommandWiring : public ::testing::Test {
protected:
    void SetUp() override {
        w = &f.start({f.writeFile("m.txt", kThreeEntries)});
        w->selectEntry(0); // the browse editor takes typing, and its own keys with it
        makeActive(w);
        w->setCommandSpy([this](Handler h) { ran.push_back(h); });
    }

    std::vector<Handler> take() { return std::exchange(ran, {}); }

    MainWindowFixture f;
    TMainFm* w = nullptr;
    std::vector<Handler> ran;
};

// Every action reachable from a menu, submenus included.
void collectItems(QMenu* menu, QSet<QAction*>& items) {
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

TEST_F(CommandWiring, EveryControlRunsItsOwnHandler) {
    QSet<QAction*> menuItems;
    for (QAction* a : w->menuBar()->actions())
        collectItems(a->menu(), menuItems);
    QSet<QAction*> popupItems;
    collectItems(w->PopupMenu1, popupItems);
    collectItems(w->PopupMenu2, popupItems);
    QSet<QToolButton*> buttons;
    for (QToolButton* b : w->ToolBar1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (!b->objectName().startsWith(QLatin1String("qt_"))) // the tool bar's own
            buttons.insert(b);

    for (const Wiring& c : kWiring) {
        SCOPED_TRACE(c.command);
        QAction* item = w->*c.menuItem;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), c.menuItemName);
        EXPECT_TRUE(menuItems.remove(item)) << "not in the menu bar's menus";
        item->setVisible(true);
        item->setEnabled(true);
        item->trigger();
        EXPECT_EQ(take(), std::vector<Handler>{c.handler}) << c.menuItemName;

        if (c.button) {
            QToolButton* button = w->*c.button;
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->objectName(), c.buttonName);
            EXPECT_TRUE(buttons.remove(button)) << "not on the tool bar";
            button->setEnabled(true);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(take(), std::vector<Handler>{c.handler}) << c.buttonName;
        }
        if (c.popupItem) {
            QAction* popup = w->*c.popupItem;
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->objectName(), c.popupItemName);
            EXPECT_TRUE(popupItems.remove(popup)) << "not in a pop-up menu";
            popup->setEnabled(true);
            popup->trigger();
            EXPECT_EQ(take(), std::vector<Handler>{c.handler}) << c.popupItemName;
        }
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromUtf8(c.shortcut)));
        if (*c.shortcut) {
            // Pressed in the browse editor, which has keys of its own (Ctrl+C copies).
            w->REdit->setFocus();
            const QKeySequence key(QString::fromUtf8(c.shortcut));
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
    QTest::keyClick(w->ListBox1, Qt::Key_F3);
    EXPECT_EQ(take(), std::vector<Handler>{&TMainFm::M_FindNextClick});
}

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
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, true}));
    w.M_ListNew->trigger();
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true, false}));
    // A rule is applied again when a menu opens, whatever changed the controls since.
    w.M_ListCancel->trigger();
    w.M_ListDel->setEnabled(false);
    w.M_List->popup(w.mapToGlobal(QPoint(20, 20)));
    w.M_List->hide();
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, true}));
}
