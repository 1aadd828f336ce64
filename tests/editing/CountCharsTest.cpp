#include "editing/CountChars.h"

#include <gtest/gtest.h>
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
        {"A\r\na1\r\n\r\n", 4},       // trailing line breaks are trimmed
        {"a\r\r\r\nb", 3},            // a run of CRs before LF vanishes
        {"a\rb", 3},                  // a lone CR counts as a character
        {"a\nb", 3},                  // so does a lone LF
        {"\t\x01 a b \x1f", 3},       // control bytes at the ends are trimmed, inside stay
        {"\x82\xa0\xb1", 2},          // double-byte hiragana, half-width katakana
        {"\x80\xff", 2},              // undecodable bytes count one each
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountChars(c.text), c.count) << c.text;
}
