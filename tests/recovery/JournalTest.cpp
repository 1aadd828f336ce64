// The recovery journal without a window: what the writer takes down from a document's
// changes replays onto the document as read into the same entries, byte for byte; a
// journal cut or damaged anywhere replays exactly up to its last sound record and no
// further; compaction keeps it short; the folder is the user's alone, and a journal is
// offered only once its writer is gone.
#include "document/FileLines.h"
#include "document/MemoDocument.h"
#include "recovery/DocumentDigest.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalReplay.h"
#include "recovery/JournalWriter.h"
#include "recovery/RecoveryFolder.h"
#include "scramble/Scramble.h"

#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using JournalFormat::Type;

namespace {

const std::string kFileText =
    "Alpha\r\nfirst body\r\n\r\nBeta\r\n\x82\xa0\x82\xa2\r\n\r\nGamma\r\nthird\r\n";
const std::string kKey = "Hkx";

JournalFormat::Scrambler scramblerFor(const std::string& key) {
    if (key.empty())
        return {};
    return [key](std::string_view text) { return Scramble(text, key); };
}

void readInto(MemoDocument& doc, const std::string& text) {
    doc.setFileLines(FileLines::fromFileContents(std::string(text)));
    doc.ParseDocument();
}

// The document as the user would see it: each entry's title and body, and the add text.
struct State {
    std::vector<std::string> titles;
    std::vector<std::string> bodies;
    std::string addText;
    bool operator==(const State&) const = default;
};

State stateOf(const MemoDocument& doc, const std::string& addText) {
    State s;
    for (std::size_t i = 0; i < doc.entryCount(); ++i) {
        s.titles.push_back(doc.entry(i).Title.str());
        s.bodies.push_back(doc.entry(i).Body.str());
    }
    s.addText = addText;
    return s;
}

std::ostream& operator<<(std::ostream& out, const State& s) {
    for (std::size_t i = 0; i < s.bodies.size(); ++i)
        out << "[" << s.titles[i] << "|" << s.bodies[i] << "]";
    return out << " add:" << s.addText;
}

// A writer over `doc` for a document read from `path`.
struct Journal {
    Journal(MemoDocument& doc, const fs::path& folder, std::string key = {})
        : writer(
              doc, RecoveryFolder(folder),
              [&doc, key] {
                  JournalWriter::Start start;
                  start.header.hasFile = true;
                  start.header.path = "/home/user/memo.txt";
                  start.header.digest = documentDigest(doc);
                  start.header.scrambled = !key.empty();
                  start.scramble = scramblerFor(key);
                  return start;
              },
              [this](bool urgent) { urgentSeen = urgentSeen || urgent; }) {}
    JournalWriter writer;
    bool urgentSeen = false;
};

// Replays `bytes` onto a fresh read of kFileText.
State replayed(std::string_view bytes, const std::string& key = {},
               JournalReplay::Outcome* outcome = nullptr) {
    MemoDocument doc;
    readInto(doc, kFileText);
    std::string addText;
    EntryOrigins origins;
    const JournalFormat::Contents contents = JournalFormat::read(bytes);
    const JournalReplay::Outcome o =
        JournalReplay::ontoDocument(contents, doc, addText, origins, scramblerFor(key));
    if (outcome)
        *outcome = o;
    return stateOf(doc, addText);
}

// A session of changes, one written record at a time; the states after each write.
struct Session {
    std::string bytes;
    std::vector<std::size_t> ends; // where each write ended
    std::vector<State> states;     // the state once that write was made
};

Session recordSession(const fs::path& folder, const std::string& key = {}) {
    MemoDocument doc;
    readInto(doc, kFileText);
    Journal journal(doc, folder, key);
    std::string addText;
    Session session;
    auto step = [&](const std::function<void()>& change) {
        change();
        EXPECT_TRUE(journal.writer.flush(addText));
        session.bytes = readBytes(journal.writer.path());
        session.ends.push_back(session.bytes.size());
        session.states.push_back(stateOf(doc, addText));
    };
    step([&] { doc.replaceInBody(0, 7, 5, "FIRST"); });
    step([&] { doc.replaceInBody(1, 6, 0, "\x82\xa4 typed"); });
    step([&] { addText = "new\r\nentry"; });
    step([&] {
        doc.createFileLinesIfAbsent();
        doc.appendEntries({"new", "entry"});
        addText.clear();
    });
    step([&] { doc.removeEntry(2); });
    step([&] { doc.replaceInBody(2, 3, 1, ""); });
    step([&] { addText = "half"; });
    return session;
}

} // namespace

TEST(JournalTest, ReplaysEveryChangeByteForByte) {
    TempDir dir;
    const Session session = recordSession(dir.path());
    JournalReplay::Outcome outcome;
    EXPECT_EQ(replayed(session.bytes, {}, &outcome), session.states.back());
    EXPECT_TRUE(outcome.complete);
}

