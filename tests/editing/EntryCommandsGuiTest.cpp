// Browse and add mode, showing, editing, storing and deleting entries, and the list's
// drawing, through the real main window.
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QImage>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Entry 1 has two body lines, so REdit shows "B\nb1\nb2\n".
const std::string kThreeEntries = "A\r\na1\r\n\r\nB\r\nb1\r\nb2\r\n\r\nC\r\nc1\r\n\r\n";

// Return starts a new line in the editor.
void pressEnter(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_Return);
}

struct EnabledStates {
    bool listNew, listAdd, listCancel, listDel;
};

// Each command has three controls, and they must agree; only the menu items' states are returned.
EnabledStates enabledStates(TMainFm& w) {
    // Menu item, tool button and pop-up item agree for every command.
    EXPECT_EQ(w.M_ListNew->isEnabled(), w.B_ListNew->isEnabled());
    EXPECT_EQ(w.M_ListNew->isEnabled(), w.P_ListNew->isEnabled());
    EXPECT_EQ(w.M_ListAdd->isEnabled(), w.B_ListAdd->isEnabled());
    EXPECT_EQ(w.M_ListAdd->isEnabled(), w.P_ListAdd->isEnabled());
    EXPECT_EQ(w.M_ListCancel->isEnabled(), w.B_ListCancel->isEnabled());
    EXPECT_EQ(w.M_ListCancel->isEnabled(), w.P_ListCancel->isEnabled());
    EXPECT_EQ(w.M_ListDel->isEnabled(), w.B_ListDel->isEnabled());
    EXPECT_EQ(w.M_ListDel->isEnabled(), w.P_ListDel->isEnabled());
    return {w.M_ListNew->isEnabled(), w.M_ListAdd->isEnabled(), w.M_ListCancel->isEnabled(),
            w.M_ListDel->isEnabled()};
}

} // namespace

TEST(EntryShow, SelectingAnEntryShowsItsBodyPositionAndCount) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    // Clicks the centre of row 1's rectangle, the way a user picks an entry with the mouse.
    QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {},
                      w.ListBox1->visualRect(w.ListBox1->model()->index(1, 0)).center());
    EXPECT_EQ(w.selectedIndex(), 1);
    EXPECT_EQ(w.REdit->toPlainText(), "B\nb1\nb2\n");
    // Panel 1 is the 1-based position over the entry count.
    EXPECT_EQ(w.statusText(1), "2 / 3");
    // Seven characters: B, the break, b, 1, the break, b, 2. The last line break is trimmed.
    EXPECT_EQ(w.statusText(2), "文字数 7 文字");
    const EnabledStates s = enabledStates(w);
    EXPECT_TRUE(s.listNew && s.listDel);
    EXPECT_FALSE(s.listAdd || s.listCancel);
    // Once an entry is selected, the editor accepts typing.
    EXPECT_FALSE(w.REdit->isReadOnly());

    // The keyboard selects as the mouse does.
    QTest::keyClick(w.ListBox1, Qt::Key_Down);
    EXPECT_EQ(w.statusText(1), "3 / 3");
    EXPECT_EQ(w.REdit->toPlainText(), "C\nc1\n");
}

TEST(EntryShow, CountIsGroupedByThousands) {
    MainWindowFixture f;
    // 1234 characters on a single title line, followed by the empty line that ends the entry.
    TMainFm& w = f.start({f.writeFile("m.txt", std::string(1234, 'x') + "\r\n\r\n")});
    w.selectEntry(0);
    EXPECT_EQ(w.statusText(2), "文字数 1,234 文字");
}

TEST(EntryShow, ShowingNeverChangesTheBytesOfAnEntry) {
    // Undecodable bytes, a duplicate-mapped code (NEC-selected IBM row), a half-width
    // katakana, bare LF bytes inside a line, and a wave dash as stored.
    const std::string bytes = "\x80\xa0\xfd\xfe\xff title\r\n"
                              "\xed\x40\xfa\x5c \xb1 \x81\x60\r\n"
                              "line\nwith\nbare LF\r\n\r\n"
                              "\x81\r\n\x82\xa0\x82\r\n\r\n";
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("odd.txt", bytes)});
    // Opening the file does not count as a change.
    ASSERT_FALSE(w.IsModified());
    // Two entries, since only one empty line separates entries here.
    ASSERT_EQ(w.ListBox1->model()->rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // Showing each entry in turn must store nothing.
        w.selectEntry(i);
        EXPECT_FALSE(w.IsModified()) << i;
    }
    // The text that would be written equals the file as read, byte for byte.
    EXPECT_EQ(w.document().writtenText(), bytes);
}

