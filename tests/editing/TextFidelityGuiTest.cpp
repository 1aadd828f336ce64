// An edit changes only the bytes it touches: typing, deleting, pasting and undoing in
// the browse editor of the real main window, checked against the bytes saved.
#include "support/MainWindowFixture.h"

#include "editing/ShownBytes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::filesystem::path(FOLIMAR_FIXTURES) / "editing" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture with one run of bytes replaced.
std::string replaced(std::string bytes, const std::string& find, const std::string& with) {
    const std::size_t at = bytes.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos)
        bytes.replace(at, find.size(), with);
    return bytes;
}

void select(QPlainTextEdit* editor, int from, int to) {
    QTextCursor c = editor->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
}

// What the editor shows, exactly: breaks as paragraph separators.
std::u16string shownText(QPlainTextEdit* editor) {
    const QString raw = editor->document()->toRawText();
    return std::u16string(reinterpret_cast<const char16_t*>(raw.utf16()),
                          static_cast<std::size_t>(raw.size()));
}

} // namespace

// odd-bytes.flm: entry 0 holds NEC and IBM duplicate codes, entry 1 bytes that start no
// character and a lead byte standing alone, entry 2 a bare LF and a lone CR inside its
// lines, entry 3 is short; the file ends in Ctrl+Z and text after it.
TEST(TextFidelity, EachEditChangesOnlyItsOwnBytesAndUndoGivesThemBack) {
    enum class Do { Show, Keys, Commit, Paste, Delete };
    struct Row {
        const char* name;
        int entry;
        int from, to; // cursor, or selection
        Do action;
        QString text;
        std::string find, with; // the saved file is the fixture with this replaced
        QString shownAt;        // what the editor shows afterwards, around the edit
    };
    const Row rows[] = {
        {"showing every entry", -1, 0, 0, Do::Show, {}, {}, {}, {}},
        {"typing at the start", 0, 0, 0, Do::Keys, "A", "\xED\x40\xFA\x4A", "A\xED\x40\xFA\x4A",
         QString::fromUtf8("A纊")},
        {"typing Japanese in the middle, next to duplicate codes", 0, 3, 3, Do::Commit,
         QString::fromUtf8("新"), "\x87\x90 dup", "\x87\x90\x90\x56 dup",
         QString::fromUtf8("≒新 dup")},
        {"typing before undecodable bytes", 1, 4, 4, Do::Keys, "x", "bad \x80", "bad x\x80",
         QString("bad x") + QChar(0xF780)},
        {"typing at the end of a line that ends in CR LF after a lone CR", 2, 23, 23, Do::Keys, "!",
         "three\r\n", "three!\r\n", "three!\n"},
        {"typing on the empty last line", 3, 2, 2, Do::Keys, "q", "Z\r\n\r\n", "Z\r\nq\r\n\r\n",
         "Z\nq"},
        {"a typed line break is CR LF, next to a bare LF", 2, 13, 13, Do::Keys, "\r", "one\ntwo",
         "one\r\n\ntwo", "one\n\ntwo"},
        {"deleting across undecodable bytes",
         1,
         2,
         6,
         Do::Delete,
         {},
         "bad \x80\xA0\xFD",
         "ba\xFD",
         QString("ba") + QChar(0xF7FD)},
        // The pasted line break takes the place of the one it replaced, with its byte.
        {"pasting over a bare LF", 2, 13, 14, Do::Paste, "P\nQ", "one\ntwo", "oneP\nQtwo",
         "oneP\nQtwo"},
        {"pasting a line break over a letter", 2, 12, 13, Do::Paste, "P\nQ", "one\ntwo",
         "onP\r\nQ\ntwo", "onP\nQ\ntwo"},
        {"a lone lead byte pairs with the typed letter and shows as their character", 1, 15, 15,
         Do::Keys, "A", "\x81 lone",
         "\x81"
         "A lone",
         QString::fromUtf8("\n、 lone")},
        {"Ctrl+Z typed becomes ?", 3, 1, 1, Do::Commit, QString(QChar(0x1A)), "Z\r\n\r\n",
         "Z?\r\n\r\n", "Z?\n"},
        {"Ctrl+Z pasted becomes ?", 3, 1, 1, Do::Paste, QString("a") + QChar(0x1A) + "b",
         "Z\r\n\r\n", "Za?b\r\n\r\n", "Za?b\n"},
        {"a pasted yen sign is stored as 5C", 3, 1, 1, Do::Paste, QString(QChar(0xA5)), "Z\r\n\r\n",
         "Z\\\r\n\r\n", "Z\\\n"},
    };
    const std::string original = fixture("odd-bytes.flm");
    ASSERT_FALSE(original.empty());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MainWindowFixture f;
        TMainFm& w = f.start({f.writeFile("odd.flm", original)});
        ASSERT_EQ(w.ListBox1->model()->rowCount(), 4);
        ASSERT_FALSE(w.IsModified());
        if (r.action == Do::Show) {
            for (int i = 0; i < 4; ++i)
                w.selectEntry(i);
        } else {
            w.selectEntry(r.entry);
            w.REdit->setFocus();
            select(w.REdit, r.from, r.to);
            switch (r.action) {
            case Do::Keys:
                if (r.text == "\r")
                    QTest::keyClick(w.REdit, Qt::Key_Return);
                else
                    QTest::keyClicks(w.REdit, r.text);
                break;
            case Do::Commit:
                MainWindowFixture::commitText(w.REdit, r.text);
                break;
            case Do::Paste:
                QApplication::clipboard()->setText(r.text);
                w.REdit->paste();
                break;
            case Do::Delete:
                QTest::keyClick(w.REdit, Qt::Key_Delete);
                break;
            case Do::Show:
                break;
            }
            // The editor shows what the stored bytes read back as.
            const std::string_view body =
                w.document().entry(static_cast<std::size_t>(r.entry)).Body;
            EXPECT_EQ(shownText(w.REdit), ShownBytes().show(body));
            EXPECT_TRUE(w.REdit->toPlainText().contains(r.shownAt))
                << w.REdit->toPlainText().toStdString();
        }
        const std::string expected = r.find.empty() ? original : replaced(original, r.find, r.with);
        EXPECT_EQ(w.IsModified(), expected != original);
        w.M_SaveClick();
        EXPECT_EQ(f.readFile("odd.flm"), expected);

        if (r.action != Do::Show) {
            // Undone, the entry has its very bytes again; redone, the edit's; and so on.
            w.REdit->undo();
            EXPECT_EQ(w.document().writtenText(), original);
            w.REdit->redo();
            EXPECT_EQ(w.document().writtenText(), expected);
            w.REdit->undo();
            EXPECT_EQ(w.document().writtenText(), original);
            w.M_SaveClick();
            EXPECT_EQ(f.readFile("odd.flm"), original);
        }
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}

