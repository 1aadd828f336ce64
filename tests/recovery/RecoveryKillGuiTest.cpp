// A program killed at a random moment while the user edits loses at most the last two
// seconds: a child process edits a document through the real window (typing, deleting,
// add mode, storing, removing entries) and notes the document's state after every
// change; it is killed with SIGKILL, and its journal, replayed onto the file as read,
// must give a state it noted within the two seconds before the kill, byte for byte.
// The user's file is never written.
#include "app/UMain.h"
#include "document/MemoDocument.h"
#include "recovery/DocumentDigest.h"
#include "recovery/JournalReplay.h"
#include "recovery/RecoveryCommands.h"
#include "recovery/RecoveryFolder.h"

#include "support/FakeUiServices.h"
#include "support/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Set by the parent to "folder:seed" before it re-runs this binary. When it is present, the test
// body runs as the editing child instead of as the parent.
constexpr const char* kChildEnv = "FOLIMAR_RECOVERY_KILL_CHILD";
// The memo file the child opens: four entries, each ended by an empty line, with non-ASCII bytes
// in two bodies. Every run checks that the file still holds exactly these bytes after the kill.
const std::string kDocument =
    "First\r\nline one\r\nline two\r\n\r\nSecond\r\n\x82\xa0\x82\xa2\r\n\r\n"
    "Third\r\nbytes \x81\x60 kept\r\n\r\nFourth\r\nlast\r\n\r\n";

