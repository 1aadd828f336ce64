// The title list with the keyboard and the mouse, its pop-up menus, and where the
// keyboard focus goes when add mode ends.
#include "support/MainWindowFixture.h"

#include "document/StartupRead.h"
#include "editing/TitleListDelegate.h"
#include "gui/QtText.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStaticText>
#include <QStringListModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

const std::string kThreeEntries = "A\r\na1\r\n\r\nB\r\nb1\r\nb2\r\n\r\nC\r\nc1\r\n\r\n";

TMainFm& startActive(MainWindowFixture& f, const QStringList& arguments) {
    TMainFm& w = f.start(arguments);
    makeActive(&w);
    return w;
}

QPoint rowCenter(TMainFm& w, int row) {
    return w.ListBox1->visualRect(w.ListBox1->model()->index(row, 0)).center();
}

void clickRow(TMainFm& w, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, modifiers, rowCenter(w, row));
}

// The right button's press and release, then the context-menu request the window
// system makes of them (QTest sends the mouse events to the widget directly).
void rightClick(QWidget* widget, const QPoint& pos) {
    QTest::mouseClick(widget, Qt::RightButton, {}, pos);
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &request);
}

// Chooses a pop-up menu's item: highlighted (as the pointer or the arrow keys do) and
// Enter. A synthetic click on a menu that has just popped up is not taken alike by every
// Qt version under the offscreen platform.
void chooseItem(QMenu* menu, QAction* item) {
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace

TEST(TitleListKeys, TheFirstStepSelectsTheFirstTitle) {
    struct Case {
        Qt::Key key;
        int selected;
    };
    const Case cases[] = {{Qt::Key_Down, 0}, {Qt::Key_Home, 0}, {Qt::Key_Up, 0}, {Qt::Key_End, 2}};
    for (const Case& c : cases) {
        MainWindowFixture f;
        TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
        // The list takes the focus as the window's first control: its first row becomes
        // current, but nothing is selected yet.
        w.ListBox1->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(w.selectedIndex(), -1);
        QTest::keyClick(w.ListBox1, c.key);
        EXPECT_EQ(w.selectedIndex(), c.selected) << c.key;
        EXPECT_EQ(w.statusText(1), QStringLiteral("%1 / 3").arg(c.selected + 1)) << c.key;
        QTest::keyClick(w.ListBox1, Qt::Key_Down);
        EXPECT_EQ(w.selectedIndex(), std::min(c.selected + 1, 2)) << c.key;
    }

    // The same after Open, which leaves the list without a selection.
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
    w.ListBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.ListBox1, Qt::Key_Down);
    QTest::keyClick(w.ListBox1, Qt::Key_Down);
    ASSERT_EQ(w.selectedIndex(), 1);
    f.ui.openChoices = {f.writeFile("n.txt", kThreeEntries)};
    w.M_Open->trigger();
    ASSERT_EQ(w.selectedIndex(), -1);
    w.ListBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.ListBox1, Qt::Key_Down);
    EXPECT_EQ(w.selectedIndex(), 0);
}

