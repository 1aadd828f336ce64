#include "platform/ShiftJis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string pair(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

char16_t escape(unsigned byte) {
    return static_cast<char16_t>(ShiftJis::escapeBase + (byte - 0x80));
}

std::string hexBytes(std::string_view bytes) {
    std::string text;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        text.append(buf);
    }
    return text;
}

// Codes that decode to a character another code also decodes to, and so encode to
// that other code. Indexed by the two bytes as a 16-bit number.
const std::vector<bool>& duplicateCodes() {
    static const std::vector<bool> duplicates = [] {
        std::vector<bool> dup(65536, false);
        for (unsigned code = 0x8100; code <= 0xFFFF; ++code) {
            const std::string bytes = pair(code);
            const std::u16string text = ShiftJis::decode(bytes);
            dup[code] = text.size() == 1 && ShiftJis::encode(text) != bytes;
        }
        return dup;
    }();
    return duplicates;
}

bool containsDuplicateCode(std::string_view bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const unsigned code =
            static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]);
        if (duplicateCodes()[code])
            return true;
    }
    return false;
}

// Byte-exact unless a duplicate code is in it; then at least the text survives.
void expectRoundTrip(std::string_view bytes) {
    const std::u16string text = ShiftJis::decode(bytes);
    const std::string again = ShiftJis::encode(text);
    if (containsDuplicateCode(bytes)) {
        ASSERT_EQ(ShiftJis::decode(again), text) << hexBytes(bytes);
    } else {
        ASSERT_EQ(again, bytes) << hexBytes(bytes);
    }
}

TEST(ShiftJisDecode, SingleBytes) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"\x5C", u"\u005C"},
        {"\x7E", u"\u007E"},
        {std::string("\r\n\x1A\t\0\x7F", 6), std::u16string(u"\r\n\u001A\t\0\u007F", 6)},
        {"\xA1", u"\uFF61"},
        {"\xB1\xDE", u"\uFF71\uFF9E"},
        {"\xDF", u"\uFF9F"},
        // Half-width katakana are no lead bytes.
        {"\xA1\x40", u"\uFF61@"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftJis::decode(c.bytes), c.text) << hexBytes(c.bytes);
        EXPECT_EQ(ShiftJis::encode(c.text), c.bytes) << hexBytes(c.bytes);
    }
}

TEST(ShiftJisDecode, NamedDoubleByteCodes) {
    struct Case {
        unsigned code;
        char16_t c;
    };
    const Case cases[] = {
        {0x8140, u'\u3000'},                      // ideographic space
        {0x815C, u'\u2015'},                      // horizontal bar, as Windows maps it
        {0x815F, u'\uFF3C'},                      // fullwidth reverse solidus
        {0x8160, u'\uFF5E'},                      // fullwidth tilde
        {0x817E, u'\u00D7'},                      // 0x7E as a trail byte
        {0x82A0, u'\u3042'}, {0x8740, u'\u2460'}, // NEC row 13
        {0x889F, u'\u4E9C'}, {0x955C, u'\u8868'}, // 0x5C as a trail byte
        {0xEAA4, u'\u7199'},                      // last JIS X 0208 code
        {0xF040, u'\uE000'},                      // user-defined area
        {0xF9FC, u'\uE757'}, {0xFA40, u'\u2170'}, // IBM extension
        {0xFC4B, u'\u9ED1'},                      // last code
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftJis::decode(pair(c.code)), std::u16string(1, c.c)) << std::hex << c.code;
        EXPECT_EQ(ShiftJis::encode(std::u16string(1, c.c)), pair(c.code)) << std::hex << c.code;
    }
}

