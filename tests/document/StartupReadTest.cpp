#include "document/StartupRead.h"

#include "platform/FileIo.h"

#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>; // title, body

Entries entriesOf(MemoDocument& doc) {
    doc.ParseDocument();
    Entries result;
    for (std::size_t i = 0; i < doc.entryCount(); ++i)
        result.emplace_back(doc.entry(i).Title, doc.entry(i).Body);
    return result;
}

// Entries, a lone CR, a last line without a line end and a trailer after the 0x1A.
const std::string kMemo = "A\r\na1\r\n\r\nB\rb1\r\r\nC\r\n\r\n\r\nlast\x1Atail";

// Text of several read parts: entries of `lineBytes`-byte lines, so that the parts end
// inside titles, bodies, line ends and empty lines.
std::string manyParts(std::size_t bytes, std::size_t lineBytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += std::to_string(i) + std::string(lineBytes, 'x') + "\r\n";
        text += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "";
    }
    return text;
}

} // namespace

TEST(StartupRead, GivesTheDocumentWhatAnOrdinaryReadGives) {
    const std::string big = manyParts(3 * FileIo::readPartBytes + 7, 997);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"small", kMemo},
        {"empty", ""},
        {"only empty lines", "\r\n\r\r\n"},
        {"several parts", big},
        {"several parts, no line end at the end", big + "end"},
        {"several parts, a CR LF split where a part ends",
         std::string(FileIo::readPartBytes - 1, 'y') + "\r\n\r\n" + big},
        {"0x1A after the first part", big + "\x1A" + big},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir.path() / "memo.txt";
        writeBytes(path, c.bytes);
        MemoDocument ordinary;
        const FileStamp stamp = ordinary.ReadMemoLines(path);

        StartupRead early(path);
        const std::vector<std::string> first = early.firstTitles(2);
        std::optional<MemoDocument::FileRead> read = early.take();
        ASSERT_TRUE(read);
        MemoDocument doc;
        EXPECT_EQ(doc.adoptRead(std::move(*read)), stamp);
        EXPECT_EQ(doc.fileLines()->text(), ordinary.fileLines()->text());
        EXPECT_EQ(doc.trailer(), ordinary.trailer());
        const Entries entries = entriesOf(doc);
        EXPECT_EQ(entries, entriesOf(ordinary));
        EXPECT_EQ(doc.IsModified(), ordinary.IsModified());
        // The first titles found by the time the first part was in: some of the first
        // two, in order.
        ASSERT_LE(first.size(), std::min<std::size_t>(2, entries.size()));
        for (std::size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(first[i], entries[i].first);
        // Handed over once.
        EXPECT_FALSE(early.take());
    }
}

// Entries made for another text than the one adopted (a buffer that moved as the file
// grew during the read) are not taken: the parse finds the entries again.
TEST(StartupRead, EntriesMadeForAnotherTextAreNotTaken) {
    TempDir dir;
    const fs::path path = dir.path() / "memo.txt";
    writeBytes(path, kMemo);
    MemoDocument ordinary;
    ordinary.ReadMemoLines(path);

    const std::string elsewhere = kMemo;
    MemoDocument::EntryTable moved;
    MemoDocument::FileRead read = MemoDocument::readMemoFile(
        path, {}, [&](const char*, std::vector<EntryScanner::Span> spans) {
            moved.add(elsewhere.data(), spans);
        });
    read.entries = std::move(moved);
    MemoDocument doc;
    doc.adoptRead(std::move(read));
    EXPECT_EQ(entriesOf(doc), entriesOf(ordinary));
}

// Whatever is not the file as it stands now is left to the ordinary open.
TEST(StartupRead, GivesNothingForAFileChangedSinceOrOneThatCouldNotBeRead) {
    struct Case {
        const char* what;
        void (*change)(const fs::path& path, const fs::path& dir);
    };
    const Case cases[] = {
        {"grown", [](const fs::path& p, const fs::path&) { writeBytes(p, kMemo + "D\r\n"); }},
        {"replaced by another file of the same size",
         [](const fs::path& p, const fs::path& dir) {
             writeBytes(dir / "new.txt", std::string(kMemo.size(), 'x'));
             fs::rename(dir / "new.txt", p);
         }},
        {"removed", [](const fs::path& p, const fs::path&) { fs::remove(p); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path path = dir.path() / "memo.txt";
        writeBytes(path, kMemo);
        StartupRead early(path);
        early.waitUntilRead();
        c.change(path, dir.path());
        EXPECT_FALSE(early.take()) << c.what;
    }

    TempDir dir;
    StartupRead missing(dir.path() / "missing.txt");
    EXPECT_FALSE(missing.take());
    StartupRead folder(dir.path());
    EXPECT_FALSE(folder.take());
}
