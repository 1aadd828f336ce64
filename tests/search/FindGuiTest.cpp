// Find and find next across the entries, and the find dialog, through the real main
// window.
#include "support/MainWindowFixture.h"

#include "gui/QtText.h"
#include "platform/IniFile.h"
#include "search/FindDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString notFound(const QString& text) {
    return QStringLiteral("「") + text + QStringLiteral("」は見つかりません。");
}

// Opens the dialog, fills it in and presses its Find Next.
void find(TMainFm& w, const QString& text, bool matchCase = false) {
    w.M_FindStartClick();
    // The dialog is in front before the user can type into it.
    makeActive(w.FindDialog1);
    w.FindDialog1->textField->setText(text);
    w.FindDialog1->matchCaseBox->setChecked(matchCase);
    QTest::mouseClick(w.FindDialog1->findNextButton, Qt::LeftButton);
}

// Each bold run of the editor as "text@position".
QStringList boldRuns(QPlainTextEdit* editor) {
    QStringList runs;
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                runs << QStringLiteral("%1@%2")
                            .arg(it.fragment().text())
                            .arg(it.fragment().position());
    return runs;
}

// The editor's display lines, each block laid out first; an empty last line does not
// count.
int displayLines(QPlainTextEdit* editor) {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(editor->document()->documentLayout());
    int lines = 0;
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) {
        if (b.length() <= 1 && !b.next().isValid())
            break;
        layout->ensureBlockLayout(b);
        lines += b.layout()->lineCount();
    }
    return lines;
}

std::string entries(const std::vector<std::string>& bodies) {
    std::string out;
    for (const std::string& body : bodies)
        out += body + "\r\n\r\n";
    return out;
}

} // namespace

// Entries 0 and 2 hold the text: a hit, Find Next to the second, a miss, a dead F3.
TEST(Find, StepsFromHitToHitUntilTheMissAndThenFindNextRestsUntilTheNextHit) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", "one abc\r\n\r\ntwo\r\n\r\nthree\r\nabc\r\n\r\n")});
    makeActive(&w);
    // Passing over an entry sets REdit's default style from the settings file.
    IniFile(f.dir() / "Folimar.ini").writeString("Font", "MemoStyle", "fsItalic");

    find(w, QStringLiteral("abc"));
    EXPECT_EQ(w.selectedIndex(), 0);
    EXPECT_EQ(w.FindIndex, 1);
    EXPECT_FALSE(w.FindDialog1->isVisible());
    // F3 works at once: the window itself is active again, not only through the hidden
    // dialog that Qt 6.8 still counts as part of it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }));
    EXPECT_EQ(w.REdit->toPlainText(), "one abc\n");
    EXPECT_EQ(boldRuns(w.REdit), QStringList{"abc@4"});
    EXPECT_EQ(w.REdit->textCursor().position(), 0);
    EXPECT_FALSE(w.REdit->textCursor().hasSelection());
    EXPECT_FALSE(w.REdit->font().italic()); // no entry passed over

    QTest::mouseClick(w.B_FindNext, Qt::LeftButton);
    EXPECT_EQ(w.selectedIndex(), 2);
    EXPECT_EQ(w.FindIndex, 3);
    EXPECT_EQ(w.statusText(1), "3 / 3");
    EXPECT_EQ(boldRuns(w.REdit), QStringList{"abc@6"});
    EXPECT_TRUE(w.REdit->font().italic());
    EXPECT_TRUE(f.ui.messages.isEmpty());

    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(f.ui.messages, QStringList{notFound("abc")});
    EXPECT_EQ(w.FindIndex, 0);
    EXPECT_EQ(w.selectedIndex(), 2);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(f.ui.messages.size(), 1);

    // A miss from the dialog leaves it open; its Find Next then starts at the first entry.
    find(w, QStringLiteral("zzz"));
    EXPECT_TRUE(w.FindDialog1->isVisible());
    EXPECT_EQ(f.ui.messages.last(), notFound("zzz"));
    w.FindDialog1->textField->setText("ABC");
    QTest::mouseClick(w.FindDialog1->findNextButton, Qt::LeftButton);
    EXPECT_EQ(w.selectedIndex(), 0);
    EXPECT_EQ(w.FindIndex, 1);
    // Opening the dialog again starts over, and Find Next rests until the next hit.
    w.M_FindStartClick();
    EXPECT_EQ(w.FindIndex, 0);
    w.M_FindNextClick();
    EXPECT_EQ(w.selectedIndex(), 0);
    EXPECT_EQ(f.ui.messages.size(), 2);
    EXPECT_TRUE(f.ui.errors.isEmpty());
}