// The child's noted times and the parent's kill time are compared with each other, so both come
// from this one monotonic clock, in milliseconds.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every byte of the entries and of the text typed in add mode.
std::string stateDigest(const MemoDocument& doc, std::string_view addText) {
    crypto_generichash_state state;
    // Unkeyed BLAKE2b with a 16-byte result, so the hex text is always 32 characters; readNotes
    // relies on that length to drop a line the kill cut short.
    crypto_generichash_init(&state, nullptr, 0, 16);
    // Each piece is hashed after its length as 8 bytes, so the pieces cannot run together: title
    // "ab" with body "c" gives another digest than title "a" with body "bc".
    auto add = [&state](std::string_view bytes) {
        const std::uint64_t size = bytes.size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&size),
                                  sizeof size);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
    };
    for (std::size_t i = 0; i < doc.entryCount(); ++i) {
        add(doc.entry(i).Title);
        add(doc.entry(i).Body);
    }
    // The add-mode text goes in after the entries, so text typed but not yet added counts as part
    // of the state.
    add(addText);
    unsigned char digest[16];
    crypto_generichash_final(&state, digest, sizeof digest);
    std::string hex;
    // Two hex digits per byte, high half first: byte 0xa5 gives "a5".
    for (unsigned char b : digest) {
        static constexpr char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The child: edits until it is killed, noting "time digest" after every change.
void runChild(const fs::path& dir, unsigned seed) {
    // Appended to, because the parent reads this file while the child is still writing it.
    const int log =
        ::open((dir / "states.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A failed ASSERT in a void function only returns from runChild; the parent then sees no
    // signal and fails the run.
    ASSERT_GE(log, 0);
    FakeUiServices ui;
    MainFmOptions options;
    options.settingsFile = dir / "Folimar.ini";
    options.historyFile = dir / "Folimar.ini";
    // The journal is kept here, and the parent looks in this same folder after the kill.
    options.recoveryFolder = dir / "recovery";
    options.screenSize = QSize(1024, 768);
    options.arguments = {QString::fromStdString((dir / "memo.txt").string())};
    TMainFm w(ui, options);
    bool started = false;
    QObject::connect(&w, &TMainFm::startupFinished, [&started] { started = true; });
    w.show();
    // Editing waits for startupFinished, up to ten seconds, so the first note is the document
    // exactly as it was read.
    ASSERT_TRUE(QTest::qWaitFor([&started] { return started; }, 10000));
    QCoreApplication::processEvents();
    // Each note is written with one write call, after the change it records, so its time is a
    // moment at which that state held.
    auto note = [&] {
        const std::string line =
            std::to_string(nowMs()) + " " + stateDigest(w.document(), w.addEditorBytes()) + "\n";
        ASSERT_EQ(::write(log, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    };
    note();
    // Seeded with the run number, so each run repeats the same sequence of edits.
    std::mt19937 random(seed);
    const QStringList words = {QStringLiteral("a"),  QStringLiteral("漢字"), QStringLiteral("xyz"),
                               QStringLiteral("\n"), QStringLiteral("～"),   QStringLiteral("ｶﾅ")};
    for (;;) {
        // A number from 0 to 99 picks the action. In add mode: 70 type, 15 add, 15 cancel.
        // Otherwise a branch whose guard fails hands the number on to the later branches, and a
        // number from 94 up changes nothing but is still noted.
        const unsigned action = random() % 100;
        if (w.EditMode == TMainFm::Mode::Add) {
            if (action < 70) {
                typeInto(w.REdit2, words[static_cast<qsizetype>(random() % words.size())]);
            } else if (action < 85) {
                w.M_ListAdd->trigger();
            } else {
                w.M_ListCancel->trigger();
            }
        } else if (action < 60 && w.selectedIndex() >= 0) {
            QTextCursor cursor = w.REdit->textCursor();
            cursor.setPosition(static_cast<int>(
                random() % static_cast<unsigned>(w.REdit->document()->characterCount())));
            w.REdit->setTextCursor(cursor);
            typeInto(w.REdit, words[static_cast<qsizetype>(random() % words.size())]);
        } else if (action < 75 && w.selectedIndex() >= 0) {
            w.REdit->setFocus();
            QTest::keyClick(w.REdit, random() % 2 ? Qt::Key_Backspace : Qt::Key_Delete);
        } else if (action < 85 && w.document().entryCount() > 0) {
            w.selectEntry(static_cast<int>(random() % w.document().entryCount()));
        } else if (action < 88 && w.document().entryCount() > 2) {
            w.selectEntry(static_cast<int>(random() % w.document().entryCount()));
            // Queues the Yes that answers the question the delete asks.
            ui.answers = {UiServices::Answer::Yes};
            w.M_ListDel->trigger();
        } else if (action < 94) {
            w.M_ListNew->trigger();
        }
        note();
        // Waits 2 to 16 ms, letting events run between changes.
        QTest::qWait(static_cast<int>(2 + random() % 15));
    }
}

struct Noted {
    std::int64_t time;
    std::string digest;
};

std::vector<Noted> readNotes(const fs::path& file) {
    std::vector<Noted> notes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Noted n;
        // Only lines with both fields and a 32-character digest are kept.
        if (fields >> n.time >> n.digest && n.digest.size() == 32)
            notes.push_back(n); // a line cut by the kill is left out
    }
    return notes;
}

} // namespace

TEST(RecoveryKill, KilledAtRandomMomentsLosesAtMostTwoSeconds) {
    if (const char* child = std::getenv(kChildEnv)) {
        const std::string arg(child);
        // Split at the last colon, so a colon inside the folder path still parses.
        const std::size_t colon = arg.rfind(':');
        runChild(arg.substr(0, colon), static_cast<unsigned>(std::stoul(arg.substr(colon + 1))));
        return;
    }
    // A fixed seed, so the kill delays are the same every time the test runs.
    std::mt19937 random(2025);
    int recovered = 0;
    std::int64_t worstLagMs = 0;
    for (int run = 0; run < 20; ++run) {
        MainWindowFixture f; // a private folder, removed afterwards
        const fs::path dir = f.dir();
        f.writeFile("memo.txt", kDocument);
        // After fork, the child execs this same binary with only this test selected. It starts as
        // a new process that sees the variable and runs runChild.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string env = dir.string() + ":" + std::to_string(run);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv(kChildEnv, env.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(self.c_str(), self.c_str(),
                    "--gtest_filter=RecoveryKill.KilledAtRandomMomentsLosesAtMostTwoSeconds",
                    nullptr);
            ::_exit(127);
        }
        // Once it edits, a random moment.
        const fs::path notesFile = dir / "states.log";
        // Waits at most 1000 × 10 ms for two notes: the opening state and at least one change.
        for (int i = 0; i < 1000 && readNotes(notesFile).size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Then kills after a further 200 to 1799 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 1600));
        const std::int64_t killedAt = nowMs();
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that ended without a signal stopped editing on its own, for example through a
        // failed ASSERT.
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the child ended by itself";

        EXPECT_EQ(f.readFile("memo.txt"), kDocument) << "run " << run;
        const std::vector<Noted> notes = readNotes(notesFile);
        ASSERT_FALSE(notes.empty());

        // The document as read, and the journal replayed onto it.
        MemoDocument doc;
        // The document rebuilt as the program reads the file, without any journal applied.
        doc.ReadMemoLines(dir / "memo.txt");
        doc.ParseDocument();
        std::string addText;
        std::vector<RecoveryFolder::Left> left =
            RecoveryFolder(dir / "recovery").leftFor(RecoveryFolder::pathBytes(dir / "memo.txt"));
        // At most one journal may be left for this file.
        ASSERT_LE(left.size(), 1u);
        if (!left.empty()) {
            const JournalFormat::Header& header = *left[0].contents.header;
            // The journal must have been made for exactly this document as read, or replaying it
            // onto the document would not be valid.
            ASSERT_EQ(header.digest, documentDigest(doc));
            EntryOrigins origins;
            JournalReplay::ontoDocument(left[0].contents, doc, addText, origins, {});
            ++recovered;
        }
        const std::string digest = stateDigest(doc, addText);
        // The latest moment the recovered state was the document's.
        std::int64_t latest = -1;
        // The last matching note wins. A state lasted until the next note was written, or until
        // the kill if it was noted last. Example: notes at 100 (d1) and 150 (d2), kill at 160;
        // recovering d1 gives latest 150 and a lag of 10 ms.
        for (std::size_t i = 0; i < notes.size(); ++i)
            if (notes[i].digest == digest)
                latest = i + 1 < notes.size() ? notes[i + 1].time : killedAt;
        ASSERT_GE(latest, 0) << "run " << run << ": the recovered state was never the document's";
        EXPECT_GE(latest, killedAt - 2000) << "run " << run << ": more than two seconds lost";
        worstLagMs = std::max(worstLagMs, killedAt - latest);
    }
    // More than half of the 20 runs must have left a journal to replay.
    EXPECT_GT(recovered, 10);
    RecordProperty("worst_lag_ms", static_cast<int>(worstLagMs));
    std::cout << "recovered " << recovered << " of 20; at most " << worstLagMs
              << " ms of editing lost\n";
}
