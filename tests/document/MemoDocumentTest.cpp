/*
 * Tests for MemoDocument, run against real files in a temporary folder. ReadMemoLines turns a
 * file's bytes into FileLines, ParseDocument turns FileLines into entries, and WriteMemoFile
 * writes the entries and replaces FileLines with what was written. IsModified compares the text
 * the entries would write with FileLines. The fixture gives each test a fresh folder and clears
 * any injected write fault afterwards. Most tests walk a table of cases under SCOPED_TRACE, so a
 * failure names the case that broke.
 */
#include "document/MemoDocument.h"

#include "platform/FileIo.h"
#include "platform/IoError.h"
#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>; // title, body

// Copies title and body pairs in index order, so a whole document can be checked against a table
// with one EXPECT_EQ. A document with no entries gives an empty vector.
Entries entriesOf(const MemoDocument& doc) {
    Entries result;
    for (std::size_t i = 0; i < doc.entryCount(); ++i)
        result.emplace_back(doc.entry(i).Title, doc.entry(i).Body);
    return result;
}

// Collects the names of the folder's direct items as a set, so the check ignores order. It is used
// to show that a save left no extra file beside its target.
std::set<std::string> folderListing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// Entries with the given bodies, each titled with its body's first line.
void makeEntries(MemoDocument& doc, const std::vector<std::string>& bodies) {
    // Each body needs a non-empty first line: appendEntries makes no entry from an empty line, and
    // setBody would then hit the previous entry.
    for (const std::string& body : bodies) {
        // The title is everything before the first CR. "A\r\na1\r\n" gives "A"; "A\n" has no CR,
        // so find returns npos and the whole body becomes the title.
        doc.appendEntries({body.substr(0, body.find('\r'))});
        doc.setBody(doc.entryCount() - 1, body);
    }
}

// Two entries, "A\r\na1\r\n" and "B\r\n", each followed by one empty line. These are exactly the
// bytes that writing those entries produces, so after a read and parse IsModified is false. It
// reads as five lines: A, a1, "", B, "".
const std::string kCanonical = "A\r\na1\r\n\r\nB\r\n\r\n";

// A fresh TempDir for every test. TearDown clears the injected write fault even when a test fails
// before clearing it itself, so a fault never leaks into the next test.
class MemoDocumentTest : public ::testing::Test {
protected:
    void TearDown() override { FileIo::setWriteFaultForTesting(std::nullopt); }

    fs::path file(const std::string& name) const { return m_dir.path() / name; }
    // Overwrites the file each time it is called, so a loop can reuse one name for every case.
    fs::path fileWith(const std::string& name, const std::string& bytes) const {
        writeBytes(file(name), bytes);
        return file(name);
    }

    TempDir m_dir;
};

} // namespace

// The reading rules through real files: line ends, lone LF and CR, Ctrl+Z, empty files.
// One document reads them all, so each read also has to replace the lines before it.
TEST_F(MemoDocumentTest, ReadsLinesByTheFileRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // In "CR then CR LF", the first CR ends "A" and the CR LF ends an empty line. A lone LF never
    // ends a line, so "A\nB\n" is one line that still holds both LF bytes.
    const Case cases[] = {
        {"CR LF after every line", "A\r\nB\r\n", {"A", "B"}},
        {"no line end after the last line", "A\r\nB", {"A", "B"}},
        {"empty last line", "A\r\n\r\n", {"A", ""}},
        {"LF alone is an ordinary byte", "A\nB\n", {"A\nB\n"}},
        {"CR alone ends a line", "A\rB\r", {"A", "B"}},
        {"CR then CR LF", "A\r\r\n", {"A", ""}},
        {"Ctrl+Z ends the text",
         "A\r\n\x1A"
         "B\r\n",
         {"A"}},
        {"Ctrl+Z inside a line",
         "AB\x1A"
         "C",
         {"AB"}},
        {"zero bytes", "", {}},
    };
    // One document for all cases. The zero-byte case comes last and must leave no lines behind
    // from the Ctrl+Z case before it.
    MemoDocument doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ReadMemoLines(fileWith("read.flm", c.bytes));
        // Reading even an empty file leaves FileLines present, though it may hold no lines.
        ASSERT_TRUE(doc.hasFileLines());
        EXPECT_EQ(doc.fileLines()->lines(), c.lines);
        EXPECT_EQ(doc.fileLines()->size(), c.lines.size());
        // Reading through a file must give the same FileLines as building them straight from the
        // same bytes.
        EXPECT_EQ(*doc.fileLines(), FileLines::fromFileBytes(c.bytes));
    }
}

