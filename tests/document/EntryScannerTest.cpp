#include "document/EntryScanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Span = EntryScanner::Span;

// The reading rules followed line by line: the text ends at the first 0x1A; a line
// ends at a CR, an LF right after it belongs to the line end; an entry is a run of
// non-empty lines, its bytes from its first line to its last line end.
struct Expected {
    std::size_t end;
    std::vector<std::pair<std::size_t, std::size_t>> entries;
};

Expected readByRules(const std::string& bytes) {
    Expected result;
    result.end = std::min(bytes.find('\x1A'), bytes.size());
    std::size_t pos = 0;
    std::size_t runStart = std::string::npos;
    while (pos < result.end) {
        std::size_t lineEnd = pos;
        while (lineEnd < result.end && bytes[lineEnd] != '\r')
            ++lineEnd;
        std::size_t next = std::min(lineEnd + 1, result.end);
        if (next < result.end && lineEnd < result.end && bytes[next] == '\n')
            ++next;
        if (lineEnd == pos) {
            if (runStart != std::string::npos)
                result.entries.emplace_back(runStart, pos - runStart);
            runStart = std::string::npos;
        } else if (runStart == std::string::npos) {
            runStart = pos;
        }
        pos = next;
    }
    if (runStart != std::string::npos)
        result.entries.emplace_back(runStart, result.end - runStart);
    return result;
}

// Offsets and sizes; each title must be the entry's first line, and the entry is marked
// as followed by a CR LF exactly when it is.
std::vector<std::pair<std::size_t, std::size_t>> pairs(const std::vector<Span>& spans,
                                                       std::string_view bytes = {}) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const Span& s : spans) {
        out.emplace_back(s.offset, s.size);
        if (!bytes.empty()) {
            const std::string_view entry = bytes.substr(s.offset, s.size);
            EXPECT_EQ(std::size_t{s.title}, std::min(entry.find('\r'), entry.size()));
            EXPECT_EQ(bool(s.crLfAfter), bytes.substr(s.offset + s.size, 2) == "\r\n") << s.offset;
        }
    }
    return out;
}

// Scans `bytes` as the reader does, given in parts of the sizes `random` picks.
Expected scanInParts(const std::string& bytes, std::mt19937& random, std::size_t largestPart) {
    EntryScanner scanner;
    std::size_t have = 0;
    while (have < bytes.size()) {
        have = std::min(bytes.size(), have + 1 + random() % largestPart);
        scanner.advance(std::string_view(bytes).substr(0, have));
    }
    Expected result;
    result.end = scanner.textEnd(bytes);
    scanner.finish(std::string_view(bytes).substr(0, result.end));
    result.entries = pairs(scanner.takeEntries(), bytes);
    return result;
}

} // namespace

// Texts of every kind of line end, empty lines, Ctrl+Z and double-byte codes, long
// enough to cross the blocks the scanner takes at a time, given whole or in parts of
// any size: the entries and the end are those of the reading rules.
TEST(EntryScanner, FindsTheEntriesAndTheEndOfTheTextHoweverTheTextArrives) {
    const std::string pieces[] = {"A",        "bc",     "\r", "\n",   "\r\n", "\r\n\r\n",
                                  "\x82\xA0", "\x81\r", " ",  "\x1A", "\n\r", "\r\r"};
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const std::size_t count = random() % 120;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t pick = random() % std::size(pieces);
            // Ctrl+Z rarely, so that most texts run to their end.
            if (pieces[pick] == "\x1A" && random() % 4 != 0)
                continue;
            bytes += pieces[pick];
        }
        const Expected expected = readByRules(bytes);
        Expected whole;
        whole.end = [&] {
            EntryScanner scanner;
            const std::size_t end = scanner.textEnd(bytes);
            scanner.finish(std::string_view(bytes).substr(0, end));
            whole.entries = pairs(scanner.takeEntries(), bytes);
            return end;
        }();
        ASSERT_EQ(whole.end, expected.end) << testing::PrintToString(bytes);
        ASSERT_EQ(whole.entries, expected.entries) << testing::PrintToString(bytes);
        const Expected parts = scanInParts(bytes, random, 1 + random() % 80);
        ASSERT_EQ(parts.end, expected.end) << testing::PrintToString(bytes);
        ASSERT_EQ(parts.entries, expected.entries) << testing::PrintToString(bytes);
    }
}

TEST(EntryScanner, WrittenTextIsSplitAtEmptyLinesOnlyAndMayHoldCtrlZ) {
    const std::string text = "A\r\n\x1A\r\n\r\nB\r\n";
    EXPECT_EQ(pairs(EntryScanner::entriesOf(text)),
              (std::vector<std::pair<std::size_t, std::size_t>>{{0, 6}, {8, 3}}));
    EXPECT_TRUE(EntryScanner::entriesOf("").empty());
    EXPECT_TRUE(EntryScanner::entriesOf("\r\n\r\r\n").empty());
}
