// Where a document's bytes live: the file's bytes are read once and never copied for
// the entries or FileLines; an entry gets bytes of its own only when it is edited; a
// save leaves FileLines on the bytes it wrote. None of this may show in what the
// document holds, writes or reports.
#include "document/MemoDocument.h"

#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool inside(std::string_view part, std::string_view whole) {
    return KeptBytes{nullptr, whole}.holds(part);
}

// Whether `bytes` stand in one of FileLines' pieces.
bool inFileLines(const MemoDocument& doc, std::string_view bytes) {
    for (const std::string_view piece : doc.fileLines()->pieces())
        if (inside(bytes, piece))
            return true;
    return false;
}

const std::string kDocument = "A\r\na1\r\n\r\nB\r\n\r\nC\rc1\r\r\n\x1A"
                              "after";

} // namespace

TEST(DocumentBytes, EntriesReferToTheFileUntilEditedAndASaveLeavesFileLinesOnWhatItWrote) {
    TempDir dir;
    const fs::path path = dir.path() / "memo.txt";
    writeBytes(path, kDocument);
    MemoDocument doc;
    doc.ReadMemoLines(path);
    doc.ParseDocument();
    ASSERT_EQ(doc.entryCount(), 3u);
    ASSERT_EQ(doc.fileLines()->pieces().size(), 1u);
    const char* const read = doc.fileLines()->pieces().front().data();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(inFileLines(doc, doc.entry(i).Body)) << i;
        EXPECT_TRUE(inFileLines(doc, doc.entry(i).Title)) << i;
    }

    // A save of what was read writes it where it stands: FileLines stays on those bytes.
    doc.WriteMemoFile(path);
    EXPECT_EQ(readBytes(path), kDocument);
    ASSERT_EQ(doc.fileLines()->pieces().size(), 1u);
    EXPECT_EQ(doc.fileLines()->pieces().front().data(), read);

    // An edit copies that entry alone; the others and FileLines stay where they are.
    doc.replaceInBody(1, 1, 0, "x");
    EXPECT_EQ(doc.entry(1).Body, "Bx\r\n");
    EXPECT_FALSE(inFileLines(doc, doc.entry(1).Body));
    EXPECT_EQ(doc.entry(1).Title, "B");
    EXPECT_TRUE(inFileLines(doc, doc.entry(0).Body));
    EXPECT_TRUE(inFileLines(doc, doc.entry(2).Body));
    EXPECT_EQ(doc.fileLines()->text(), "A\r\na1\r\n\r\nB\r\n\r\nC\rc1\r\r\n");
    EXPECT_TRUE(doc.IsModified());

    // After the save every entry stands in FileLines, the edited one too.
    doc.WriteMemoFile(path);
    EXPECT_EQ(readBytes(path), "A\r\na1\r\n\r\nBx\r\n\r\nC\rc1\r\r\n\x1A"
                               "after");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(inFileLines(doc, doc.entry(i).Body)) << i;
    EXPECT_FALSE(doc.IsModified());

    // Editing it again leaves what FileLines holds alone; taking the edit back is no
    // change, although the bytes now stand elsewhere.
    doc.replaceInBody(1, 1, 1, "y");
    EXPECT_EQ(doc.fileLines()->text(), "A\r\na1\r\n\r\nBx\r\n\r\nC\rc1\r\r\n");
    EXPECT_TRUE(doc.IsModified());
    doc.replaceInBody(1, 1, 1, "x");
    EXPECT_FALSE(inFileLines(doc, doc.entry(1).Body));
    EXPECT_FALSE(doc.IsModified());
}

// The document is a private copy: the file written, cut short or emptied on disk after
// the read changes nothing the document holds or writes.
TEST(DocumentBytes, AFileChangedOnDiskAfterTheReadChangesNothingHeld) {
    TempDir dir;
    const fs::path path = dir.path() / "memo.txt";
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "entry " + std::to_string(i) + "\r\nbody\r\n\r\n";
    writeBytes(path, text);
    MemoDocument doc;
    doc.ReadMemoLines(path);
    doc.ParseDocument();
    const std::string firstTitle(doc.entry(0).Title);

    // The same file (not a new one renamed over it) overwritten in place, then cut.
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string other(text.size(), 'Z');
    ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    ASSERT_EQ(::ftruncate(fd, 10), 0);
    ::close(fd);

    EXPECT_EQ(doc.entryCount(), 40000u);
    EXPECT_EQ(doc.entry(0).Title, firstTitle);
    EXPECT_EQ(doc.fileLines()->text(), text);
    EXPECT_EQ(doc.writtenText(), text);
    EXPECT_FALSE(doc.IsModified());
}

// What an editor holds of an entry stays readable after the entries went.
TEST(DocumentBytes, AKeptBodyOutlivesTheEntriesItCameFrom) {
    TempDir dir;
    const fs::path path = dir.path() / "memo.txt";
    writeBytes(path, kDocument);
    MemoDocument doc;
    doc.ReadMemoLines(path);
    doc.ParseDocument();
    doc.replaceInBody(1, 0, 0, "z");
    ByteText asRead = doc.keptBody(0);
    ByteText edited = doc.keptBody(1);

    writeBytes(path, "other\r\n\r\n");
    doc.ReadMemoLines(path);
    doc.ParseDocument();
    EXPECT_EQ(asRead, "A\r\na1\r\n");
    EXPECT_EQ(edited, "zB\r\n");
    // An edit of what was kept is its own.
    asRead.replace(0, 1, "Q");
    EXPECT_EQ(asRead, "Q\r\na1\r\n");
    EXPECT_EQ(doc.entry(0).Body, "other\r\n");
}