TEST(EntryEdit, TypingStoresIntoTheEntryAndKeepsItsTitle) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(1);
    QTextCursor c = w.REdit->textCursor();
    c.movePosition(QTextCursor::Start);
    w.REdit->setTextCursor(c);
    // "新" is typed before the title, and 0x90 0x56 lands in front of the body's bytes.
    typeInto(w.REdit, "新");
    EXPECT_EQ(w.document().entry(1).Body, "\x90\x56"
                                          "B\r\nb1\r\nb2\r\n");
    // The title stays as it was, even though the first line now starts with another character.
    EXPECT_EQ(w.document().entry(1).Title, "B");
    EXPECT_EQ(titles(w), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(w.IsModified());
}

TEST(EntryEdit, TypedCharactersTakeTheirStoredFormAtOnce) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(0);
    w.REdit->moveCursor(QTextCursor::End);
    // A wave dash becomes the full-width tilde code page 932 holds; an emoji a "?".
    typeInto(w.REdit, QString::fromUtf8("\u301c\U0001F600"));
    EXPECT_TRUE(w.REdit->toPlainText().endsWith(QString::fromUtf8("\uff5e?")));
    // The cursor was after the body's last CR LF, so the two characters are stored after it, as
    // 0x81 0x60 and "?".
    EXPECT_EQ(w.document().entry(0).Body, "A\r\na1\r\n\x81\x60?");
}

TEST(EntryEdit, AnUndecodableByteThatPairsWithItsNewNeighbourShowsAsStored) {
    // 0x81 cannot pair with "9"; once the "9" is deleted it pairs with the next lead byte.
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", std::string("T\r\n\x81"
                                                           "9\x81\x40\r\n\r\n"))});
    w.selectEntry(0);
    QTextCursor c = w.REdit->textCursor();
    c.setPosition(4); // after "T", the break, the escaped byte and "9"
    w.REdit->setTextCursor(c);
    // Backspace deletes the "9", so the escaped 0x81 now stands before the lead byte 0x81.
    QTest::keyClick(w.REdit, Qt::Key_Backspace);
    const std::string body = w.document().entry(0).Body.str();
    EXPECT_EQ(body, "T\r\n\x81\x81\x40\r\n");
    // The editor shows what reading the stored bytes back gives.
    EXPECT_EQ(w.REdit->toPlainText(), QString::fromUtf8("T\n\uff1d@\n"));
}

TEST(EntryEdit, NoTypingWhileNoEntryIsSelected) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    EXPECT_TRUE(w.REdit->isReadOnly());
    // Both typing helpers are tried; neither may reach the read-only editor.
    typeInto(w.REdit, "lost");
    QTest::keyClicks(w.REdit, "lost");
    EXPECT_TRUE(w.REdit->toPlainText().isEmpty());
    EXPECT_FALSE(w.IsModified());
}

TEST(EntryStore, TypedLinesBecomeANewSelectedEntry) {
    MainWindowFixture f;
    // Starts with no file.
    TMainFm& w = f.start();
    typeInto(w.REdit2, "A");
    pressEnter(w.REdit2);
    typeInto(w.REdit2, "a1");
    w.M_ListAdd->trigger();
    EXPECT_EQ(titles(w), QStringList({"A"}));
    EXPECT_EQ(w.selectedIndex(), 0);
    // "a1" was stored without Enter, but the body gains a CR LF after it.
    EXPECT_EQ(w.REdit->toPlainText(), "A\na1\n");
    EXPECT_EQ(w.document().entry(0).Body, "A\r\na1\r\n");
    EXPECT_EQ(w.statusText(1), "1 / 1");
    EXPECT_EQ(w.statusText(2), "文字数 4 文字");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    EXPECT_TRUE(w.REdit->isVisible());
    EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());
    // The new entry is unsaved work.
    EXPECT_TRUE(w.document().hasFileLines());
    EXPECT_TRUE(w.IsModified());
}

