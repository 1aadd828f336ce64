// An entry of several megabytes: chosen in the list, it is made into the editor's text
// on another thread while the window goes on taking input; until all of it is there,
// the busy cursor shows over the editor (the list keeps its own) and the editor takes no
// typing. Then typing goes into its
// bytes, and a save writes them with every other byte as it was.
#include "support/MainWindowFixture.h"

#include "editing/EditorText.h"
#include "editing/ShownBytes.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextCursor>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// What the editor shows for `bytes`: one character a unit, one break a line end.
QString shownText(const std::string& bytes) {
    ShownBytes map;
    const std::u16string shown = map.show(bytes);
    QString text(reinterpret_cast<const QChar*>(shown.data()),
                 static_cast<qsizetype>(shown.size()));
    return text.replace(QChar(u'\u2029'), QLatin1Char('\n'));
}

// Whether the hourglass is over the editor `w` shows entries in, and over it alone.
bool busyOverEditorOnly(TMainFm& w) {
    return w.REdit->viewport()->cursor().shape() == Qt::WaitCursor &&
           w.ListBox1->viewport()->cursor().shape() != Qt::WaitCursor &&
           !QGuiApplication::overrideCursor();
}

// Until the editor's busy cursor has gone (no editor: the window went) and no work is
// left on another thread.
void waitUntilShown(TMainFm* w) {
    QElapsedTimer waited;
    waited.start();
    do {
        QThreadPool::globalInstance()->waitForDone(100);
        QCoreApplication::processEvents();
    } while (((w && w->REdit->viewport()->cursor().shape() == Qt::WaitCursor) ||
              QThreadPool::globalInstance()->activeThreadCount() > 0) &&
             waited.elapsed() < 60000);
}

std::string largeBody(const std::string& word) {
    std::string body;
    for (int i = 0; body.size() < EditorText::kSteppedText + 1000; ++i)
        body += "\x83\x81 " + word + " " + std::to_string(i) + "\r\n";
    return body + "end";
}

} // namespace