TEST(JournalTest, CutAtEveryByteOfTheLastTwoRecordsRecoversTheSoundPrefix) {
    TempDir dir;
    const Session session = recordSession(dir.path());
    const std::size_t n = session.ends.size();
    ASSERT_GE(n, 3u);
    for (std::size_t cut = session.ends[n - 3]; cut <= session.ends[n - 1]; ++cut) {
        // The last write that is whole at this cut.
        std::size_t whole = n - 3;
        while (whole + 1 < n && session.ends[whole + 1] <= cut)
            ++whole;
        JournalReplay::Outcome outcome;
        EXPECT_EQ(replayed(std::string_view(session.bytes).substr(0, cut), {}, &outcome),
                  session.states[whole])
            << "cut at " << cut;
        EXPECT_EQ(outcome.complete, cut == session.ends[whole]) << "cut at " << cut;
    }
}

TEST(JournalTest, HostileJournalsApplyNothingPastTheFirstBadRecord) {
    TempDir dir;
    const Session session = recordSession(dir.path());
    const std::string& good = session.bytes;
    const std::size_t lastStart = session.ends[session.ends.size() - 2];

    // A bit flipped anywhere in the last record: everything before it, nothing of it.
    for (std::size_t at = lastStart; at < good.size(); ++at) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        EXPECT_EQ(replayed(bad), session.states[session.states.size() - 2]) << "flip at " << at;
    }

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string otherVersion = good;
    otherVersion[8] = 2;
    std::string hugeLength = good.substr(0, lastStart);
    JournalFormat::putU32(hugeLength, 0xFFFFFFF0u);
    hugeLength += good.substr(lastStart + 4);
    std::string outOfRange = good.substr(0, lastStart);
    std::string payload;
    JournalFormat::putU32(payload, 99); // no such entry
    JournalFormat::putU64(payload, 0);
    JournalFormat::putU64(payload, 0);
    JournalFormat::appendRecord(outOfRange, Type::Splice, payload);
    outOfRange += good.substr(lastStart);
    std::string pastEnd = good.substr(0, lastStart);
    payload.clear();
    JournalFormat::putU32(payload, 0);
    JournalFormat::putU64(payload, 5);
    JournalFormat::putU64(payload, 0xFFFFFFFFFFFFFFF0ull); // a range past the body's end
    JournalFormat::appendRecord(pastEnd, Type::Splice, payload);
    const std::vector<Case> nothing = {
        {"empty", ""},
        {"other version", otherVersion},
        {"not a journal", "FOLIMARX\x01\0\0\0garbage"},
        {"cut in the opening", good.substr(0, 5)},
        {"cut in the header", good.substr(0, 40)},
    };
    const State asRead = replayed("");
    for (const Case& c : nothing)
        EXPECT_EQ(replayed(c.bytes), asRead) << c.what;
    const std::vector<Case> prefix = {
        {"huge length", hugeLength},
        {"entry out of range", outOfRange},
        {"range past the end", pastEnd},
    };
    for (const Case& c : prefix) {
        JournalReplay::Outcome outcome;
        EXPECT_EQ(replayed(c.bytes, {}, &outcome), session.states[session.states.size() - 2])
            << c.what;
        EXPECT_FALSE(outcome.complete) << c.what;
    }

    // Random bytes and random damage never crash the reader or the replay.
    std::mt19937 random(25);
    for (int i = 0; i < 300; ++i) {
        std::string bytes = good;
        for (int k = 0; k < 4; ++k)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        (void)replayed(bytes);
        std::string noise(random() % 200, '\0');
        for (char& ch : noise)
            ch = static_cast<char>(random());
        (void)replayed(JournalFormat::opening() + noise);
    }
}

TEST(JournalTest, ScrambledJournalHidesTheTextAndReplaysWithTheKey) {
    TempDir dir;
    const Session session = recordSession(dir.path(), kKey);
    EXPECT_EQ(session.bytes.find("typed"), std::string::npos);
    EXPECT_EQ(session.bytes.find("FIRST"), std::string::npos);
    EXPECT_EQ(session.bytes.find("half"), std::string::npos);
    EXPECT_EQ(replayed(session.bytes, kKey), session.states.back());
}

TEST(JournalTest, WithoutTheFileOnlyWholeTextsAreRecovered) {
    TempDir dir;
    const Session session = recordSession(dir.path());
    std::vector<JournalReplay::Entry> entries;
    std::string addText;
    const JournalFormat::Contents contents = JournalFormat::read(session.bytes);
    JournalReplay::recoveredEntries(contents, entries, addText, {});
    // Entries 0 and 1 were changed (their texts were kept whole, being small); entry 2
    // (Gamma) was removed; the stored one is there whole.
    const State& last = session.states.back();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].body, last.bodies[0]);
    EXPECT_EQ(entries[1].body, last.bodies[1]);
    EXPECT_EQ(entries[2].body, last.bodies[2]);
    EXPECT_EQ(entries[2].title, "new");
    EXPECT_EQ(addText, "half");
}

