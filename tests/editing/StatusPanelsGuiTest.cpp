// The status panels and the caret after commands that change the selection or the mode
// without a click in the list, and the hint of a menu item that cannot be chosen.
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const std::string kThreeEntries = "A\r\na1\r\n\r\nB\r\nb1\r\n\r\nC\r\nc1\r\n\r\n";

} // namespace

TEST(StatusPanels, FollowTheSelectionAfterDeleteCancelledAddModeAndCancelledOpen) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(1);
    ASSERT_EQ(w.statusText(1), "2 / 3");
    const QString count = w.statusText(2);
    ASSERT_TRUE(count.startsWith("文字数"));

    w.M_ListNewClick();
    EXPECT_EQ(w.statusText(2), "ﾃﾞｰﾀ追加ﾓｰﾄﾞ");
    w.M_ListCancelClick();
    EXPECT_EQ(w.statusText(1), "2 / 3");
    EXPECT_EQ(w.statusText(2), count);

    // Open, cancelled from add mode: browse mode with the selection as it was.
    w.M_ListNewClick();
    f.ui.openChoices = {std::nullopt};
    w.M_OpenClick();
    EXPECT_EQ(w.statusText(1), "2 / 3");
    EXPECT_EQ(w.statusText(2), count);

    f.ui.answers = {UiServices::Answer::Yes};
    w.M_ListDelClick();
    EXPECT_EQ(w.statusText(1), "0 / 2");
    EXPECT_EQ(w.statusText(2), "");
}

TEST(StoredEntry, TheCaretWaitsWhereTypingGoesOn) {
    const struct {
        const char* typed;
        int caret;
    } cases[] = {{"new", 3}, {"new\r\nline", 8}, {"first\r\n\r\nnext\r\n", 5}};
    for (const auto& c : cases) {
        MainWindowFixture f;
        TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
        w.M_ListNewClick();
        typeInto(w.REdit2, QString::fromUtf8(c.typed));
        w.M_ListAddClick();
        EXPECT_EQ(w.REdit->textCursor().position(), c.caret) << c.typed;
    }
}

TEST(MenuHints, ADisabledItemShowsItsHintWhenHighlighted) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    makeActive(&w);
    ASSERT_FALSE(w.M_ListAdd->isEnabled());
    w.menuBar()->setActiveAction(w.M_List->menuAction());
    ASSERT_TRUE(w.M_List->isVisible());
    w.M_List->setActiveAction(w.M_ListAdd);
    EXPECT_EQ(w.M_List->activeAction(), w.M_ListAdd);
    EXPECT_EQ(w.statusText(0), w.M_ListAdd->statusTip());
    EXPECT_FALSE(w.statusText(0).isEmpty());
    // It still does nothing.
    QTest::keyClick(w.M_List, Qt::Key_Return);
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    w.M_List->close();
    w.menuBar()->setActiveAction(nullptr);
}
