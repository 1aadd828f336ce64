// An entry of several megabytes: chosen in the list, it comes into the editor in parts
// while the window goes on taking input; until all of it is there, the busy cursor
// shows and the editor takes no typing. Then typing goes into its bytes, and a save
// writes them with every other byte as it was.
#include "support/MainWindowFixture.h"

#include "editing/EditorText.h"
#include "editing/ShownBytes.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <string>

TEST(LargeEntry, ComesInPartsUnderTheBusyCursorAndIsEditedAsItsBytes) {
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

    w.selectEntry(0);
    // The window is back before the text is all there.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    w.REdit->setFocus();
    typeInto(w.REdit, QStringLiteral("ignored"));
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::overrideCursor() && waited.elapsed() < 60000)
        QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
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