TEST(EntryStore, KeepsEditsAndDeletesMadeBefore) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(1);
    w.REdit->moveCursor(QTextCursor::End);
    // "b3" goes after the body's last CR LF, and an edit adds no line end.
    typeInto(w.REdit, "b3");
    w.selectEntry(2);
    // The queued answer says Yes to the delete question.
    f.ui.answers = {UiServices::Answer::Yes};
    w.M_ListDelClick();
    w.M_ListNewClick();
    typeInto(w.REdit2, "D");
    pressEnter(w.REdit2);
    pressEnter(w.REdit2);
    // The empty line between "D" and "E" makes them two entries.
    typeInto(w.REdit2, "E");
    w.M_ListAddClick();
    EXPECT_EQ(titles(w), QStringList({"A", "B", "D", "E"}));
    EXPECT_EQ(w.document().entry(1).Body, "B\r\nb1\r\nb2\r\nb3");
    // The last stored entry, E at index 3, is the one selected.
    EXPECT_EQ(w.selectedIndex(), 3);
    EXPECT_EQ(w.statusText(1), "4 / 4");
    // FileLines is still the file as read.
    EXPECT_EQ(w.document().fileLines()->text(), kThreeEntries);
    EXPECT_TRUE(w.IsModified());
}

TEST(EntryStore, AnEmptyAddEditorInAnEmptyDocumentLeavesNothingSelected) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    w.M_ListAddClick();
    EXPECT_EQ(w.ListBox1->model()->rowCount(), 0);
    EXPECT_EQ(w.selectedIndex(), -1);
    // Nothing is selected, so panel 1 reads 0 over 0.
    EXPECT_EQ(w.statusText(1), "0 / 0");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    // Nothing was stored, so there is nothing to lose.
    EXPECT_FALSE(w.IsModified());
}

TEST(EntryModes, CancelClearsTheAddEditorAndEnablesFollowTheMode) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    EnabledStates s = enabledStates(w);
    EXPECT_TRUE(s.listNew);
    EXPECT_FALSE(s.listAdd || s.listCancel || s.listDel);

    w.B_ListNew->click();
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_EQ(w.statusText(2), "ﾃﾞｰﾀ追加ﾓｰﾄﾞ");
    // The list cannot change the selection in add mode.
    EXPECT_FALSE(w.ListBox1->isEnabled());
    s = enabledStates(w);
    EXPECT_FALSE(s.listNew || s.listDel);
    EXPECT_TRUE(s.listAdd && s.listCancel);
    typeInto(w.REdit2, "draft");

    w.B_ListCancel->click();
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Browse);
    // Cancel throws away the typed draft and adds no entry.
    EXPECT_TRUE(w.REdit2->toPlainText().isEmpty());
    EXPECT_EQ(w.statusText(2), "");
    EXPECT_EQ(w.ListBox1->model()->rowCount(), 3);
}

TEST(EntryDelete, AsksAboutTheTitlesFirstTwentyBytes) {
    struct Case {
        std::string title;
        const char* shown;
    };
    const Case cases[] = {
        {"short", "short"},
        {"123456789012345678901234567890", "12345678901234567890"},
        // The 20th byte starts a double-byte character: that half is dropped.
        {"1234567890123456789\x82\xa0xyz", "1234567890123456789"},
        {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1\x82\xb3",
         "あいうえおかきくけこ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMainFm::deleteQuestion(c.title), QStringLiteral("「") +
                                                        QString::fromUtf8(c.shown) +
                                                        QStringLiteral("・・・」を削除します。"));
}

TEST(EntryDelete, NoKeepsTheEntryYesRemovesIt) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(1);
    // The queued answer says No, so the entry must stay.
    f.ui.answers = {UiServices::Answer::No};
    w.M_ListDel->trigger();
    // Exactly one question box was shown, with the wording, type and buttons checked below.
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, "「B・・・」を削除します。");
    EXPECT_EQ(f.ui.boxes[0].type, UiServices::MessageType::Information);
    EXPECT_EQ(f.ui.boxes[0].buttons, UiServices::Buttons::YesNo);
    EXPECT_EQ(titles(w), QStringList({"A", "B", "C"}));
    EXPECT_FALSE(w.IsModified());

    f.ui.answers = {UiServices::Answer::Yes};
    // The tool button deletes just as the menu item does.
    w.B_ListDel->click();
    EXPECT_EQ(titles(w), QStringList({"A", "C"}));
    // After the delete, nothing is selected and the editor is cleared.
    EXPECT_EQ(w.selectedIndex(), -1);
    EXPECT_TRUE(w.REdit->toPlainText().isEmpty());
    EXPECT_FALSE(enabledStates(w).listDel);
    // The panels say that nothing is selected now.
    EXPECT_EQ(w.statusText(1), "0 / 2");
    EXPECT_EQ(w.statusText(2), "");
    EXPECT_TRUE(w.IsModified());
    // C has moved up to index 1.
    EXPECT_EQ(w.document().entry(1).Body, "C\r\nc1\r\n");
}