TEST(TitleListSelection, CtrlClickAndCtrlSpaceNeverClearIt) {
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
    clickRow(w, 1);
    ASSERT_EQ(w.selectedIndex(), 1);
    clickRow(w, 1, Qt::ControlModifier);
    EXPECT_EQ(w.selectedIndex(), 1);
    w.ListBox1->setFocus();
    QTest::keyClick(w.ListBox1, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(w.selectedIndex(), 1);
    EXPECT_EQ(w.statusText(1), "2 / 3");
    EXPECT_TRUE(w.M_ListDel->isEnabled());
    // The editor shows the entry and takes typing into it.
    EXPECT_FALSE(w.REdit->isReadOnly());
    typeInto(w.REdit, "x");
    EXPECT_EQ(w.document().entry(1).Body, "xB\r\nb1\r\nb2\r\n");
    // Ctrl+click on another title selects that one.
    clickRow(w, 2, Qt::ControlModifier);
    EXPECT_EQ(w.selectedIndex(), 2);
}

TEST(TitleListSelection, AClickOnTheSelectedTitleShowsItAgain) {
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
    clickRow(w, 1);
    w.setStatusText(2, QString());
    w.REdit->moveCursor(QTextCursor::End);
    clickRow(w, 1);
    EXPECT_EQ(w.selectedIndex(), 1);
    EXPECT_EQ(w.statusText(2), "文字数 7 文字");
    EXPECT_EQ(w.REdit->textCursor().position(), 0); // shown afresh
    EXPECT_EQ(w.REdit->toPlainText(), "B\nb1\nb2\n");
}

TEST(TitleListSelection, NoSidewaysScrolling) {
    // Enough titles for the vertical scroll bar, one of them longer than the list is wide.
    std::string text = std::string(400, 'x') + "\r\n\r\n";
    for (int i = 0; i < 200; ++i) {
        text += "t";
        text += std::to_string(i);
        text += "\r\n\r\n";
    }
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", text)});
    w.selectEntry(150);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.ListBox1->verticalScrollBar()->isVisible());
    EXPECT_FALSE(w.ListBox1->horizontalScrollBar()->isVisible());
}

TEST(TitlePopupMenu, ARightClickOpensItWithoutChangingTheSelection) {
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
    clickRow(w, 0);
    const QModelIndex current = w.ListBox1->currentIndex();
    rightClick(w.ListBox1->viewport(), rowCenter(w, 2));
    ASSERT_TRUE(w.PopupMenu1->isVisible());
    EXPECT_EQ(w.selectedIndex(), 0);
    EXPECT_EQ(w.ListBox1->currentIndex(), current);
    EXPECT_EQ(w.statusText(1), "1 / 3");
    // The items were refreshed as it opened: delete is enabled for the selected entry.
    EXPECT_TRUE(w.P_ListDel->isEnabled());
    EXPECT_TRUE(w.P_ListNew->isEnabled());
    EXPECT_FALSE(w.P_ListAdd->isEnabled());

    // Choosing delete deletes the selected entry, not the one under the pointer.
    f.ui.answers = {UiServices::Answer::Yes};
    chooseItem(w.PopupMenu1, w.P_ListDel);
    EXPECT_FALSE(w.PopupMenu1->isVisible());
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, "「A・・・」を削除します。");
    EXPECT_EQ(titles(w), QStringList({"B", "C"}));

    // Add mode from the pop-up menu.
    rightClick(w.ListBox1->viewport(), rowCenter(w, 0));
    ASSERT_TRUE(w.PopupMenu1->isVisible());
    chooseItem(w.PopupMenu1, w.P_ListNew);
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_TRUE(w.REdit2->isVisible());
}

