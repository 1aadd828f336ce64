#include "document/FileLines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

// The reading rules taken literally, one byte at a time: before every line the text
// must not have ended; a line runs up to the next CR or 0x1A; a CR and one LF right
// after it are skipped.
std::vector<std::string> readByteByByte(std::string_view b) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < b.size() && b[i] != '\x1A') {
        std::string line;
        while (i < b.size() && b[i] != '\r' && b[i] != '\x1A')
            line.push_back(b[i++]);
        if (i < b.size() && b[i] == '\r') {
            ++i;
            if (i < b.size() && b[i] == '\n')
                ++i;
        }
        lines.push_back(line);
    }
    return lines;
}

// The buffer the reading rules give: the text up to the first 0x1A with its own line
// ends, the last line ended by CR LF when it has no line end.
std::string keptText(std::string_view b) {
    std::string text(b.substr(0, std::min(b.find('\x1A'), b.size())));
    if (!text.empty() && text.back() != '\r' && !text.ends_with("\r\n"))
        text.append("\r\n");
    return text;
}

std::string printable(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        switch (c) {
        case '\r':
            out.append("<CR>");
            break;
        case '\n':
            out.append("<LF>");
            break;
        case '\x1A':
            out.append("<EOF>");
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

void expectConsistent(const FileLines& lines, const std::vector<std::string>& expected,
                      std::string_view input) {
    EXPECT_EQ(lines.lines(), expected) << printable(input);
    EXPECT_EQ(lines.size(), expected.size()) << printable(input);
    EXPECT_EQ(lines.text(), keptText(input)) << printable(input);
}

} // namespace

// Every input of up to seven bytes made of the bytes that matter (a text byte, CR, LF,
// Ctrl+Z), so each way a line end, a lone LF or the end of text can meet another is
// tried, at the start, the middle and the end of the input.
TEST(FileLines, FileBytesFollowTheReadingRulesForEveryShortInput) {
    const char alphabet[] = {'A', '\r', '\n', '\x1A'};
    std::string input;
    for (std::size_t length = 0; length <= 7; ++length) {
        std::vector<int> digits(length, 0);
        for (;;) {
            input.clear();
            for (int d : digits)
                input.push_back(alphabet[d]);
            const FileLines lines = FileLines::fromFileBytes(input);
            expectConsistent(lines, readByteByByte(input), input);
            // The buffer reads back as itself.
            EXPECT_EQ(FileLines::fromWrittenText(lines.text()), lines) << printable(input);
            if (::testing::Test::HasFailure())
                return;

            std::size_t i = 0;
            while (i < length && ++digits[i] == 4)
                digits[i++] = 0;
            if (i == length)
                break;
        }
    }
}

// Long inputs: large segments copied around a lone CR and a last line without line
// end, and long runs of line ends, which the counting must not lose track of.
TEST(FileLines, LongLinesAndLongRunsOfLineEnds) {
    const std::string a(1 << 20, 'a');
    const std::string b(3 << 20, 'b');
    const std::string c(70000, 'c');
    std::string crLfs;
    for (int i = 0; i < 1000; ++i)
        crLfs.append("\r\n");
    struct Case {
        const char* name;
        std::string input;
    };
    const Case cases[] = {
        {"long lines", a + "\r\n" + b + "\r" + c + "\n\r\n" + a},
        {"1024 CR, then a last line", std::string(1024, '\r') + "A"},
        {"a thousand CR LF", crLfs},
        {"a thousand CR LF, then a lone CR", crLfs + "\r" + crLfs},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        expectConsistent(FileLines::fromFileBytes(t.input), readByteByByte(t.input), t.input);
    }
}

TEST(FileLines, WrittenTextSplitsAtEveryCrAndKeepsItsLineEnds) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"entry and separator", "A\r\na1\r\n\r\n", {"A", "a1", ""}},
        {"only empty lines", "\r\n\r\n", {"", ""}},
        {"a lone CR, then CR LF", "A\r\r\n", {"A", ""}},
        {"lone LF stays in the line", "\nA\nB\n\r\n", {"\nA\nB\n"}},
        {"a lone CR ends a line", "A\rB\r\n", {"A", "B"}},
        {"NUL inside a line", "A\0B\r\n"s, {"A\0B"s}},
        {"missing final CR LF still gives a last line", "A\r\nB", {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileLines lines = FileLines::fromWrittenText(c.text);
        EXPECT_EQ(lines.lines(), c.lines);
        EXPECT_EQ(lines.size(), c.lines.size());
        EXPECT_EQ(lines.text(), keptText(c.text));
    }
}

TEST(FileLines, FromLinesAppendsCrLfToEveryLine) {
    EXPECT_TRUE(FileLines::fromLines({}).empty());
    EXPECT_EQ(FileLines::fromLines({}), FileLines());

    const std::vector<std::string> lines = {"A", "", "\x82\xA0\n", "B"};
    const FileLines fromLines = FileLines::fromLines(lines);
    EXPECT_EQ(fromLines.text(), "A\r\n\r\n\x82\xA0\n\r\nB\r\n");
    EXPECT_EQ(fromLines.size(), 4u);
    EXPECT_EQ(fromLines.lines(), lines);
    EXPECT_EQ(fromLines, FileLines::fromFileBytes(fromLines.text()));

    FileLines cleared = fromLines;
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(cleared.text(), "");
    EXPECT_EQ(cleared, FileLines());
}