TEST(Find, MatchesBytesByTheirCharactersAndFoldsOnlyASCIILetters) {
    struct Case {
        const char* name;
        std::vector<std::string> bodies;
        const char* text; // UTF-8
        bool matchCase;
        int hit; // -1: not found
        QStringList bold;
    };
    const Case cases[] = {
        {"ABC found without match case, not bold", {"x", "T\r\nABC"}, "abc", false, 1, {}},
        {"ABC not found with match case", {"x", "T\r\nABC"}, "abc", true, -1, {}},
        {"only the exact occurrence is bold", {"T\r\nABC abc"}, "abc", false, 0, {"abc@6"}},
        {"full-width letters do not fold", {"\x82\x60"}, "ａ", false, -1, {}},
        {"the title line is searched", {"x", "Title key\r\nbody"}, "key", false, 1, {"key@6"}},
        {"no hit on the second byte of a double-byte character",
         {"\x83\x41", "xA"},
         "A",
         false,
         1,
         {"A@1"}},
        {"a trail byte is never folded", {"\x83\x61", "T\r\na"}, "A", false, 1, {}},
        {"a double-byte text keeps to character starts",
         {"\x83\x83\x41", "x\x83\x41"},
         "ア",
         false,
         1,
         {"ア@1"}},
        {"a character found under its other code, and made bold",
         {"x", "T\r\n\xED\x40"},
         "纊",
         false,
         1,
         {"纊@2"}},
        {"the same with match case", {"\x87\x90"}, "≒", true, 0, {"≒@0"}},
        {"the message shows the text as typed", {"x"}, "aBc", false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        TMainFm& w = f.start({f.writeFile("m.txt", entries(c.bodies))});
        const QString text = QString::fromUtf8(c.text);
        find(w, text, c.matchCase);
        EXPECT_EQ(w.selectedIndex(), c.hit);
        if (c.hit >= 0) {
            EXPECT_EQ(boldRuns(w.REdit), c.bold);
            EXPECT_TRUE(f.ui.messages.isEmpty());
        } else {
            EXPECT_EQ(f.ui.messages, QStringList{notFound(text)});
        }
        EXPECT_FALSE(w.IsModified());
    }
}

// Occurrences on a line that wraps: one pass per display line, each line counted once
// it has been laid out at the editor's width. Before a longer entry is drawn, the
// editor has laid out only some of its lines.
TEST(Find, OneOccurrenceIsBoldForEachDisplayLine) {
    auto line = [](const std::string& key, int fill) {
        std::string out = key;
        for (int part = 0; part < 2; ++part) {
            for (int i = 0; i < fill; ++i)
                out += " wxyz";
            out += " " + key;
        }
        return out;
    };
    // Lines without the text, then one line with it 70 times.
    std::string many = "many\r\n";
    for (int i = 0; i < 30; ++i)
        many += line("", 12) + "\r\n";
    for (int i = 0; i < 70; ++i)
        many += "ghi ";
    many += "\r\n";
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", line("abc", 24) + "\r\n\r\ntitle\r\n" +
                                                   line("def", 24) + "\r\n\r\n" + many + "\r\n")});
    struct Case {
        const char* key;
        int entry;
        int occurrences;
        int unwrapped;          // bold runs without wrap: one per line of the entry
        std::vector<int> lines; // display lines the entry is then wrapped over, at least
    };
    const Case cases[] = {
        {"abc", 0, 3, 1, {2, 3}},
        {"def", 1, 3, 2, {3}},
        {"ghi", 2, 70, 32, {62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        w.M_WordwrapClick();
        ASSERT_EQ(w.REdit->lineWrapMode(), QPlainTextEdit::NoWrap);
        find(w, c.key);
        EXPECT_EQ(w.selectedIndex(), c.entry);
        EXPECT_EQ(boldRuns(w.REdit).size(), c.unwrapped);

        w.M_WordwrapClick();
        for (int wanted : c.lines) {
            SCOPED_TRACE(wanted);
            int lines = 0;
            for (int width = 2400; width >= 300 && lines < wanted; width -= 10) {
                w.resize(width, w.height());
                QCoreApplication::processEvents();
                w.selectEntry(c.entry);
                lines = displayLines(w.REdit);
            }
            ASSERT_GE(lines, wanted);
            find(w, c.key);
            EXPECT_EQ(boldRuns(w.REdit).size(), std::min(lines, c.occurrences));
        }
    }
}

TEST(Find, GoesOnFromFindIndexWhateverDocumentIsOpenNow) {
    auto bodies = [](int count, std::initializer_list<int> withKey) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back(std::string("e").append(std::to_string(i)));
        for (int i : withKey)
            out[static_cast<std::size_t>(i)] += " key";
        return entries(out);
    };
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("ten.txt", bodies(10, {7}))});
    const QString five = f.writeFile("five.txt", bodies(5, {0, 1, 2, 3, 4}));
    const QString twelve = f.writeFile("twelve.txt", bodies(12, {3, 8}));

    find(w, "key");
    EXPECT_EQ(w.FindIndex, 8);
    f.ui.openChoices = {five};
    w.M_OpenClick();
    w.M_FindNextClick(); // nothing from index 8 of five entries
    EXPECT_EQ(f.ui.messages, QStringList{notFound("key")});
    EXPECT_EQ(w.FindIndex, 0);

    f.ui.openChoices = {f.path("ten.txt")};
    w.M_OpenClick();
    find(w, "key");
    f.ui.openChoices = {twelve};
    w.M_OpenClick();
    w.M_FindNextClick();
    EXPECT_EQ(w.selectedIndex(), 8);
    EXPECT_EQ(w.FindIndex, 9);

    // A hit on the last entry: Find Next examines nothing.
    find(w, "e11");
    EXPECT_EQ(w.FindIndex, 12);
    w.M_FindNextClick();
    EXPECT_EQ(f.ui.messages.size(), 2);
    EXPECT_EQ(w.FindIndex, 0);
}