TEST(EditorPopupMenu, ARightClickInEitherEditorOpensIt) {
    MainWindowFixture f;
    TMainFm& w = startActive(f, {f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(0);
    std::vector<CommandTable::Handler> ran;
    w.setCommandSpy([&ran](CommandTable::Handler h) { ran.push_back(h); });
    struct Case {
        QPlainTextEdit* editor;
        QAction* item;
        CommandTable::Handler handler;
    };
    for (const Case& c : {Case{w.REdit, w.P_SellectAll, &TMainFm::M_SellectAllClick},
                          Case{w.REdit2, w.P_Copy, &TMainFm::M_CopyClick}}) {
        c.editor->show();
        rightClick(c.editor->viewport(), QPoint(10, 10));
        ASSERT_TRUE(w.PopupMenu2->isVisible()) << c.editor->objectName().toStdString();
        QStringList captions;
        for (QAction* a : w.PopupMenu2->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(captions, QStringList({"カット", "コピー", "貼り付け", "-", "全て選択"}));
        chooseItem(w.PopupMenu2, c.item);
        EXPECT_EQ(ran, (std::vector<CommandTable::Handler>{&TMainFm::M_EditClick, c.handler}));
        ran.clear();
        c.editor->hide();
    }
}

TEST(AddModeFocus, StoringAndCancellingLeaveTheFocusWhereTypingIsSeen) {
    MainWindowFixture f;
    TMainFm& w = startActive(f, {});
    typeInto(w.REdit2, "A");
    QTest::keyClick(w.REdit2, Qt::Key_Return);
    QTest::keyClicks(w.REdit2, "a1");
    ASSERT_EQ(QApplication::focusWidget(), w.REdit2);
    w.B_ListAdd->click();
    // The stored entry is shown and selected: typing goes on in it, in plain view, where
    // it stopped.
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget(), w.REdit);
    QTest::keyClicks(QApplication::focusWidget(), "z");
    EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());
    EXPECT_EQ(w.REdit->toPlainText(), "A\na1z\n");

    w.B_ListNew->click();
    EXPECT_EQ(QApplication::focusWidget(), w.REdit2);
    QTest::keyClicks(w.REdit2, "draft");
    w.B_ListCancel->click();
    EXPECT_EQ(QApplication::focusWidget(), w.ListBox1);
    QTest::keyClicks(QApplication::focusWidget(), "q");
    EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());

    // A store that leaves nothing to show sends the focus to the list.
    MainWindowFixture g;
    TMainFm& v = startActive(g, {});
    v.REdit2->setFocus();
    v.M_ListAdd->trigger();
    EXPECT_EQ(QApplication::focusWidget(), v.ListBox1);
}

// A title of one enormous line: the list (and a screen reader) gets only as much of it
// as a row can show, and showing the entry happens under the busy cursor and is over
// when it returns: the editor's layout is not redone once the window is idle again.
TEST(TitleList, AnEnormousTitleIsShownAsFarAsARowCanShowIt) {
    struct Case {
        const char* name;
        std::string title;
        int shown; // characters of the title the list gets
    };
    std::string line;
    while (line.size() < 300000)
        line += "words ";
    const Case cases[] = {
        {"a short title is whole", "\x93\xFA\x96\x7B memo", 7},
        {"an enormous one is cut", line, 512},
        {"cut between whole characters", "a" + std::string(4000, '\x82'), 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string title = c.title;
        if (title[1] == '\x82') // a, then 82A0 (あ) pairs
            for (std::size_t i = 2; i < title.size(); i += 2)
                title[i] = '\xA0';
        MainWindowFixture f;
        TMainFm& w = f.start({f.writeFile("m.txt", title + "\r\nbody\r\n\r\nB\r\n\r\n")});
        const QModelIndex row = w.ListBox1->model()->index(0, 0);
        const QString shown = row.data(Qt::DisplayRole).toString();
        EXPECT_EQ(shown.size(), c.shown);
        EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(), shown);
        EXPECT_TRUE(fromCp932(title).startsWith(shown));
        EXPECT_EQ(w.document().entry(0).Title, title); // the entry keeps its whole title
    }

    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", line + "\r\nbody\r\n\r\nB\r\n\r\n")});
    std::vector<Qt::CursorShape> cursors;
    QObject::connect(w.REdit->document(), &QTextDocument::contentsChanged, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursors.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    });
    w.selectEntry(0);
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.front(), Qt::WaitCursor);
    // Laid out at its final width already: the scroll bar it needs is there.
    EXPECT_TRUE(w.REdit->verticalScrollBar()->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.IsModified());
}

