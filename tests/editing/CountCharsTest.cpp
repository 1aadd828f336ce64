#include "editing/CountChars.h"

#include "platform/ShiftJis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

TEST(CountChars, CountsLineBreaksOnceTrimsEndsAndCountsCharacters) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    const std::string fullWidthA = "\x82\x60"; // Ａ
    std::string fullWidth1234;
    for (int i = 0; i < 1234; ++i)
        fullWidth1234 += fullWidthA;
    const Case cases[] = {
        {"a\r\nb", 3},
        {"  x  ", 1},
        {"", 0},
        {std::string(1234, 'a'), 1234},
        {fullWidth1234, 1234},
        {"A\r\na1\r\n\r\n", 4}, // trailing line breaks are trimmed
        {"a\r\r\r\nb", 3},      // a run of CRs before LF vanishes
        {"a\rb", 3},            // a lone CR counts as a character
        {"a\nb", 3},            // so does a lone LF
        {"\t\x01 a b \x1f", 3}, // control bytes at the ends are trimmed, inside stay
        {"\x82\xa0\xb1", 2},    // double-byte hiragana, half-width katakana
        {"\x80\xff", 2},        // undecodable bytes count one each
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountChars(c.text), c.count) << c.text;
}

// The count as it was first made, on a copy: CR runs before an LF dropped, control
// bytes trimmed from the ends, the rest decoded. Counting where the bytes stand must
// give the same for any bytes.
TEST(CountChars, CountsWithoutACopyWhatTheCopyWouldCount) {
    auto onACopy = [](const std::string& text) {
        std::string folded;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t run = i;
            while (run < text.size() && text[run] == '\r')
                ++run;
            if (run > i && run < text.size() && text[run] == '\n') {
                i = run;
                continue;
            }
            if (run > i) {
                folded.append(text, i, run - i);
                i = run;
                continue;
            }
            folded.push_back(text[i++]);
        }
        std::size_t begin = 0;
        std::size_t end = folded.size();
        while (begin < end && static_cast<unsigned char>(folded[begin]) <= 0x20)
            ++begin;
        while (end > begin && static_cast<unsigned char>(folded[end - 1]) <= 0x20)
            --end;
        return ShiftJis::decode(std::string_view(folded).substr(begin, end - begin)).size();
    };
    const char bytes[] = {'a',    ' ',    '\t',   '\r',   '\n',   '\x81',
                          '\x40', '\x82', '\xA0', '\xB1', '\xFF', '\x1F'};
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (std::size_t n = random() % 40; n > 0; --n)
            text.push_back(bytes[random() % std::size(bytes)]);
        ASSERT_EQ(CountChars(text), onACopy(text)) << testing::PrintToString(text);
    }
}