// Titles drawn once are copied into place afterwards: the copy must be the very pixels
// the text makes when drawn glyph by glyph (which is what an image of another kind gets).
TEST(EntryList, TitlesCopiedIntoPlaceLookExactlyAsDrawnText) {
    MainWindowFixture f;
    // Two titles with double-byte characters and descenders such as g, j and y, so every part of
    // each glyph must come out the same.
    TMainFm& w = f.start({f.writeFile(
        "m.txt", "\x83\x81\x83\x82 Memo\r\n1\r\n\r\n\x97\x5c\x92\xe8 gjy|W\r\n2\r\n\r\n")});
    w.selectEntry(1);
    QCoreApplication::processEvents();
    QWidget* list = w.ListBox1->viewport();
    // Renders into an image of the given format, then converts to RGB32 so the images can be
    // compared.
    auto render = [list](QImage::Format format) {
        QImage image(list->size(), format);
        list->render(&image);
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage asText = render(QImage::Format_ARGB32);
    // The first RGB32 render draws the titles; the second gets them copied into place.
    const QImage first = render(QImage::Format_RGB32);
    const QImage copied = render(QImage::Format_RGB32);
    EXPECT_EQ(first, asText);
    EXPECT_EQ(copied, asText);
    // And the text is there at all: more than the background right of the markers.
    const QColor background = w.ListBox1->palette().color(QPalette::Base);
    int inked = 0;
    // Columns from x 12 onward lie right of the 8 by 8 markers, which end at x 9.
    for (int x = 12; x < copied.width(); ++x)
        for (int y = 0; y < copied.height(); ++y)
            inked += copied.pixelColor(x, y) != background;
    // More than 20 pixels differ from the background, so the comparisons above did not just match
    // empty images.
    EXPECT_GT(inked, 20);
}

TEST(EntryList, MarkersShowTheSelectionAndTheBackgroundNeverChanges) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", kThreeEntries)});
    w.selectEntry(1);
    QCoreApplication::processEvents();
    const QImage image = w.ListBox1->viewport()->grab().toImage();
    const QColor background = w.ListBox1->palette().color(QPalette::Base);
    for (int row = 0; row < 3; ++row) {
        const QRect r = w.ListBox1->visualRect(w.ListBox1->model()->index(row, 0));
        // The selected row's marker is filled red, the others blue.
        const QColor fill = row == 1 ? QColor(255, 0, 0) : QColor(0, 0, 255);
        EXPECT_EQ(image.pixelColor(r.left() + 5, r.top() + 5), fill) << row;
        // Outline: the 8 x 8 square's edges are black; just outside it is background.
        EXPECT_EQ(image.pixelColor(r.left() + 2, r.top() + 2), QColor(Qt::black)) << row;
        EXPECT_EQ(image.pixelColor(r.left() + 9, r.top() + 9), QColor(Qt::black)) << row;
        EXPECT_EQ(image.pixelColor(r.left() + 10, r.top() + 5), background) << row;
        // Far right of the title: the list's own background, selected or not.
        EXPECT_EQ(image.pixelColor(r.right() - 2, r.top() + 5), background) << row;
        // A row is at least 12 pixels high, enough for the marker drawn from y 2 to y 9.
        EXPECT_GE(r.height(), 12);
    }
}
