// Entries the editor cannot lay out as they are: a line too long for it is shown in
// part and read-only, never crashing the window, its bytes kept; a line without a place
// to break wraps anywhere instead of at the cost of the square of its length.
#include "support/MainWindowFixture.h"

#include "editing/EditorPart.h"
#include "editing/LineWrap.h"

#include <QAction>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <string>

namespace {

// A document whose first entry holds `line` after its title, and a plain entry B.
std::string withLine(const std::string& line) {
    return "T\r\n" + line + "\r\ntail\r\n\r\nB\r\nb\r\n\r\n";
}

// REdit's display lines, its layout complete.
int displayLines(QPlainTextEdit* editor) {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(editor->document()->documentLayout());
    int lines = 0;
    for (QTextBlock block = editor->document()->firstBlock(); block.isValid();
         block = block.next()) {
        layout->ensureBlockLayout(block);
        lines += block.layout()->lineCount();
    }
    return lines;
}

} // namespace

// A line longer than the editor takes: the entry is shown read-only, its long line cut,
// with the reason said; typing changes nothing, and a save writes its bytes whole.
TEST(LongLines, AnEntryTheEditorCannotTakeIsShownInPartReadOnly) {
    struct Case {
        const char* name;
        std::size_t length;
        EditorPart::Fit fit;
    };
    const Case cases[] = {
        {"just over the editor's line limit", EditorPart::maxLineBytes + 5,
         EditorPart::Fit::LineTooLong},
        // Beyond what the text layout's 32-bit sizes can hold: it spent over a minute
        // and gigabytes on it before showing nothing sensible.
        {"80 million characters", 80'000'000, EditorPart::Fit::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const std::string bytes = withLine(std::string(c.length, 'x'));
        const QString doc = f.writeFile("long.txt", bytes);
        TMainFm& w = f.start({doc});
        ASSERT_EQ(titles(w), QStringList({"T", "B"}));

        w.selectEntry(0);
        EXPECT_EQ(f.ui.messages, QStringList({TMainFm::shownPartMessage(c.fit)}));
        EXPECT_TRUE(w.REdit->isReadOnly());
        const QString shown = w.REdit->toPlainText();
        EXPECT_EQ(shown.size(), static_cast<qsizetype>(2 + EditorPart::shownLineBytes + 1 + 5));
        EXPECT_TRUE(shown.startsWith(QStringLiteral("T\nxxx")));
        EXPECT_TRUE(shown.endsWith(QStringLiteral("xxx\ntail\n")));

        // Nothing typed or pasted reaches the entry.
        w.REdit->setFocus();
        QTest::keyClicks(w.REdit, "abc");
        MainWindowFixture::commitText(w.REdit, QStringLiteral("メモ"));
        EXPECT_FALSE(w.IsModified());
        EXPECT_EQ(w.REdit->toPlainText().size(), shown.size());

        // The other entry is an entry as any other.
        w.selectEntry(1);
        EXPECT_FALSE(w.REdit->isReadOnly());
        EXPECT_EQ(w.REdit->toPlainText(), QStringLiteral("B\nb\n"));
        EXPECT_EQ(f.ui.messages.size(), 1);

        // Its bytes go back to disk as they came.
        typeInto(w.REdit, QStringLiteral("Z"));
        w.M_Save->trigger();
        EXPECT_TRUE(f.readPath(doc) ==
                    "T\r\n" + std::string(c.length, 'x') + "\r\ntail\r\n\r\nZB\r\nb\r\n\r\n");
        EXPECT_TRUE(f.ui.errors.isEmpty());
    }
}

// At the right edge a line breaks at a word boundary where it has one; a run without
// any (letters without a blank, NUL bytes) breaks anywhere, which lays out in time
// proportional to its length, every display line filled.
TEST(LongLines, ARunWithoutAPlaceToBreakWrapsAnywhere) {
    struct Case {
        const char* name;
        std::string line;
        QTextOption::WrapMode mode;
    };
    std::string words;
    while (words.size() < 20'000)
        words += "word ";
    std::string japanese;
    while (japanese.size() < 20'000)
        japanese += "\x93\xFA\x96\x7B\x8C\xEA"; // 日本語
    const Case cases[] = {
        {"letters without a blank", std::string(20'000, 'x'), QTextOption::WrapAnywhere},
        {"NUL bytes", std::string(20'000, '\0'), QTextOption::WrapAnywhere},
        {"a short run", std::string(LineWrap::longestRun, 'x'),
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"words", words, QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"Japanese", japanese, QTextOption::WrapAtWordBoundaryOrAnywhere},
    };
    MainWindowFixture f;
    std::string memo;
    for (const Case& c : cases)
        memo += std::string("T\r\n") + c.line + "\r\n\r\n";
    TMainFm& w = f.start({f.writeFile("wrap.txt", memo)});
    w.resize(600, 400);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        w.selectEntry(i);
        EXPECT_EQ(w.REdit->wordWrapMode(), c.mode);
        EXPECT_EQ(w.REdit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_GT(displayLines(w.REdit), 10);
        if (c.mode == QTextOption::WrapAnywhere) {
            // Every display line of the run but its last is full.
            const QTextLayout* layout = w.REdit->document()->firstBlock().next().layout();
            const int perLine = layout->lineAt(0).textLength();
            for (int l = 0; l + 1 < layout->lineCount(); ++l)
                EXPECT_NEAR(layout->lineAt(l).textLength(), perLine, 1) << l;
        }
        // Switching wrap off and on again keeps the choice.
        w.M_Wordwrap->trigger();
        w.M_Wordwrap->trigger();
        EXPECT_EQ(w.REdit->wordWrapMode(), c.mode);
    }
    EXPECT_FALSE(w.IsModified());
    EXPECT_TRUE(f.ui.messages.isEmpty());
}