// Whatever happens while a very large entry is still on its way, the editor ends up
// showing what the window last chose, never the late text of an entry no longer shown.
TEST(LargeEntry, ALateTextIsDroppedWhateverCameMeanwhile) {
    const std::string one = "one\r\n" + largeBody("one");
    const std::string two = "two\r\n" + largeBody("two");
    const std::string file = one + "\r\n\r\nsmall\r\nbody\r\n\r\n" + two + "\r\n\r\n";
    const std::string other = "other\r\ntext\r\n\r\n";
    struct Case {
        const char* what;
        std::function<void(MainWindowFixture&, TMainFm&)> meanwhile;
        QString shown; // after all is done
        bool modified = false;
    };
    const Case cases[] = {
        {"a small entry chosen", [](MainWindowFixture&, TMainFm& w) { w.selectEntry(1); },
         QStringLiteral("small\nbody\n")},
        {"another large entry chosen", [](MainWindowFixture&, TMainFm& w) { w.selectEntry(2); },
         shownText(two + "\r\n")},
        {"the entry deleted",
         [](MainWindowFixture& f, TMainFm& w) {
             f.ui.answers = {UiServices::Answer::Yes};
             w.M_ListDel->trigger();
         },
         QString(), true},
        {"another file opened",
         [&other](MainWindowFixture& f, TMainFm& w) {
             f.ui.openChoices = {f.writeFile("other.txt", other)};
             w.M_Open->trigger();
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowFixture f;
        TMainFm& w = f.start();
        f.ui.openChoices = {f.writeFile("large.txt", file)};
        w.M_Open->trigger();
        const Qt::CursorShape editorCursor = w.REdit->viewport()->cursor().shape();
        w.selectEntry(0);
        ASSERT_TRUE(busyOverEditorOnly(w));
        c.meanwhile(f, w);
        waitUntilShown(&w);
        // Back to the editor's own, the text in or its making given up.
        ASSERT_EQ(w.REdit->viewport()->cursor().shape(), editorCursor);
        EXPECT_TRUE(w.REdit->toPlainText() == c.shown)
            << w.REdit->toPlainText().left(40).toStdString();
        EXPECT_EQ(w.IsModified(), c.modified);
        // The editor takes typing again.
        if (!c.shown.isEmpty()) {
            w.REdit->setFocus();
            typeInto(w.REdit, QStringLiteral("z"));
            EXPECT_TRUE(w.REdit->toPlainText().contains(QLatin1Char('z')));
            EXPECT_TRUE(w.IsModified());
        }
    }
    // The window goes while the text is still being made.
    {
        MainWindowFixture f;
        TMainFm& w = f.start();
        f.ui.openChoices = {f.writeFile("large.txt", file)};
        w.M_Open->trigger();
        w.selectEntry(2);
    }
    waitUntilShown(nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(LargeEntry, ComesInUnderTheBusyCursorAndIsEditedAsItsBytes) {
    // Lines of Japanese and ASCII, a lone CR and a bare LF among them, an undecodable byte.
    std::string body;
    for (int i = 0; body.size() < 3 * EditorText::kSteppedText; ++i)
        body += "\x83\x81\x83\x82 line " + std::to_string(i) +
                (i % 1000 == 7   ? "\r"
                 : i % 1000 == 9 ? "\n"
                                 : "\r\n") +
                (i % 5000 == 3 ? "\x80" : "");
    body += "end\r\n";
    const std::string file = "large\r\n" + body + "\r\nsmall\r\n\r\n";
    MainWindowFixture f;
    TMainFm& w = f.start();
    f.ui.openChoices = {f.writeFile("large.txt", file)};
    w.M_Open->trigger();
    const Qt::CursorShape editorCursor = w.REdit->viewport()->cursor().shape();

    w.selectEntry(0);
    // The window is back before the text is all there.
    ASSERT_TRUE(busyOverEditorOnly(w));
    w.REdit->setFocus();
    typeInto(w.REdit, QStringLiteral("ignored"));
    waitUntilShown(&w);
    ASSERT_EQ(w.REdit->viewport()->cursor().shape(), editorCursor);
    EXPECT_FALSE(w.IsModified()) << "nothing typed while it came in was taken";
    // All of it, as it reads: one character a unit, one break a line end.
    ShownBytes map;
    const std::u16string shown = map.show("large\r\n" + body);
    QString editorText(reinterpret_cast<const QChar*>(shown.data()),
                       static_cast<qsizetype>(shown.size()));
    editorText.replace(QChar(u'\u2029'), QLatin1Char('\n'));
    EXPECT_TRUE(w.REdit->toPlainText() == editorText);

    // Typed in the middle and at the start: only those bytes change.
    QTextCursor caret = w.REdit->textCursor();
    caret.setPosition(w.REdit->document()->characterCount() / 2);
    w.REdit->setTextCursor(caret);
    typeInto(w.REdit, QStringLiteral("x"));
    caret.setPosition(0);
    w.REdit->setTextCursor(caret);
    typeInto(w.REdit, QStringLiteral("y"));
    EXPECT_TRUE(w.IsModified());
    w.M_Save->trigger();
    const std::string saved = f.readFile("large.txt");
    ASSERT_EQ(saved.size(), file.size() + 2);
    EXPECT_EQ(saved.substr(0, 6), "ylarge") << "typed at the start of the entry";
    std::string expected = file;
    expected.insert(0, "y");
    // The one other difference: the "x" somewhere in the middle.
    std::size_t at = 0;
    while (at < expected.size() && saved[at] == expected[at])
        ++at;
    ASSERT_LT(at, expected.size());
    EXPECT_EQ(saved[at], 'x');
    EXPECT_EQ(saved.substr(at + 1), expected.substr(at));
}
