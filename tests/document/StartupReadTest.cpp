#include "document/StartupRead.h"

#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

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

} // namespace

TEST(StartupRead, GivesTheDocumentWhatAnOrdinaryReadGives) {
    TempDir dir;
    const fs::path path = dir.path() / "memo.txt";
    writeBytes(path, kMemo);
    MemoDocument ordinary;
    const FileStamp stamp = ordinary.ReadMemoLines(path);

    StartupRead early(path);
    std::optional<MemoDocument::FileRead> read = early.take();
    ASSERT_TRUE(read);
    MemoDocument doc;
    EXPECT_EQ(doc.adoptRead(std::move(*read)), stamp);
    EXPECT_EQ(doc.fileLines()->text(), ordinary.fileLines()->text());
    EXPECT_EQ(doc.trailer(), ordinary.trailer());
    EXPECT_EQ(entriesOf(doc), entriesOf(ordinary));
    EXPECT_EQ(doc.IsModified(), ordinary.IsModified());
    // Handed over once.
    EXPECT_FALSE(early.take());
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
