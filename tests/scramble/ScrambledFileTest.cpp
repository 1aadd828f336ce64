#include "scramble/ScrambledFile.h"

#include "document/FileLines.h"
#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

const std::string_view kKey = ScrambleKeys::fileKeyDefault;

ScrambledFile::Encoded encode(const std::vector<std::string>& bodies, std::string_view key = kKey) {
    return ScrambledFile::encode(
        bodies.size(), [&](std::size_t i) -> std::string_view { return bodies[i]; }, key);
}

std::string joinWithCrLf(const std::vector<std::string>& bodies) {
    std::string text;
    for (const std::string& body : bodies)
        text += body + "\r\n";
    return text;
}

} // namespace

TEST(ScrambledFileTest, TwoEntriesBecomeTwoLinesAndComeBack) {
    const std::vector<std::string> bodies = {"A\r\na1\r\n", "B\r\n"};
    const ScrambledFile::Encoded encoded = encode(bodies);
    ASSERT_FALSE(encoded.unreadableEntry);

    const std::string line1 = Scramble(bodies[0], kKey);
    const std::string line2 = Scramble(bodies[1], kKey);
    EXPECT_EQ(encoded.bytes, line1 + "\r\n" + line2 + "\r\n");
    for (const std::string& line : {line1, line2})
        EXPECT_EQ(line.find_first_of("\r\n\x1A"s), std::string::npos);

    const std::string text = ScrambledFile::decode(encoded.bytes, kKey).text;
    EXPECT_EQ(text, "A\r\na1\r\n\r\nB\r\n\r\n");
    EXPECT_EQ(FileLines::fromWrittenText(text).lines(),
              (std::vector<std::string>{"A", "a1", "", "B", ""}));
}

TEST(ScrambledFileTest, EmptyDocumentAndEmptyBodies) {
    EXPECT_EQ(encode({}).bytes, "");
    EXPECT_EQ(ScrambledFile::decode("", kKey).text, "");
    // An emptied body is an empty line, which reads back as an empty line.
    const ScrambledFile::Encoded encoded = encode({"", "x\r\n"});
    EXPECT_EQ(encoded.bytes, "\r\n" + Scramble("x\r\n", kKey) + "\r\n");
    EXPECT_EQ(ScrambledFile::decode(encoded.bytes, kKey).text, "\r\nx\r\n\r\n");
}

TEST(ScrambledFileTest, TabsAtEveryKeyPositionRoundTrip) {
    const std::vector<std::string> bodies = {"\t\r\n", "a\tb\r\n", "ab\t\t\t\r\n"};
    const ScrambledFile::Encoded encoded = encode(bodies);
    ASSERT_FALSE(encoded.unreadableEntry);
    EXPECT_EQ(ScrambledFile::decode(encoded.bytes, kKey).text, joinWithCrLf(bodies));
}

TEST(ScrambledFileTest, EntryThatWouldNotReadBackIsRefused) {
    // The byte that the masked key byte of position 2 turns into CR, LF and Ctrl+Z.
    const char mask = static_cast<char>(kKey[2 % kKey.size()] & 0x1F);
    for (char target : {'\r', '\n', '\x1A'}) {
        const std::string breaking = "x"s + static_cast<char>(target ^ mask) + "\r\n";
        const ScrambledFile::Encoded encoded = encode({"fine\r\n", "also fine\r\n", breaking});
        EXPECT_EQ(encoded.unreadableEntry, std::optional<std::size_t>(2));
        EXPECT_EQ(encoded.bytes, "");
    }
    // A key that breaks CR LF itself (G) refuses the first entry, whose line end the
    // writer completes.
    EXPECT_EQ(encode({"one line"s, "two\r\n"s}, "GGG").unreadableEntry,
              std::optional<std::size_t>(0));
}

TEST(ScrambledFileTest, LinesAreReadByTheMemoReaderRules) {
    // A plain memo file opened as a scrambled one: every line is unscrambled on its own,
    // empty lines stay empty, a lone CR ends a line, a lone LF is an ordinary byte and
    // nothing after Ctrl+Z counts.
    const std::string file = "T1\r\nbody\r\n\r\nT2\rx\ny\r\n\x1A"
                             "after\r\n"s;
    const std::vector<std::string> lines = {"T1", "body", "", "T2", "x\ny"};
    std::string expected;
    for (const std::string& line : lines)
        expected += Scramble(line, kKey) + "\r\n";
    EXPECT_EQ(ScrambledFile::decode(file, kKey).text, expected);
    EXPECT_EQ(ScrambledFile::decode(file, kKey).trailer, "\x1A"
                                                         "after\r\n");
    // The last line needs no line end.
    EXPECT_EQ(ScrambledFile::decode("ab", kKey).text, Scramble("ab", kKey) + "\r\n");
}

TEST(ScrambledFileTest, RandomDocumentsRoundTrip) {
    std::mt19937 random(7);
    // Japanese, ASCII, line ends and TABs; bodies as the editor leaves them.
    const std::string pieces[] = {"\x93\xFA\x96\x7B"s, "memo",      " ", "\t",   "\r\n",
                                  "\x83\x41"s,         "\x81\x40"s, "Z", "\xB1"s};
    for (int round = 0; round < 50; ++round) {
        std::vector<std::string> bodies(random() % 20);
        for (std::string& body : bodies) {
            for (int n = static_cast<int>(random() % 200); n > 0; --n)
                body += pieces[random() % std::size(pieces)];
            body += "\r\n";
        }
        const ScrambledFile::Encoded encoded = encode(bodies);
        ASSERT_FALSE(encoded.unreadableEntry);
        ASSERT_EQ(ScrambledFile::decode(encoded.bytes, kKey).text, joinWithCrLf(bodies));
    }
}

// What the plain writer does, the scrambled one does too: a body whose last line has no
// line end gets one, and the bytes from the end-of-text byte on are kept as they are.
TEST(ScrambledFileTest, EntriesStayApartAndTheTrailerIsKept) {
    struct Case {
        const char* name;
        std::vector<std::string> bodies;
        std::string trailer;
        std::string file;
        std::string text; // decoded
    };
    const Case cases[] = {
        {"a body without its last line end",
         {"A\r\na1", "B"},
         "",
         Scramble("A\r\na1\r\n", kKey) + "\r\n" + Scramble("B\r\n", kKey) + "\r\n",
         "A\r\na1\r\n\r\nB\r\n\r\n"},
        {"a body ending in a lone CR needs none",
         {"A\r"},
         "",
         Scramble("A\r", kKey) + "\r\n",
         "A\r\r\n"},
        {"a trailer after the entries",
         {"A\r\n"},
         "\x1A"
         "tail\r\n\x00\xFF"s,
         Scramble("A\r\n", kKey) + "\r\n\x1A"
                                   "tail\r\n\x00\xFF"s,
         "A\r\n\r\n"},
        {"a trailer alone", {}, "\x1A"s, "\x1A"s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScrambledFile::Encoded encoded = ScrambledFile::encode(
            c.bodies.size(), [&](std::size_t i) -> std::string_view { return c.bodies[i]; }, kKey,
            c.trailer);
        ASSERT_FALSE(encoded.unreadableEntry);
        EXPECT_EQ(encoded.bytes, c.file);
        const ScrambledFile::Decoded decoded = ScrambledFile::decode(encoded.bytes, kKey);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.trailer, c.trailer);
    }
}