namespace {

// The document as plain strings, by the format's rules.
struct Model {
    std::vector<std::pair<std::string, std::string>> entries; // title, body
    std::string baseline;                                     // FileLines' text
    std::string trailer;

    static std::string completion(const std::string& body) {
        return body.empty() || body.back() == '\r' || body.ends_with("\r\n") ? "" : "\r\n";
    }
    std::string entriesText() const {
        std::string text;
        for (const auto& [title, body] : entries)
            text += body + completion(body) + "\r\n";
        return text;
    }
    // Runs of non-empty lines of `text` (whose every line ends in a line end).
    static std::vector<std::pair<std::string, std::string>> parse(const std::string& text) {
        std::vector<std::pair<std::string, std::string>> out;
        std::size_t pos = 0;
        std::size_t run = std::string::npos;
        std::string title;
        while (pos < text.size()) {
            const std::size_t cr = text.find('\r', pos);
            const std::size_t next = cr + 1 < text.size() && text[cr + 1] == '\n' ? cr + 2 : cr + 1;
            if (cr == pos) {
                if (run != std::string::npos)
                    out.emplace_back(title, text.substr(run, pos - run));
                run = std::string::npos;
            } else if (run == std::string::npos) {
                run = pos;
                title = text.substr(pos, cr - pos);
            }
            pos = next;
        }
        if (run != std::string::npos)
            out.emplace_back(title, text.substr(run));
        return out;
    }
    void read(const std::string& bytes) {
        const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
        baseline = bytes.substr(0, end);
        trailer = bytes.substr(end);
        if (!baseline.empty() && baseline.back() != '\r' && !baseline.ends_with("\r\n"))
            baseline += "\r\n";
        entries = parse(baseline);
    }
};

std::string randomBytes(std::mt19937& random, std::size_t pieces) {
    static const char* const kinds[] = {"a",  "B",        "\r\n", "\r\n\r\n", "\r",
                                        "\n", "\x82\xA0", " ",    "\x1A"};
    std::string out;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t k = random() % std::size(kinds);
        if (k == std::size(kinds) - 1 && random() % 6 != 0)
            continue;
        out += kinds[k];
    }
    return out;
}

} // namespace

// Reads, edits in place and whole, deletes, stores, saves, the scrambled save's baseline
// and parsing again in any order: the document always agrees with the same steps on plain
// strings, in its entries, what it writes, its baseline and its change check.
TEST(DocumentBytes, EveryStepAgreesWithTheSameStepsOnPlainStrings) {
    TempDir dir;
    const fs::path path = dir.path() / "memo.txt";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 25; ++round) {
        MemoDocument doc;
        Model model;
        for (int step = 0; step < 40; ++step) {
            const std::size_t count = model.entries.size();
            const std::size_t i = count == 0 ? 0 : random() % count;
            const int op = static_cast<int>(random() % 9);
            std::string what;
            if (op == 0 || step == 0) {
                what = "read";
                const std::string bytes = randomBytes(random, random() % 40);
                writeBytes(path, bytes);
                doc.ReadMemoLines(path);
                doc.ParseDocument();
                model.read(bytes);
            } else if (op <= 2 && count > 0) {
                what = "edit";
                const std::string& body = model.entries[i].second;
                const std::size_t at = random() % (body.size() + 1);
                const std::size_t cut = random() % (body.size() - at + 1);
                const std::string put = randomBytes(random, random() % 3);
                doc.replaceInBody(i, at, cut, put);
                model.entries[i].second.replace(at, cut, put);
            } else if (op == 3 && count > 0) {
                what = "set";
                const std::string body = randomBytes(random, random() % 5);
                doc.setBody(i, body);
                model.entries[i].second = body;
            } else if (op == 4 && count > 0) {
                what = "delete";
                doc.removeEntry(i);
                model.entries.erase(model.entries.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (op == 5) {
                what = "store";
                std::vector<std::string> lines;
                std::string text;
                for (std::size_t n = random() % 4; n > 0; --n) {
                    lines.push_back(random() % 3 == 0 ? "" : "n" + std::to_string(random() % 9));
                    text += lines.back() + "\r\n";
                }
                doc.createFileLinesIfAbsent();
                doc.appendEntries(lines);
                for (auto& entry : Model::parse(text))
                    model.entries.push_back(entry);
            } else if (op == 6) {
                what = "save";
                doc.WriteMemoFile(path);
                ASSERT_EQ(readBytes(path), model.entriesText() + model.trailer);
                model.baseline = model.entriesText();
            } else if (op == 7) {
                what = "baseline from the entries";
                doc.setFileLinesFromEntries();
                model.baseline = model.entriesText();
            } else {
                what = "parse again";
                doc.ParseDocument();
                model.entries = Model::parse(model.baseline);
            }
            SCOPED_TRACE(what);
            ASSERT_EQ(doc.entryCount(), model.entries.size());
            for (std::size_t e = 0; e < model.entries.size(); ++e) {
                ASSERT_EQ(doc.entry(e).Title, model.entries[e].first) << e;
                ASSERT_EQ(doc.entry(e).Body, model.entries[e].second) << e;
            }
            ASSERT_EQ(doc.writtenText(), model.entriesText() + model.trailer);
            ASSERT_EQ(doc.fileLines()->text(), model.baseline);
            ASSERT_EQ(doc.IsModified(), model.entriesText() != model.baseline);
        }
    }
}