TEST(ShiftJisEncode, DuplicatesEncodeToTheCodeWindowsGives) {
    struct Case {
        unsigned duplicate;
        unsigned canonical;
        char16_t c;
    };
    const Case cases[] = {
        {0x8790, 0x81E0, u'\u2252'},                              // NEC row 13 -> JIS X 0208
        {0x879A, 0x81E6, u'\u2235'}, {0xFA5B, 0x81E6, u'\u2235'}, // IBM -> JIS X 0208
        {0xFA54, 0x81CA, u'\uFFE2'}, {0xEEF9, 0x81CA, u'\uFFE2'}, // NEC-selected IBM -> JIS X 0208
        {0xFA4A, 0x8754, u'\u2160'},                              // IBM -> NEC row 13
        {0xFA58, 0x878A, u'\u3231'}, {0xEEEF, 0xFA40, u'\u2170'}, // NEC-selected IBM -> IBM
        {0xEEFA, 0xFA55, u'\uFFE4'}, {0xED40, 0xFA5C, u'\u7E8A'}, {0xEEEC, 0xFC4B, u'\u9ED1'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftJis::decode(pair(c.duplicate)), std::u16string(1, c.c))
            << std::hex << c.duplicate;
        EXPECT_EQ(ShiftJis::decode(pair(c.canonical)), std::u16string(1, c.c))
            << std::hex << c.canonical;
        EXPECT_EQ(ShiftJis::encode(std::u16string(1, c.c)), pair(c.canonical))
            << std::hex << c.duplicate;
    }

    // After a lone lead byte the canonical code could pair up with it and read back
    // as another text; then the duplicate stays.
    struct Context {
        std::string bytes;
        std::string encoded;
    };
    const Context contexts[] = {
        {"\x85\xED\x40", "\x85\xFA\x5C"}, // 0x85FA is unmapped: canonical is safe
        {"\xEE\xEE\xA0", "\xEE\xEE\xA0"}, // 0xFBBC would read back as 0xEEFB 0xBC
        {"\x81\xEE\xE1", "\x81\xEE\xE1"}, // 0xFC40 would read back as 0x81FC 0x40
    };
    for (const Context& c : contexts) {
        const std::u16string text = ShiftJis::decode(c.bytes);
        ASSERT_EQ(text.size(), 2u) << hexBytes(c.bytes);
        EXPECT_EQ(ShiftJis::encode(text), c.encoded) << hexBytes(c.bytes);
        EXPECT_EQ(ShiftJis::decode(c.encoded), text) << hexBytes(c.bytes);
    }
}

TEST(ShiftJisDecode, InvalidBytesBecomeEscapesAndRoundTrip) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"\x80", {escape(0x80)}},
        {"\xA0", {escape(0xA0)}},
        {"\xFD\xFE\xFF", {escape(0xFD), escape(0xFE), escape(0xFF)}},
        {"a\x81", {u'a', escape(0x81)}},    // lead byte at the end
        {"\x81\x39", {escape(0x81), u'9'}}, // lead + non-trail
        {"\x81\x7F", {escape(0x81), u'\x7F'}},
        {"\x81\r\n", {escape(0x81), u'\r', u'\n'}},
        {"\x9F\xFD", {escape(0x9F), escape(0xFD)}},
        {"\x81\xE9\x40", {escape(0x81), u'\u9871'}}, // unmapped; trail starts a pair
        {"\x85\x40", {escape(0x85), u'@'}},          // unmapped pair
        {"\x81\xAD", {escape(0x81), u'\uFF6D'}},     // unmapped; trail is katakana
        {"\x85\x81\x40", {escape(0x85), u'\u3000'}}, // unmapped; trail starts a pair
        {"\xEB\x9F", {escape(0xEB), escape(0x9F)}},
        {"\xEE\xED", {escape(0xEE), escape(0xED)}},
        {"\xFC\xFC", {escape(0xFC), escape(0xFC)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftJis::decode(c.bytes), c.text) << hexBytes(c.bytes);
        EXPECT_EQ(ShiftJis::encode(c.text), c.bytes) << hexBytes(c.bytes);
    }
}

TEST(ShiftJisEncode, UnicodeVariantsEncodeToTheirCodes) {
    struct Case {
        char16_t c;
        unsigned code;
    };
    const Case cases[] = {
        {u'\u301C', 0x8160}, // WAVE DASH
        {u'\u2016', 0x8161}, // DOUBLE VERTICAL LINE
        {u'\u2212', 0x817C}, // MINUS SIGN
        {u'\u00A2', 0x8191}, // CENT SIGN
        {u'\u00A3', 0x8192}, // POUND SIGN
        {u'\u00AC', 0x81CA}, // NOT SIGN
        {u'\u2014', 0x815C}, // EM DASH
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftJis::encode(std::u16string(1, c.c)), pair(c.code))
            << std::hex << unsigned(c.c);
        // Encode-only: the code still decodes to the code page's own character.
        EXPECT_NE(ShiftJis::decode(pair(c.code)), std::u16string(1, c.c)) << std::hex << c.code;
    }
}

// The system converter stores U+00A5 and U+203E as "?"; a Japanese keyboard's yen key
// sends U+00A5, and 5C and 7E are where code page 932 keeps the two.
TEST(ShiftJisEncode, YenSignAndOverlineAreStoredAs5CAnd7E) {
    EXPECT_EQ(ShiftJis::encode(u"\u00A5"), "\x5C");
    EXPECT_EQ(ShiftJis::encode(u"\u203E"), "\x7E");
    EXPECT_EQ(ShiftJis::encode(u"C:\u00A5memo\u203E"), "C:\\memo~");
    // Encode-only: the bytes still read as the backslash and the tilde.
    EXPECT_EQ(ShiftJis::decode("\x5C\x7E"), u"\\~");
}