// Deletions undone get the deleted bytes back, also when one undo takes back several
// key presses, and after a redo and a second undo.
TEST(TextFidelity, UndoAndRedoOfDeletionsKeepTheBytes) {
    const std::string original = fixture("odd-bytes.flm");
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("odd.flm", original)});
    for (int entry : {0, 2}) {
        w.selectEntry(entry);
        w.REdit->setFocus();
        w.REdit->moveCursor(QTextCursor::End);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(w.REdit, Qt::Key_Backspace);
        ASSERT_TRUE(w.IsModified());
        QTextDocument* doc = w.REdit->document();
        while (doc->isUndoAvailable())
            doc->undo();
        EXPECT_FALSE(w.IsModified()) << entry;
        while (doc->isRedoAvailable())
            doc->redo();
        EXPECT_TRUE(w.IsModified()) << entry;
        while (doc->isUndoAvailable())
            w.REdit->undo();
        EXPECT_FALSE(w.IsModified()) << entry;
    }
    w.M_SaveClick();
    EXPECT_EQ(f.readFile("odd.flm"), original);
}

// Typing on the empty last line of entry A used to drop A's last line end, and the next
// save merged B into A.
TEST(TextFidelity, TypingOnTheEmptyLastLineKeepsTheEntriesApart) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("ab.txt", "A\r\na1\r\n\r\nB\r\n\r\n")});
    w.selectEntry(0);
    w.REdit->setFocus();
    w.REdit->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.REdit, "x");
    EXPECT_EQ(w.document().entry(0).Body, "A\r\na1\r\nx");
    w.M_SaveClick();
    EXPECT_EQ(f.readFile("ab.txt"), "A\r\na1\r\nx\r\n\r\nB\r\n\r\n");
    EXPECT_FALSE(w.IsModified());
    w.ReloadFile();
    EXPECT_EQ(titles(w), QStringList({"A", "B"}));
}