TEST(Find, AHitInAddModeLeavesTheAddEditorInFront) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", "A\r\n\r\nB key\r\n\r\n")});
    w.M_ListNewClick();
    typeInto(w.REdit2, QStringLiteral("typed"));
    find(w, "key");
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_EQ(w.selectedIndex(), 1);
    EXPECT_FALSE(w.ListBox1->isEnabled());
    EXPECT_TRUE(w.REdit2->isVisible());
    EXPECT_FALSE(w.REdit->isVisible());
    EXPECT_EQ(w.REdit->toPlainText(), "B key\n");
    EXPECT_EQ(w.REdit2->toPlainText(), "typed");
    EXPECT_EQ(w.addEditorBytes(), "typed");
}

TEST(Find, WithoutADocumentTheDialogClosesAndTheMessageShows) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    find(w, "abc");
    EXPECT_FALSE(w.FindDialog1->isVisible());
    EXPECT_EQ(f.ui.messages, QStringList{notFound("abc")});
    EXPECT_EQ(w.FindIndex, 0);
    w.M_FindNextClick();
    EXPECT_EQ(f.ui.messages.size(), 1);
}

// Bold is formatting: the entry's bytes stay, undo has nothing to take back, and the
// next entry shown is plain.
TEST(Find, BoldRunsAreNoEdit) {
    const std::string file = "A key\r\n\x80 key\r\n\r\nB\r\n\r\n";
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", file)});
    find(w, "key");
    EXPECT_EQ(boldRuns(w.REdit), (QStringList{"key@2", "key@8"}));
    EXPECT_FALSE(w.IsModified());
    EXPECT_FALSE(w.REdit->document()->isUndoAvailable());
    w.REdit->setFocus();
    QTest::keyClicks(w.REdit, "z");
    EXPECT_EQ(w.document().entry(0).Body, "zA key\r\n\x80 key\r\n");
    w.REdit->undo();
    EXPECT_FALSE(w.IsModified());
    w.selectEntry(1);
    EXPECT_TRUE(boldRuns(w.REdit).isEmpty());
    w.M_SaveClick();
    EXPECT_EQ(f.readFile("m.txt"), file);
}