// A long title is laid out and drawn only a little past the list's edge; what shows
// must be exactly what the whole title drawn there shows. The table runs through
// Japanese text, combining marks, characters beyond the first plane (surrogate pairs)
// and a run of characters that take no width, at several list widths.
TEST(TitleList, ALongTitleShowsExactlyAsTheWholeTitleWould) {
    const auto repeat = [](const QString& piece, int times) {
        QString text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // Letters of a right-to-left script in an order that never repeats itself.
    QString hebrew;
    for (int i = 0; i < 600; ++i)
        hebrew += QChar(0x05D0 + (i * i + 3 * i) % 27);
    struct Case {
        const char* name;
        QString title;
        bool cut; // less than half of it is laid out
    };
    const Case cases[] = {
        {"Japanese", repeat(QStringLiteral("日本語のメモ、会議2024-06-11 TODO "), 20), true},
        {"combining marks", repeat(QStringLiteral("e\u0301a\u0308"), 150), true},
        {"surrogate pairs", repeat(QStringLiteral("\U0002000B\U0001F600x"), 150), true},
        {"no width first",
         repeat(QStringLiteral("\u200B"), 300) + repeat(QStringLiteral("wide "), 80), false},
        {"short", QStringLiteral("短い題"), false},
        // Laid out from the run's end: the part that shows is not the start.
        {"right to left", QStringLiteral("memo ") + hebrew, false},
    };
    const QFont font = QApplication::font();
    const int height = TitleListDelegate::itemHeight(font);
    QPalette palette;
    for (const int width : {40, 150, 420}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            QStringListModel model({c.title});
            TitleListDelegate delegate;
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, width, height);
            option.font = font;
            option.palette = palette;
            option.state = QStyle::State_Enabled;
            QImage shown(width, height, QImage::Format_ARGB32_Premultiplied);
            {
                QPainter painter(&shown);
                delegate.paint(&painter, option, model.index(0, 0));
            }

            QImage whole(width, height, QImage::Format_ARGB32_Premultiplied);
            whole.fill(palette.color(QPalette::Base));
            const QRect textRect(12, 0, std::max(0, width - 12), height);
            {
                QPainter painter(&whole);
                painter.setClipRect(textRect);
                painter.setFont(font);
                painter.setPen(palette.color(QPalette::Text));
                QStaticText text(c.title);
                text.setTextFormat(Qt::PlainText);
                QTextOption noWrap;
                noWrap.setWrapMode(QTextOption::NoWrap);
                text.setTextOption(noWrap);
                text.prepare(QTransform(), font);
                painter.drawStaticText(textRect.topLeft(), text);
            }
            EXPECT_EQ(shown.copy(textRect), whole.copy(textRect));
            const QString part = TitleListDelegate::shownPart(c.title, font, textRect.width());
            EXPECT_TRUE(c.title.startsWith(part));
            if (c.cut) {
                EXPECT_LT(part.size(), c.title.size() / 2); // the point of it
            }
        }
    }
}

TEST(TitleList, TheTitlesMadeReadyWhileTheFileIsReadAreTheOnesDrawn) {
    // More long titles than a page: the list is listed with its scroll bar, so the
    // titles made ready during the start-up read must be cut for that narrower width,
    // or every one of them is laid out and drawn again at the first drawing.
    MainWindowFixture f;
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes +=
            toCp932(QStringLiteral("%1 とても長い題名がリストの幅を越えて続いていきます").arg(i)) +
            "\r\nbody\r\n\r\n";
    const QString path = f.writeFile("many.txt", bytes);
    f.options.startupRead = std::make_shared<StartupRead>(toPath(path));
    TMainFm& w = f.start({path});
    w.ListBox1->repaint();
    ASSERT_EQ(w.document().entryCount(), 200);
    ASSERT_TRUE(w.ListBox1->verticalScrollBar()->isVisible());
    const auto* delegate = qobject_cast<const TitleListDelegate*>(w.ListBox1->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const int rowHeight = w.ListBox1->visualRect(w.ListBox1->model()->index(0, 0)).height();
    const int shown = (w.ListBox1->viewport()->height() + rowHeight - 1) / rowHeight;
    EXPECT_GT(delegate->titlesDrawn(), 0);
    EXPECT_LE(delegate->titlesDrawn(), shown + 1);
}