// Changes the program makes are never edits: showing, clearing, and a change of format.
TEST(TextFidelity, ProgramChangesAndFormatChangesAreNotEdits) {
    const std::string original = fixture("odd-bytes.flm");
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("odd.flm", original)});
    w.selectEntry(0);
    {
        // Format alone, with and without the guard, and a nested guard.
        QTextCursor c(w.REdit->document());
        c.setPosition(0);
        c.setPosition(5, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        const ProgramChange outer(w.programChanges());
        {
            const ProgramChange inner(w.programChanges());
            c.setPosition(2);
            c.setPosition(9, QTextCursor::KeepAnchor);
            c.mergeCharFormat(bold);
        }
        EXPECT_TRUE(w.programChanges().active());
    }
    EXPECT_FALSE(w.programChanges().active());
    EXPECT_FALSE(w.IsModified());
    // A guard left by an exception is gone all the same.
    try {
        const ProgramChange change(w.programChanges());
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(w.programChanges().active());
    // The format change can be undone without touching the text.
    w.REdit->undo();
    EXPECT_FALSE(w.IsModified());
    w.M_SaveClick();
    EXPECT_EQ(f.readFile("odd.flm"), original);
}

// What enters the add editor takes its stored form too, and is stored as shown.
TEST(TextFidelity, TheAddEditorStoresWhatItShows) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    typeInto(w.REdit2, QString::fromUtf8("新") + QChar(0x1A) + QChar(0x301C));
    QApplication::clipboard()->setText(QString("\ra") + QChar(0x1A));
    w.REdit2->paste();
    EXPECT_EQ(w.REdit2->toPlainText(), QString::fromUtf8("新?～\na?"));
    EXPECT_EQ(w.addEditorBytes(), "\x90\x56?\x81\x60\r\na?");
    w.M_ListAddClick();
    EXPECT_EQ(w.document().entry(0).Body, "\x90\x56?\x81\x60\r\na?\r\n");
}

// A drag-move as the editor makes it: in one edit block the selection is cut and its
// text put in at the drop point, and the editor reports one change over both places.
// The moved text keeps its own bytes, and so does everything it passed over.
TEST(TextFidelity, ADragMoveChangesOnlyTheMovedTextsPlace) {
    // Entry 0: T / "mv " 纊 (ED40) ≒ (8790), a bare LF, "ab", a lone CR, "cd".
    // Shown: T=0 break=1 m=2 v=3 space=4 纊=5 ≒=6 LF=7 a=8 b=9 CR=10 c=11 d=12 break=13.
    const std::string original = "T\r\nmv \xED\x40\x87\x90\nab\rcd\r\n\r\nNext\r\n\r\n";
    struct Row {
        const char* name;
        int from, to, dropAt; // in the text before the move
        std::string saved;
    };
    const Row rows[] = {
        {"plain text moved forward past the odd bytes", 2, 5, 11,
         "T\r\n\xED\x40\x87\x90\nab\rmv cd\r\n\r\nNext\r\n\r\n"},
        {"the duplicate codes moved back", 5, 7, 2,
         "T\r\n\xED\x40\x87\x90mv \nab\rcd\r\n\r\nNext\r\n\r\n"},
        {"a bare LF moved past a lone CR", 7, 10, 13,
         "T\r\nmv \xED\x40\x87\x90\rcd\nab\r\n\r\nNext\r\n\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MainWindowFixture f;
        TMainFm& w = f.start({f.writeFile("move.txt", original)});
        w.selectEntry(0);
        QTextDocument* doc = w.REdit->document();
        QTextCursor drop(doc);
        drop.setPosition(r.dropAt);
        drop.beginEditBlock();
        QTextCursor dragged(doc);
        dragged.setPosition(r.from);
        dragged.setPosition(r.to, QTextCursor::KeepAnchor);
        const QString text = dragged.selection().toPlainText(); // what the drag carries
        dragged.removeSelectedText();
        drop.insertText(text);
        drop.endEditBlock();

        const std::string_view body = w.document().entry(0).Body;
        EXPECT_EQ(shownText(w.REdit), ShownBytes().show(body));
        EXPECT_EQ(w.document().writtenText(), r.saved);
        // Undone and redone, as any edit.
        w.REdit->undo();
        EXPECT_EQ(w.document().writtenText(), original);
        w.REdit->redo();
        EXPECT_EQ(w.document().writtenText(), r.saved);

        w.M_SaveClick();
        EXPECT_EQ(f.readFile("move.txt"), r.saved);
        w.ReloadFile();
        EXPECT_EQ(titles(w), QStringList({"T", "Next"}));
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}