TEST(FindDialog, IsModelessKeepsItsTextAndClosesOnCancel) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    w.M_FindStartClick();
    FindDialog& d = *w.FindDialog1;
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.isModal());
    EXPECT_EQ(d.windowTitle(), "検索");
    EXPECT_EQ(d.textLabel->text(), "検索する文字列(&N):");
    EXPECT_EQ(d.textLabel->buddy(), d.textField);
    EXPECT_EQ(d.matchCaseBox->text(), "大文字と小文字を区別する(&C)");
    EXPECT_FALSE(d.matchCaseBox->isChecked());
    EXPECT_EQ(d.findNextButton->text(), "次を検索(&F)");
    EXPECT_TRUE(d.findNextButton->isDefault());
    EXPECT_EQ(d.cancelButton->text(), "キャンセル");
    // Nothing to find, nothing to press.
    EXPECT_FALSE(d.findNextButton->isEnabled());
    QTest::keyClicks(d.textField, "abc");
    EXPECT_TRUE(d.findNextButton->isEnabled());
    d.matchCaseBox->setChecked(true);
    QTest::mouseClick(d.cancelButton, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    w.M_FindStartClick();
    EXPECT_EQ(&d, w.FindDialog1);
    EXPECT_EQ(d.findText(), "abc");
    EXPECT_TRUE(d.matchCase());
    // Enter in the field is Find Next.
    QTest::keyClick(d.textField, Qt::Key_Return);
    EXPECT_EQ(f.ui.messages, QStringList{notFound("abc")});
}

// One line of at most 255 bytes of code page 932, as it will be searched for.
TEST(FindDialog, TheTextIsOneLineOfAtMost255StoredBytes) {
    const QString a254(254, QLatin1Char('a'));
    struct Case {
        const char* name;
        QString start;
        int cursor;
        enum { Type, Commit, Paste } how;
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {"typing into a full field does nothing", a254 + "a", 255, Case::Type, "b", a254 + "a"},
        {"a double-byte character that does not fit whole stays out", a254, 254, Case::Commit, "あ",
         a254},
        {"one that fits goes in", QString(253, 'a'), 253, Case::Commit, "あ",
         QString(253, 'a') + "あ"},
        {"a long paste is cut between characters", "", 0, Case::Paste, QString(200, u'あ'),
         QString(127, u'あ')},
        {"a paste in the middle keeps the text after it", "xy", 1, Case::Paste, QString(300, 'b'),
         "x" + QString(253, 'b') + "y"},
        {"what code page 932 cannot hold is ?", "", 0, Case::Paste, QString::fromUtf8("a😀\u301C"),
         QString::fromUtf8("a?～")},
        {"a pasted text with line breaks gives its first line", "", 0, Case::Paste, "one\r\ntwo",
         "one"},
        {"a yen sign and an overline are stored as 5C and 7E", "", 0, Case::Paste,
         QString::fromUtf8("¥‾"), "\\~"},
    };
    MainWindowFixture f;
    TMainFm& w = f.start();
    w.M_FindStartClick();
    QLineEdit* field = w.FindDialog1->textField;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.start);
        field->setCursorPosition(c.cursor);
        switch (c.how) {
        case Case::Type:
            QTest::keyClicks(field, c.input);
            break;
        case Case::Commit:
            MainWindowFixture::commitText(field, c.input);
            break;
        case Case::Paste:
            QApplication::clipboard()->setText(c.input);
            field->paste();
            break;
        }
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_LE(w.FindDialog1->findBytes().size(), 255u);
        EXPECT_EQ(fromCp932(w.FindDialog1->findBytes()), field->text());
    }
}