TEST(JournalTest, CompactionKeepsTheJournalShortAndTheStateExact) {
    TempDir dir;
    // One entry larger than the writer keeps whole (edited: kept as a splice against
    // the text as read) and many small ones.
    std::string text =
        "Big\r\n" + std::string(JournalWriter::wholeBodyLimit + 1000, 'x') + "\r\n\r\n";
    for (int i = 0; i < 500; ++i)
        text += "Entry " + std::to_string(i) + "\r\nbody\r\n\r\n";
    MemoDocument doc;
    readInto(doc, text);
    Journal journal(doc, dir.path());
    journal.writer.setMinBoundForTesting(32 << 10);
    std::string addText;
    std::mt19937 random(7);
    std::size_t largestOver = 0;
    int compactions = 0;
    std::size_t last = 0;
    for (int i = 0; i < 12000; ++i) {
        // Typing in scattered places, deletes now and then, add-mode text.
        const std::size_t entry = random() % 50 == 0 ? 0 : random() % doc.entryCount();
        const std::size_t size = doc.entry(entry).Body.size();
        const std::size_t at = random() % (size + 1);
        doc.replaceInBody(entry, at, random() % 3 == 0 && at < size ? 1 : 0, "k");
        if (i % 2000 == 1999)
            doc.removeEntry(1 + random() % (doc.entryCount() - 1));
        if (i % 3000 == 2999) {
            doc.createFileLinesIfAbsent();
            doc.appendEntries({"stored " + std::to_string(i)});
        }
        if (i % 40 == 0) {
            addText += "a";
            const std::size_t bound = journal.writer.bound();
            ASSERT_TRUE(journal.writer.flush(addText));
            const std::size_t now = journal.writer.fileSize();
            compactions += now < last;
            last = now;
            largestOver = std::max(largestOver, now > bound ? now - bound : 0);
        }
    }
    ASSERT_TRUE(journal.writer.flush(addText));
    EXPECT_GT(compactions, 2);
    // Past the bound by at most the last batch, which set the compaction off.
    EXPECT_LT(largestOver, 4096u);

    MemoDocument again;
    readInto(again, text);
    std::string recoveredAdd;
    EntryOrigins origins;
    const std::string bytes = readBytes(journal.writer.path());
    const JournalFormat::Contents contents = JournalFormat::read(bytes);
    EXPECT_TRUE(JournalReplay::ontoDocument(contents, again, recoveredAdd, origins, {}).complete);
    EXPECT_TRUE(stateOf(again, recoveredAdd) == stateOf(doc, addText));
}

TEST(JournalTest, FolderIsTheUsersAloneAndLiveJournalsAreNotOffered) {
    TempDir dir;
    const fs::path folder = dir.path() / "state" / "recovery";
    MemoDocument doc;
    readInto(doc, kFileText);
    auto journal = std::make_unique<Journal>(doc, folder);
    doc.replaceInBody(0, 0, 0, "x");
    ASSERT_TRUE(journal->writer.flush({}));
#ifndef _WIN32
    // Windows keeps the folder private through the user's own profile, not mode bits.
    struct stat st{};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(journal->writer.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif

    // A second writer of the same document never shares the first one's file.
    MemoDocument other;
    readInto(other, kFileText);
    Journal second(other, folder);
    other.replaceInBody(0, 0, 0, "y");
    ASSERT_TRUE(second.writer.flush({}));
    EXPECT_NE(second.writer.path(), journal->writer.path());

    // While their writers run, neither is offered; once one is gone, it is.
    const RecoveryFolder recovery(folder);
    EXPECT_TRUE(recovery.leftFor("/home/user/memo.txt").empty());
    const fs::path left = journal->writer.path();
    journal.reset();
    {
        // Held locked while looked at: a second look does not see it meanwhile.
        const std::vector<RecoveryFolder::Left> found = recovery.leftFor("/home/user/memo.txt");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].file, left);
        EXPECT_TRUE(recovery.leftFor("/home/user/memo.txt").empty());
    }
    EXPECT_TRUE(recovery.leftFor("/home/user/other.txt").empty());

    // Files in the folder that only look like a journal of this document are never
    // offered: one naming another path under this document's name, a pipe (where there
    // are named pipes in folders).
    {
        JournalFormat::Header header;
        header.hasFile = true;
        header.path = "/root/secret.txt";
        std::string bytes = JournalFormat::opening();
        JournalFormat::appendRecord(bytes, Type::Header, JournalFormat::headerPayload(header));
        const std::string name = left.filename().string();
        const std::string prefix = name.substr(0, name.find('-') + 1);
        writeBytes(folder / (prefix + "1-aaaaaaaaaaaa.journal"), bytes);
#ifndef _WIN32
        ASSERT_EQ(::mkfifo((folder / (prefix + "2-bbbbbbbbbbbb.journal")).c_str(), 0600), 0);
#endif
        EXPECT_EQ(recovery.leftFor("/home/user/memo.txt").size(), 1u);
    }

    // A document that matches its file again has no journal.
    const fs::path secondFile = second.writer.path();
    second.writer.discard();
    EXPECT_FALSE(fs::exists(secondFile));
}