// One entry per run of non-empty lines, however the empty lines stand. The same
// document parses every row, so a parse must also drop the entries it had.
TEST_F(MemoDocumentTest, ParsesOneEntryPerRunOfNonEmptyLines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Entries entries;
    };
    // Each entry is titled with the first line of its run. Its body is every line of the run, each
    // followed by CR LF. A line holding only a space still counts as a line of text.
    const Case cases[] = {
        {"empty line after every entry",
         {"A", "a1", "", "B", "b1", ""},
         {{"A", "A\r\na1\r\n"}, {"B", "B\r\nb1\r\n"}}},
        {"no empty line after the last entry",
         {"A", "a1", "", "B", "b1"},
         {{"A", "A\r\na1\r\n"}, {"B", "B\r\nb1\r\n"}}},
        {"runs of empty lines before and between",
         {"", "", "A", "", "", "", "B"},
         {{"A", "A\r\n"}, {"B", "B\r\n"}}},
        {"a single line", {"A"}, {{"A", "A\r\n"}}},
        {"only empty lines", {"", ""}, {}},
        {"no lines at all", {}, {}},
        {"a line of one space is not empty", {" ", "A"}, {{" ", " \r\nA\r\n"}}},
    };
    MemoDocument doc;
    // Parsing with no FileLines at all gives no entries and raises nothing.
    doc.ParseDocument();
    EXPECT_EQ(doc.entryCount(), 0u) << "no FileLines, no entries";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the lines without touching any file, so each case parses only its own lines.
        doc.setFileLines(FileLines::fromLines(c.lines));
        doc.ParseDocument();
        EXPECT_EQ(entriesOf(doc), c.entries);
    }
}

