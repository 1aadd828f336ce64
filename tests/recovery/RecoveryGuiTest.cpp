// The recovery journal through the real window: what was typed in an entry and in add
// mode comes back after the program went without saving, by the question at start-up
// or on open; the user's file is never written by it; a save, New, Open or a close that
// discards leaves no journal behind.
#include "recovery/RecoveryCommands.h"

#include "support/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QThreadPool>

namespace {

using Answer = UiServices::Answer;

const std::string kTwo = "A\r\na1\r\n\r\nB\r\nb1\r\n\r\n";

std::vector<std::filesystem::path> journals(MainWindowFixture& f) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(f.dir() / "recovery", error), end;
         !error && it != end; it.increment(error))
        found.push_back(it->path());
    return found;
}

// Lets the queued question come.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Types "Z" at the end of entry A's first line and "新しい" in add mode, then the
// window goes without saving.
void typeAndLeave(MainWindowFixture& f, const QString& doc) {
    TMainFm& w = f.start({doc});
    settle();
    w.selectEntry(0);
    QTextCursor cursor = w.REdit->textCursor();
    cursor.setPosition(1);
    w.REdit->setTextCursor(cursor);
    typeInto(w.REdit, QStringLiteral("Z"));
    w.M_ListNew->trigger();
    typeInto(w.REdit2, QStringLiteral("新しい"));
    f.abandonWindow();
}

} // namespace

TEST(RecoveryScreen, TypedTextComesBackAndSaveWritesIt) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    typeAndLeave(f, doc);
    EXPECT_EQ(f.readFile("doc.txt"), kTwo);
    ASSERT_EQ(journals(f).size(), 1u);

    f.ui.answers = {Answer::Yes};
    TMainFm& w = f.start({doc});
    settle();
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].buttons, UiServices::Buttons::RecoverDiscardLater);
    EXPECT_EQ(f.ui.boxes[0].text, RecoveryCommands::question(doc, false));
    EXPECT_EQ(w.document().entry(0).Body, std::string_view("AZ\r\na1\r\n"));
    EXPECT_EQ(w.addEditorBytes(), "\x90\x56\x82\xb5\x82\xa2");
    EXPECT_EQ(w.REdit2->toPlainText(), QStringLiteral("新しい"));
    EXPECT_EQ(w.EditMode, TMainFm::Mode::Add);
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(w.FileName, doc);
    // The user's file is written only by the user's save; the old journal has gone and
    // this program keeps its own.
    EXPECT_EQ(f.readFile("doc.txt"), kTwo);
    ASSERT_EQ(journals(f).size(), 1u);

    w.M_ListAdd->trigger();
    w.M_Save->trigger();
    EXPECT_EQ(f.readFile("doc.txt"),
              "AZ\r\na1\r\n\r\nB\r\nb1\r\n\r\n\x90\x56\x82\xb5\x82\xa2\r\n\r\n");
    EXPECT_TRUE(journals(f).empty());
    EXPECT_EQ(f.ui.unexpected, 0);
}

// The digest of the file's text that the journal starts with is worked out while the
// window is idle; after a save it is that of the text saved, so the journal of changes
// made after the save is offered as one for the file as it is.
TEST(RecoveryScreen, AJournalStartedAfterASaveIsOfferedForTheSavedFile) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    auto idle = [] {
        QTest::qWait(600);
        QThreadPool::globalInstance()->waitForDone();
    };
    {
        TMainFm& w = f.start({doc});
        settle();
        idle();
        w.selectEntry(0);
        typeInto(w.REdit, QStringLiteral("X"));
        w.M_Save->trigger();
        ASSERT_EQ(f.readFile("doc.txt"), "XA\r\na1\r\n\r\nB\r\nb1\r\n\r\n");
        idle();
        typeInto(w.REdit, QStringLiteral("Y"));
        f.abandonWindow();
    }
    f.ui.answers = {Answer::Yes};
    TMainFm& w = f.start({doc});
    settle();
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, RecoveryCommands::question(doc, false));
    EXPECT_EQ(w.document().entry(0).Body, std::string_view("XYA\r\na1\r\n"));
    EXPECT_EQ(w.FileName, doc);
}