TEST(ShiftJisEncode, WhatTheCodePageCannotHoldIsOneQuestionMarkEach) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"x\U0001F600y", "x?y"}, // surrogate pair: one character
        {u"\U0001F600\U0001F600", "??"},
        {{u'a', 0xD800, u'b'}, "a?b"}, // lone high surrogate
        {{u'a', 0xDC00, u'b'}, "a?b"}, // lone low surrogate
        {{0xD800}, "?"},               // high surrogate at the end
        {{0xDC00, 0xD800}, "??"},      // reversed pair
        {u"\u0080\u00A0\uAC00\uF8F0", "????"},
        {u"\uF77F\uF800", "??"}, // either side of the escapes
        {{0xF780, 0xF7A1, 0xF7FF}, "\x80\xA1\xFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftJis::encode(c.text), c.bytes) << hexBytes(c.bytes);
}

// Exhaustive over all one- and two-byte strings, which holds every double-byte code.
TEST(ShiftJisRoundTrip, EveryOneAndTwoByteString) {
    for (unsigned b = 0; b < 256; ++b)
        ASSERT_EQ(ShiftJis::encode(ShiftJis::decode(std::string(1, static_cast<char>(b)))),
                  std::string(1, static_cast<char>(b)));

    int mapped = 0;
    int duplicates = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const std::string bytes = pair(code);
        const std::u16string text = ShiftJis::decode(bytes);
        const std::string again = ShiftJis::encode(text);
        if (text.size() == 1 && ShiftJis::isLeadByte(static_cast<unsigned char>(code >> 8)))
            ++mapped;
        if (again == bytes)
            continue;
        // Only a duplicate may come back different: its canonical twin, which
        // decodes to the same character and never lies in NEC's copy of the IBM
        // extensions.
        ++duplicates;
        const unsigned lead = code >> 8;
        ASSERT_TRUE(lead == 0x87 || lead == 0xED || lead == 0xEE || lead == 0xFA)
            << std::hex << code;
        ASSERT_EQ(text.size(), 1u) << std::hex << code;
        ASSERT_EQ(again.size(), 2u) << std::hex << code;
        ASSERT_EQ(ShiftJis::decode(again), text) << std::hex << code;
        const auto twinLead = static_cast<unsigned char>(again[0]);
        ASSERT_TRUE(twinLead != 0xED && twinLead != 0xEE) << std::hex << code;
    }
    // 6,879 JIS X 0208, 83 NEC row 13, 374 NEC-selected IBM extensions, 1,880
    // user-defined, 388 IBM extensions.
    EXPECT_EQ(mapped, 9604);
    EXPECT_EQ(duplicates, 398);
}

TEST(ShiftJisRoundTrip, EveryThreeByteStringStartingWithALeadByte) {
    std::string bytes(3, '\0');
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!ShiftJis::isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        bytes[0] = static_cast<char>(lead);
        for (unsigned rest = 0; rest <= 0xFFFF; ++rest) {
            bytes[1] = static_cast<char>(rest >> 8);
            bytes[2] = static_cast<char>(rest & 0xFF);
            expectRoundTrip(bytes);
        }
    }
}

TEST(ShiftJisRoundTrip, RandomStrings) {
    std::mt19937 rng(932);
    // Bytes where the decoder's cases meet: ASCII, trail-only, lead, katakana, invalid.
    const std::string edges("\x00\x0A\x0D\x1A\x3F\x40\x5C\x7E\x7F\x80\x81\x85\x87\x9F"
                            "\xA0\xA1\xDF\xE0\xEA\xEB\xED\xEE\xEF\xF0\xFA\xFC\xFD\xFF",
                            28);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> ascii(0x20, 0x7E);
    std::uniform_int_distribution<std::size_t> edge(0, edges.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::string bytes;
    for (int n = 0; n < 50000; ++n) {
        bytes.clear();
        const int len = length(rng);
        for (int i = 0; i < len; ++i) {
            switch (kind(rng)) {
            case 0:
                bytes.push_back(static_cast<char>(anyByte(rng)));
                break;
            case 1:
                bytes.push_back(edges[edge(rng)]);
                break;
            default:
                bytes.push_back(static_cast<char>(ascii(rng)));
                break;
            }
        }
        expectRoundTrip(bytes);
    }
}

// The word-at-a-time ASCII paths must hand over to the table at any offset.
TEST(ShiftJisRoundTrip, DoubleByteCharacterAtEveryOffsetOfAnAsciiRun) {
    for (std::size_t pos = 0; pos < 20; ++pos) {
        std::string bytes(20, 'a');
        bytes.insert(pos, "\x82\xA0");
        std::u16string text(20, u'a');
        text.insert(pos, 1, u'\u3042');
        EXPECT_EQ(ShiftJis::decode(bytes), text) << pos;
        EXPECT_EQ(ShiftJis::encode(text), bytes) << pos;

        bytes[pos + 1] = '\x80'; // 0x8280 is unmapped: two escapes
        text.replace(pos, 1, {escape(0x82), escape(0x80)});
        EXPECT_EQ(ShiftJis::decode(bytes), text) << pos;
        EXPECT_EQ(ShiftJis::encode(text), bytes) << pos;
    }
}

} // namespace