// The check sees line-end bytes, not just lines. A file with a lone CR parses to the same entries
// as kCanonical, yet it reports modified, because writing would turn that CR into CR LF. With no
// FileLines it reports unmodified even after entries are added. An emptied FileLines with no
// entries also reports unmodified.
TEST_F(MemoDocumentTest, ChangeCheckComparesTheWrittenEntriesWithFileLines) {
    enum class Step { None, Write, ShowUnchanged, Edit, DropFinalLineBreak, Remove, Append, New };
    struct Case {
        const char* name;
        // With no bytes the file is never read, so the document has no FileLines.
        std::optional<std::string> fileBytes; // read and parsed first; none: no FileLines
        Step step;
        bool modified;
    };
    const Case cases[] = {
        {"canonical file", kCanonical, Step::None, false},
        {"no empty line after the last entry", "A\r\na1\r\n\r\nB\r\n", Step::None, true},
        {"two empty lines between entries", "A\r\n\r\n\r\nB\r\n\r\n", Step::None, true},
        {"empty line before the first entry", "\r\nA\r\n\r\nB\r\n\r\n", Step::None, true},
        {"two empty lines after the last entry", "A\r\n\r\n\r\n", Step::None, true},
        {"file of one empty line", "\r\n", Step::None, true},
        {"a lone CR as the empty line between entries", "A\r\n\rB\r\n\r\n", Step::None, true},
        {"two lone CRs between entries", "A\r\n\r\rB\r\n\r\n", Step::None, true},
        {"a lone CR as the empty line after the last entry", "A\r\n\r", Step::None, true},
        {"zero-byte file", "", Step::None, false},
        {"no FileLines", std::nullopt, Step::None, false},
        {"no FileLines, entries added", std::nullopt, Step::Append, false},
        {"written after reading a non-canonical file", "A\r\na1\r\n\r\nB\r\n", Step::Write, false},
        {"entry shown: its text stored back unchanged", kCanonical, Step::ShowUnchanged, false},
        {"entry edited", kCanonical, Step::Edit, true},
        {"last line break removed in the editor: written the same", kCanonical,
         Step::DropFinalLineBreak, false},
        {"entry removed", kCanonical, Step::Remove, true},
        {"entry appended", kCanonical, Step::Append, true},
        {"new document: FileLines and entries emptied", kCanonical, Step::New, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document per case, since every step changes it.
        MemoDocument doc;
        if (c.fileBytes) {
            doc.ReadMemoLines(fileWith("check.flm", *c.fileBytes));
            doc.ParseDocument();
        }
        switch (c.step) {
        case Step::None:
            break;
        case Step::Write:
            doc.WriteMemoFile(file("check.flm"));
            break;
        case Step::ShowUnchanged:
            // Storing back the same text keeps the document unmodified, so the check compares
            // content rather than whether setBody was called.
            doc.setBody(0, std::string(doc.entry(0).Body));
            break;
        case Step::Edit:
            // In kCanonical entry 1's body is "B\r\n"; the added line changes the written text.
            doc.setBody(1, "B\r\nb1\r\n");
            break;
        case Step::DropFinalLineBreak:
            // Writing adds CR LF to a body that lacks a final line end. "B" is therefore written
            // as "B\r\n\r\n", the same bytes as before.
            doc.setBody(1, "B");
            break;
        case Step::Remove:
            doc.removeEntry(0);
            break;
        case Step::Append:
            doc.appendEntries({"C"});
            break;
        case Step::New:
            doc.emptyFileLines();
            doc.clearEntries();
            break;
        }
        EXPECT_EQ(doc.IsModified(), c.modified);
    }
}

// The written bytes, the FileLines that follow, and what reading the file back gives.
TEST_F(MemoDocumentTest, WritesEveryBodyFollowedByCrLf) {
    struct Case {
        const char* name;
        std::vector<std::string> bodies;
        std::string bytes;
        std::vector<std::string> lines;
        Entries readBack;
    };
    // A body ending in CR LF or in a lone CR gets only the separating CR LF. A body ending
    // otherwise, even in LF, first gets a CR LF of its own. So "A\r" is written "A\r\r\n", while
    // "A\n" is written "A\n\r\n\r\n".
    const Case cases[] = {
        {"bodies ending in CR LF",
         {"A\r\na1\r\n", "B\r\n"},
         "A\r\na1\r\n\r\nB\r\n\r\n",
         {"A", "a1", "", "B", ""},
         {{"A", "A\r\na1\r\n"}, {"B", "B\r\n"}}},
        {"no entries", {}, "", {}, {}},
        {"a body without a final line end gets one and stays apart from the next",
         {"A\r\na1", "B\r\n"},
         "A\r\na1\r\n\r\nB\r\n\r\n",
         {"A", "a1", "", "B", ""},
         {{"A", "A\r\na1\r\n"}, {"B", "B\r\n"}}},
        {"a lone CR ends a body's last line",
         {"A\r", "B\r\n"},
         "A\r\r\nB\r\n\r\n",
         {"A", "", "B", ""},
         {{"A", "A\r"}, {"B", "B\r\n"}}},
        {"a bare LF does not",
         {"A\n", "B\r\n"},
         "A\n\r\n\r\nB\r\n\r\n",
         {"A\n", "", "B", ""},
         {{"A\n", "A\n\r\n"}, {"B", "B\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old contents are longer than some expected outputs, so the write must replace the
        // file, not overwrite it in place.
        const fs::path path = fileWith("out.flm", "old contents\r\n\r\n");
        MemoDocument doc;
        makeEntries(doc, c.bodies);
        // writtenText gives the bytes a write would produce without touching the file.
        EXPECT_EQ(doc.writtenText(), c.bytes);

        doc.WriteMemoFile(path);
        EXPECT_EQ(readBytes(path), c.bytes);
        ASSERT_TRUE(doc.hasFileLines());
        EXPECT_EQ(doc.fileLines()->lines(), c.lines);
        // After a write FileLines hold exactly the written text, so nothing counts as modified.
        EXPECT_FALSE(doc.IsModified());

        // A second document reads the file from scratch; its FileLines must match the writer's,
        // and parsing must give the readBack entries.
        MemoDocument reread;
        reread.ReadMemoLines(path);
        EXPECT_EQ(*reread.fileLines(), *doc.fileLines());
        reread.ParseDocument();
        EXPECT_EQ(entriesOf(reread), c.readBack);
    }
}

// Invalid Shift-JIS bytes, codes that two characters map to, a lead byte right before
// a line end, NUL, and LF bytes inside lines all survive a read and a write untouched.
TEST_F(MemoDocumentTest, ReadThenWriteKeepsEveryByte) {
    const fs::path fixture = fs::path(FOLIMAR_FIXTURES) / "document" / "raw-bytes.flm";
    const std::string original = readBytes(fixture);
    // Guards against a missing or empty fixture, which would make the byte comparisons pass on
    // nothing.
    ASSERT_FALSE(original.empty());

    MemoDocument doc;
    doc.ReadMemoLines(fixture);
    doc.ParseDocument();
    // The whole file comes back unchanged from FileLines, so a read converts no bytes.
    EXPECT_EQ(doc.fileLines()->text(), original);
    ASSERT_EQ(doc.entryCount(), 3u);
    EXPECT_EQ(doc.entry(0).Title, "\x83\x81\x83\x82 raw");
    EXPECT_EQ(doc.entry(0).Body,
              "\x83\x81\x83\x82 raw\r\n\x80 \xA0 \xFD\xFE\xFF\r\n\x81\x20 \x9F\x7F\r\nend\x82\r\n");
    EXPECT_EQ(doc.entry(1).Title, "\x87\x54\xFA\x4A \x81\xCA\xEE\xF9\xFA\x54 \x87\x8A\xFA\x58");
    // The s suffix builds a std::string; without it the literal would end at the embedded NUL.
    EXPECT_NE(doc.entry(1).Body.find("one\ntwo\n\r\n\nthree\r\nnul\0byte\r\n \t\r\n"s),
              std::string::npos);
    EXPECT_EQ(doc.entry(2).Title, "\x81\x40");
    EXPECT_FALSE(doc.IsModified());

    // Writing to a new path must reproduce the fixture byte for byte and leave the document
    // unmodified.
    const fs::path copy = file("copy.flm");
    doc.WriteMemoFile(copy);
    EXPECT_EQ(readBytes(copy), original);
    EXPECT_FALSE(doc.IsModified());
}

// A lone CR and the bytes from the first 0x1A on come back as they were, however the
// entries change; a new document has no trailer.
TEST_F(MemoDocumentTest, LoneCrLineEndsAndTheBytesAfterCtrlZAreKept) {
    // The trailer is every byte from the first 0x1A on. It is written back after the entries
    // unchanged, whether the entries were edited or not. With nothing before the Ctrl+Z there are
    // no entries, and the whole file is the trailer.
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t entries;
        std::string trailer;
        std::string edited; // after entry 0 became "E\r\n"
    };
    const Case cases[] = {
        {"lone CR inside an entry", "A\ra1\r\n\r\nB\rb1\r\r\n", 2, "", "E\r\n\r\nB\rb1\r\r\n"},
        {"the classic single Ctrl+Z", "A\r\n\r\n\x1A", 1, "\x1A", "E\r\n\r\n\x1A"},
        {"text after Ctrl+Z",
         "A\r\n\r\n\x1A"
         "B\r\n\r\n\x1A\x1A",
         1,
         "\x1A"
         "B\r\n\r\n\x1A\x1A",
         "E\r\n\r\n\x1A"
         "B\r\n\r\n\x1A\x1A"},
        {"nothing before Ctrl+Z",
         "\x1A"
         "A\r\n",
         0,
         "\x1A"
         "A\r\n",
         "\x1A"
         "A\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = fileWith("kept.flm", c.bytes);
        MemoDocument doc;
        doc.ReadMemoLines(path);
        doc.ParseDocument();
        EXPECT_EQ(doc.entryCount(), c.entries);
        EXPECT_EQ(doc.trailer(), c.trailer);
        EXPECT_FALSE(doc.IsModified());
        // An unchanged document must write the file back byte for byte, including lone CRs inside
        // bodies.
        doc.WriteMemoFile(path);
        EXPECT_EQ(readBytes(path), c.bytes);

        // The "nothing before Ctrl+Z" case has no entry to edit, so its edited bytes equal the
        // original.
        if (doc.entryCount() > 0)
            doc.setBody(0, "E\r\n");
        doc.WriteMemoFile(path);
        EXPECT_EQ(readBytes(path), c.edited);
        EXPECT_FALSE(doc.IsModified());

        // Emptying FileLines drops the trailer too, so a new document writes nothing.
        doc.emptyFileLines();
        doc.clearEntries();
        EXPECT_EQ(doc.trailer(), "");
        EXPECT_EQ(doc.writtenText(), "");
    }
}

TEST_F(MemoDocumentTest, FailedReadRaisesIoErrorAndKeepsFileLines) {
    struct Case {
        const char* name;
        bool readFirst;
        std::string path;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"missing file, no FileLines yet", false, "missing.flm", 2, "ﾌｧｲﾙが見つかりません"},
        {"missing file after a read", true, "missing.flm", 2, "ﾌｧｲﾙが見つかりません"},
        {"folder, no FileLines yet", false, "folder", 336, "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです"},
        {"folder after a read", true, "folder", 336, "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです"},
    };
    // Created once; the folder cases then try to read it as a file.
    fs::create_directory(file("folder"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoDocument doc;
        if (c.readFirst) {
            doc.ReadMemoLines(fileWith("good.flm", kCanonical));
            doc.ParseDocument();
        }
        // Snapshots whether FileLines exist, and their lines, before the failing read. After the
        // read, the same presence, the same lines and the same entries must remain.
        const std::optional<FileLines> before =
            doc.hasFileLines() ? std::optional<FileLines>(*doc.fileLines()) : std::nullopt;
        const Entries entriesBefore = entriesOf(doc);
        try {
            doc.ReadMemoLines(file(c.path));
            // Reached only if ReadMemoLines returned normally.
            ADD_FAILURE() << "no error raised";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(doc.hasFileLines(), before.has_value());
        if (before && doc.hasFileLines()) {
            EXPECT_EQ(*doc.fileLines(), *before);
        }
        EXPECT_EQ(entriesOf(doc), entriesBefore);
    }
}

// A write that fails part-way (disk full) leaves the old file as it was, no temporary
// file beside it, and the document still modified; the same write succeeds afterwards.
TEST_F(MemoDocumentTest, FailedWriteChangesNothing) {
    // Entry 0 is changed first, so the document is modified and its written text differs from the
    // file.
    const std::string old = kCanonical;
    const fs::path path = fileWith("memo.flm", old);
    MemoDocument doc;
    doc.ReadMemoLines(path);
    doc.ParseDocument();
    doc.setBody(0, "A\r\na1 changed\r\na2\r\n");
    ASSERT_TRUE(doc.IsModified());
    const FileLines before = *doc.fileLines();

    // The fault hits before any byte is written and again after five bytes. Both must leave the
    // old file whole.
    for (std::size_t afterBytes : {std::size_t{0}, std::size_t{5}}) {
        SCOPED_TRACE(afterBytes);
        FileIo::setWriteFaultForTesting(FileIo::WriteFault{afterBytes, ENOSPC});
        try {
            doc.WriteMemoFile(path);
            ADD_FAILURE() << "no error raised";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), 101);
            EXPECT_STREQ(e.what(), "ﾃﾞｨｽｸがいっぱいです");
        }
        EXPECT_EQ(readBytes(path), old);
        // Only the original name may remain; any temporary file the save used must be gone.
        EXPECT_EQ(folderListing(m_dir.path()), std::set<std::string>{"memo.flm"});
        // A failed write must not move FileLines to the new text, so the document stays modified.
        EXPECT_EQ(*doc.fileLines(), before);
        EXPECT_TRUE(doc.IsModified());
    }

    // With the fault cleared, the same document saves normally: the changed body, then entry B.
    FileIo::setWriteFaultForTesting(std::nullopt);
    doc.WriteMemoFile(path);
    EXPECT_EQ(readBytes(path), "A\r\na1 changed\r\na2\r\n\r\nB\r\n\r\n");
    EXPECT_FALSE(doc.IsModified());
}

#ifndef _WIN32
// Linux only: symlinks there need rights a user rarely has, and the mode bits are the
// rules of this system.
TEST_F(MemoDocumentTest, SavingThroughASymlinkReplacesTheTargetAndKeepsTheLink) {
    // The link target is relative, so it resolves inside the same folder.
    const fs::path target = fileWith("real.flm", "old\r\n\r\n");
    const fs::path link = file("link.flm");
    fs::create_symlink("real.flm", link);

    MemoDocument doc;
    makeEntries(doc, {"new\r\n"});
    doc.WriteMemoFile(link);

    EXPECT_TRUE(fs::is_symlink(link));
    // The link itself survives the save and still names the same target; only the target's bytes
    // change.
    EXPECT_EQ(fs::read_symlink(link), fs::path("real.flm"));
    EXPECT_EQ(readBytes(target), "new\r\n\r\n");
    EXPECT_EQ(folderListing(m_dir.path()), (std::set<std::string>{"link.flm", "real.flm"}));
}

TEST_F(MemoDocumentTest, SavingKeepsThePermissionsOfTheOldFile) {
    const fs::path path = fileWith("memo.flm", "old\r\n\r\n");
    // Every mode bit is compared exactly after the save, so the new file must carry the old one's
    // bits.
    const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_write;
    fs::permissions(path, perms);

    MemoDocument doc;
    makeEntries(doc, {"new\r\n"});
    doc.WriteMemoFile(path);

    EXPECT_EQ(readBytes(path), "new\r\n\r\n");
    EXPECT_EQ(fs::status(path).permissions(), perms);
}
#endif

// Returns the number of entries appended and adds them after the parsed ones. FileLines stay as
// read, so the new entries show up as changes to the document.
TEST_F(MemoDocumentTest, AppendsRunsOfLinesAsEntriesWithoutTouchingFileLines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Entries appended;
    };
    const Case cases[] = {
        {"no lines", {}, {}},
        {"only empty lines", {"", ""}, {}},
        {"two runs", {"C", "c1", "", "", "D"}, {{"C", "C\r\nc1\r\n"}, {"D", "D\r\n"}}},
        {"leading empty line, blank title", {"", " ", "C"}, {{" ", " \r\nC\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoDocument doc;
        doc.ReadMemoLines(fileWith("base.flm", kCanonical));
        doc.ParseDocument();
        const FileLines before = *doc.fileLines();

        EXPECT_EQ(doc.appendEntries(c.lines), c.appended.size());
        Entries expected = {{"A", "A\r\na1\r\n"}, {"B", "B\r\n"}};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(entriesOf(doc), expected);
        EXPECT_EQ(*doc.fileLines(), before);
    }
    // Appending to a document that has never read a file does not create FileLines.
    MemoDocument fresh;
    fresh.appendEntries({"A"});
    EXPECT_FALSE(fresh.hasFileLines());
}

// An absent FileLines and an empty one are different states. emptyFileLines never creates
// FileLines, and createFileLinesIfAbsent never replaces lines already read.
TEST_F(MemoDocumentTest, FileLinesAreCreatedAndEmptiedOnlyWhenAsked) {
    MemoDocument doc;
    doc.emptyFileLines();
    EXPECT_FALSE(doc.hasFileLines());
    doc.createFileLinesIfAbsent();
    ASSERT_TRUE(doc.hasFileLines());
    EXPECT_TRUE(doc.fileLines()->empty());

    doc.ReadMemoLines(fileWith("base.flm", kCanonical));
    doc.createFileLinesIfAbsent();
    // The five lines of kCanonical are still there, so the create call did nothing.
    EXPECT_EQ(doc.fileLines()->size(), 5u);
    doc.emptyFileLines();
    ASSERT_TRUE(doc.hasFileLines());
    EXPECT_TRUE(doc.fileLines()->empty());
}

namespace {

// Records every notice with the entry count the document has at that moment, so both
// the order and the before/after state are checked.
MemoDocument::Listener recorder(const MemoDocument& doc, std::string who,
                                std::vector<std::string>& log) {
    // The lambda holds the document and the log by reference, so both must outlive the listener;
    // the test keeps them in one scope. Each line names the listener and the kind. Index and count
    // are added for every kind but the two reset kinds, the offset only for a splice, the bytes
    // only when there are any, and finally the entry count at the moment of the call.
    return [&doc, who = std::move(who), &log](const EntriesChange& change) {
        using Kind = EntriesChange::Kind;
        std::string event = who;
        switch (change.kind) {
        case Kind::AboutToReset:
            event += "aboutToReset";
            break;
        case Kind::Reset:
            event += "reset";
            break;
        case Kind::AboutToRemove:
            event += "aboutToRemove";
            break;
        case Kind::Removed:
            event += "removed";
            break;
        case Kind::AboutToAppend:
            event += "aboutToAppend";
            break;
        case Kind::Appended:
            event += "appended";
            break;
        case Kind::AboutToSetBody:
            event += "aboutToSet";
            break;
        case Kind::AboutToSplice:
            event += "aboutToSplice";
            break;
        case Kind::BodyChanged:
            event += "changed";
            break;
        }
        if (change.kind != Kind::AboutToReset && change.kind != Kind::Reset)
            event += " " + std::to_string(change.index) + "," + std::to_string(change.count);
        if (change.kind == Kind::AboutToSplice)
            event += " at " + std::to_string(change.offset);
        if (!change.bytes.empty())
            event += " '" + std::string(change.bytes) + "'";
        event += " @" + std::to_string(doc.entryCount());
        log.push_back(std::move(event));
    };
}

} // namespace

// The journal hears of a change first and of its end last, the view in between; each is
// told the change itself and the entry count before and after.
TEST_F(MemoDocumentTest, ListenersAreToldBeforeAndAfterEveryChange) {
    // Journal notices wrap view notices: "about to" goes to the journal first, and the finished
    // notice reaches the journal last. The counts show each notice sent before and after the
    // change. For example, the remove goes @3 then @2, and ParseDocument's reset goes @2 then @4
    // for the four entries read.
    MemoDocument doc;
    std::vector<std::string> log;
    doc.setViewListener(recorder(doc, "view ", log));
    doc.setJournalListener(recorder(doc, "journal ", log));

    doc.appendEntries({"A", "", "B", "b1"});
    // Only empty lines means no entry is appended, so no notice is sent at all.
    doc.appendEntries({"", ""});
    doc.appendEntry("C", "C\r\n");
    doc.setBody(1, "B\r\nb2\r\n");
    // Index 1, offset 4, count 1, bytes "x": the splice notice carries all four, and it is
    // followed by the same body-changed notice as setBody.
    doc.replaceInBody(1, 4, 1, "x");
    doc.removeEntry(1);
    // Reading a file sends no notice; the entries change only when ParseDocument resets them.
    doc.ReadMemoLines(fileWith("base.flm", "X\r\n\r\nY\r\n\r\nZ\r\n\r\nW\r\n\r\n"));
    doc.ParseDocument();
    doc.clearEntries();

    const std::vector<std::string> expected = {
        "journal aboutToAppend 0,2 @0",
        "view aboutToAppend 0,2 @0",
        "view appended 0,2 @2",
        "journal appended 0,2 @2",
        "journal aboutToAppend 2,1 @2",
        "view aboutToAppend 2,1 @2",
        "view appended 2,1 @3",
        "journal appended 2,1 @3",
        "journal aboutToSet 1,0 'B\r\nb2\r\n' @3",
        "view aboutToSet 1,0 'B\r\nb2\r\n' @3",
        "view changed 1,0 @3",
        "journal changed 1,0 @3",
        "journal aboutToSplice 1,1 at 4 'x' @3",
        "view aboutToSplice 1,1 at 4 'x' @3",
        "view changed 1,0 @3",
        "journal changed 1,0 @3",
        "journal aboutToRemove 1,1 @3",
        "view aboutToRemove 1,1 @3",
        "view removed 1,1 @2",
        "journal removed 1,1 @2",
        "journal aboutToReset @2",
        "view aboutToReset @2",
        "view reset @4",
        "journal reset @4",
        "journal aboutToReset @4",
        "view aboutToReset @4",
        "view reset @0",
        "journal reset @0",
    };
    EXPECT_EQ(log, expected);
}