TEST(RecoveryScreen, DiscardRemovesTheJournalAndLaterKeepsIt) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    typeAndLeave(f, doc);

    // 後で: nothing changes, and the question comes again next time.
    f.ui.answers = {Answer::Cancel};
    TMainFm& w = f.start({doc});
    settle();
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_FALSE(w.IsModified());
    EXPECT_EQ(w.document().entry(0).Body, std::string_view("A\r\na1\r\n"));
    f.closeWindow();
    ASSERT_EQ(journals(f).size(), 1u);

    // 破棄: the document as read, and the journal goes.
    f.ui.answers = {Answer::No};
    TMainFm& v = f.start({doc});
    settle();
    ASSERT_EQ(f.ui.boxes.size(), 2u);
    EXPECT_FALSE(v.IsModified());
    EXPECT_TRUE(v.addEditorBytes().empty());
    EXPECT_TRUE(journals(f).empty());
    f.closeWindow();

    // Asked on open as well, and never for another file.
    typeAndLeave(f, doc);
    const QString other = f.writeFile("other.txt", "X\r\n\r\n");
    f.ui.answers = {Answer::Yes};
    f.ui.openChoices = {doc};
    TMainFm& u = f.start({other});
    settle();
    EXPECT_EQ(f.ui.boxes.size(), 2u);
    u.M_Open->trigger();
    settle();
    ASSERT_EQ(f.ui.boxes.size(), 3u);
    EXPECT_EQ(u.document().entry(0).Body, std::string_view("AZ\r\na1\r\n"));
    EXPECT_EQ(f.ui.unexpected, 0);
}

TEST(RecoveryScreen, FileChangedSinceOpensTheRecoveredTextAsANewDocument) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    typeAndLeave(f, doc);
    const std::string changed = "C\r\nc1\r\n\r\n";
    f.writeFile("doc.txt", changed);

    f.ui.answers = {Answer::Yes};
    TMainFm& w = f.start({doc});
    settle();
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, RecoveryCommands::question(doc, true));
    EXPECT_TRUE(w.FileName.isEmpty());
    EXPECT_EQ(w.windowTitle(), "Folimar");
    ASSERT_EQ(w.document().entryCount(), 1u);
    EXPECT_EQ(w.document().entry(0).Body, std::string_view("AZ\r\na1\r\n"));
    EXPECT_EQ(w.REdit2->toPlainText(), QStringLiteral("新しい"));
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(f.readFile("doc.txt"), changed);
}

TEST(RecoveryScreen, DocumentWithoutAFileIsOfferedAtTheNextStart) {
    MainWindowFixture f;
    TMainFm& w = f.start();
    typeInto(w.REdit2, QStringLiteral("memo one"));
    w.M_ListAdd->trigger();
    w.M_ListNew->trigger();
    typeInto(w.REdit2, QStringLiteral("half"));
    // Written once a second without being told.
    QTest::qWait(RecoveryCommands::flushIntervalMs + 300);
    ASSERT_EQ(journals(f).size(), 1u);
    f.abandonWindow();

    // A start with a file leaves it for later.
    f.ui.answers = {Answer::Yes};
    f.start({f.writeFile("doc.txt", kTwo)});
    settle();
    EXPECT_TRUE(f.ui.boxes.empty());
    f.abandonWindow();

    TMainFm& v = f.start();
    settle();
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, RecoveryCommands::question(QString(), false));
    ASSERT_EQ(v.document().entryCount(), 1u);
    EXPECT_EQ(v.document().entry(0).Body, std::string_view("memo one\r\n"));
    EXPECT_EQ(v.REdit2->toPlainText(), "half");
    EXPECT_TRUE(v.IsModified());
}

TEST(RecoveryScreen, SavedNewOpenedOrDiscardedDocumentsLeaveNoJournal) {
    MainWindowFixture f;
    const QString doc = f.writeFile("doc.txt", kTwo);
    TMainFm& w = f.start({doc});
    w.selectEntry(1);
    typeInto(w.REdit, QStringLiteral("x"));
    w.recovery().flush();
    ASSERT_EQ(journals(f).size(), 1u);
    w.M_Save->trigger();
    EXPECT_TRUE(journals(f).empty());

    // A delete is written at once, without waiting for the timer.
    f.ui.answers = {Answer::Yes};
    w.selectEntry(0);
    w.M_ListDel->trigger();
    settle();
    ASSERT_EQ(journals(f).size(), 1u);
    f.ui.answers = {Answer::No};
    w.M_New->trigger();
    EXPECT_TRUE(journals(f).empty());

    typeInto(w.REdit2, QStringLiteral("typed"));
    w.recovery().flush();
    ASSERT_EQ(journals(f).size(), 1u);
    f.ui.answers = {Answer::No};
    f.closeWindow();
    EXPECT_TRUE(journals(f).empty());
    EXPECT_EQ(f.ui.unexpected, 0);
}
