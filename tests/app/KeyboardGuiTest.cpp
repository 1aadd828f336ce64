// What the keyboard does where text is typed and where the user moves: Alt chords never
// type, the menus and pop-up menus are reached by the keys users know, and each title
// the selection reaches is announced to screen readers with its place in the list.
#include "support/MainWindowFixture.h"

#include "gui/QtAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace {

const std::string kThreeEntries = "A\r\na1\r\n\r\nB\r\nb1\r\n\r\nC\r\nc1\r\n\r\n";

TMainFm& startActive(MainWindowFixture& f, const QStringList& arguments = {}) {
    TMainFm& w = f.start(arguments);
    makeActive(&w);
    return w;
}

void closeMenus(TMainFm& w) {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    w.menuBar()->setActiveAction(nullptr);
}

// The chords of a user who reaches for a menu key that is none.
void pressAltChords(QWidget* target) {
    for (Qt::Key key : {Qt::Key_K, Qt::Key_S, Qt::Key_N, Qt::Key_2})
        QTest::keyClick(target, key, Qt::AltModifier);
    QTest::keyClick(target, Qt::Key_K, Qt::AltModifier | Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(target, Qt::Key_Return, Qt::AltModifier);
}

} // namespace

TEST(AltChords, TypeNothingInEitherEditorNorMoveTheList) {
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(0);
    w.REdit->setFocus();
    w.REdit->moveCursor(QTextCursor::End);
    pressAltChords(w.REdit);
    EXPECT_EQ(w.REdit->toPlainText(), "A\na1\n");
    EXPECT_FALSE(w.IsModified());

    // The list does not take them for the start of a title either.
    w.ListBox1->setFocus();
    QTest::keyClick(w.ListBox1, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(w.selectedIndex(), 0);

    w.M_ListNewClick();
    ASSERT_TRUE(w.REdit2->hasFocus());
    pressAltChords(w.REdit2);
    EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());
    EXPECT_TRUE(w.addEditorBytes().empty());
    // AltGr is how some keyboards type characters: it still types.
    QTest::keyClick(w.REdit2, Qt::Key_At, Qt::GroupSwitchModifier);
    QTest::keyClick(w.REdit2, Qt::Key_K);
    EXPECT_EQ(w.REdit2->toPlainText(), "@k");
    closeMenus(w);
}

// A key that reaches the focus widget from the window system without the window's
// shortcuts having taken it (an input method that held the first key after start-up and
// handed it back): the menu key still opens its menu and types nothing.
TEST(AltChords, AMenuKeyHandedBackByTheInputMethodOpensItsMenu) {
    for (QWidget* (*target)(TMainFm&) : {+[](TMainFm& w) -> QWidget* { return w.REdit2; },
                                         +[](TMainFm& w) -> QWidget* { return w.ListBox1; }}) {
        MainWindowFixture f;
        TMainFm& w = startActive(f);
        QWidget* focus = target(w);
        focus->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::AltModifier, QStringLiteral("l"));
        QSpontaneKeyEvent::setSpontaneous(&press);
        QApplication::sendEvent(focus, &press);
        EXPECT_EQ(w.menuBar()->activeAction(), w.M_List->menuAction());
        EXPECT_TRUE(w.M_List->isVisible());
        EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());
        closeMenus(w);
    }
}

TEST(KeyboardMenus, ShiftF10AndTheMenuKeyOpenThePopupMenuAndF10TheMenuBar) {
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(1);
    struct Case {
        QWidget* widget;
        QMenu* popup;
    };
    const Case cases[] = {{w.ListBox1, w.PopupMenu1}, {w.REdit, w.PopupMenu2}};
    for (const Case& c : cases) {
        for (auto [key, modifiers] :
             {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)},
              std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}}) {
            c.widget->setFocus();
            QTest::keyClick(c.widget, key, modifiers);
            EXPECT_TRUE(c.popup->isVisible()) << c.widget->objectName().toStdString() << " " << key;
            closeMenus(w);
        }
        c.widget->setFocus();
        QTest::keyClick(c.widget, Qt::Key_F10);
        EXPECT_EQ(w.menuBar()->activeAction(), w.M_File->menuAction())
            << c.widget->objectName().toStdString();
        closeMenus(w);
    }
    w.M_ListNewClick();
    QTest::keyClick(w.REdit2, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(w.PopupMenu2->isVisible());
    closeMenus(w);
    EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());
}

namespace {

struct Heard {
    QObject* object;
    int child;
};
std::vector<Heard> g_heard;

void listenForFocus(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus)
        g_heard.push_back({event->object(), event->child()});
}

struct Listening {
    Listening() { QtAccessibility::setListenerForTesting(listenForFocus); }
    ~Listening() { QtAccessibility::setListenerForTesting(nullptr); }
};

} // namespace

// Every step in the list lands on a title that a screen reader hears by its title and its
// place. Qt itself tells of a new current row; the first step, which selects the row
// that already was current, the list tells.
TEST(TitleAnnouncements, EveryNewSelectionIsHeardWithItsTitleAndPlace) {
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
    Listening listening;
    w.ListBox1->setFocus();
    g_heard.clear();
    QTest::keyClick(w.ListBox1, Qt::Key_Down);
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].object, w.ListBox1);
    EXPECT_EQ(g_heard[0].child, 0);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.ListBox1);
    const char* expected[][2] = {{"A", "1 / 3"}, {"B", "2 / 3"}, {"C", "3 / 3"}, {"A", "1 / 3"}};
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Home};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            QTest::keyClick(w.ListBox1, keys[i]);
        QAccessibleInterface* title = list->focusChild();
        ASSERT_NE(title, nullptr) << i;
        EXPECT_EQ(title->text(QAccessible::Name), expected[i][0]) << i;
        EXPECT_EQ(title->text(QAccessible::Description), expected[i][1]) << i;
        EXPECT_EQ(list->indexOfChild(title), w.selectedIndex()) << i;
    }
}
