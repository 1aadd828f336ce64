// Walking code page 932 bytes by character: the cut and the letter-case comparison.
#include "platform/ShiftJisBytes.h"

#include <gtest/gtest.h>
#include <string>

TEST(ShiftJisBytes, PrefixNeverEndsInsideADoubleByteCharacter) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"short", 20, "short"},
        {"123456789012345678901234567890", 20, "12345678901234567890"},
        // The 20th byte starts a double-byte character: the whole character goes.
        {"1234567890123456789\x82\xa0xyz", 20, "1234567890123456789"},
        {"\x82\xa0\x82\xa2\x82\xa4", 4, "\x82\xa0\x82\xa2"},
        // A trail byte that looks like a lead byte is still the second half.
        {"a\x83\x83\x83\x83", 3, "a\x83\x83"},
        // A lead byte followed by no trail byte stands alone.
        {"ab\x83\r\ncd", 3, "ab\x83"},
        {"\x83", 0, ""},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftJisBytes::prefix(c.text, c.max), c.expected) << c.text << " / " << c.max;
}

TEST(ShiftJisBytes, LetterCaseFoldsOnlyAsciiLettersNeverTrailBytes) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"/Docs/Memo.txt", "/docs/MEMO.TXT", true},
        {"\x83\x41z", "\x83\x41Z", true},
        {"\x83\x41", "\x83\x61", false}, // same lead byte, trail bytes in letter range
        {"\x82\x60", "\x82\x81", false}, // full-width A and a are not folded
        {"abc", "abcd", false},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftJisBytes::equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}
