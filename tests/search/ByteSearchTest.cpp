#include "search/ByteSearch.h"

#include "platform/ShiftJis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

constexpr std::size_t npos = ByteSearch::npos;

// Reference: the text (body and CR LF) and the needle cut into characters as the codec
// reads them; a match is a run of equal characters, where only single-byte letters
// fold. Slow and plain.
std::vector<std::string> characters(std::string_view bytes) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n =
            i + 1 < bytes.size() && ShiftJis::decode(bytes.substr(i, 2)).size() == 1 ? 2 : 1;
        result.emplace_back(bytes.substr(i, n));
        i += n;
    }
    return result;
}

std::size_t referenceFind(std::string_view body, std::string_view needle, bool matchCase) {
    if (needle.empty())
        return npos;
    const std::string text = std::string(body) + "\r\n";
    const auto t = characters(text);
    const auto n = characters(needle);
    const auto same = [&](const std::string& a, const std::string& b) {
        // A character with two or three codes is the same character under each.
        if (a.size() == 2 && b.size() == 2)
            return ShiftJis::decode(a) == ShiftJis::decode(b);
        if (matchCase || a.size() != 1 || b.size() != 1)
            return a == b;
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 0x20) : c; };
        return fold(a[0]) == fold(b[0]);
    };
    std::size_t offset = 0;
    for (std::size_t i = 0; i + n.size() <= t.size(); offset += t[i].size(), ++i) {
        std::size_t j = 0;
        while (j < n.size() && same(t[i + j], n[j]))
            ++j;
        if (j == n.size())
            return offset;
    }
    return npos;
}

} // namespace

TEST(ByteSearchTest, FindsWithinCharacterBoundaries) {
    struct Case {
        const char* name;
        std::string body;
        std::string needle;
        std::size_t folded; // without match case
        std::size_t exact;  // with match case
    };
    const std::string a = "\x83\x41"s;     // katakana a: its second byte is "A"
    const std::string dya = "\x83\x61"s;   // another katakana: second byte "a"
    const std::string fullA = "\x82\x60"s; // full-width A
    const std::string fulla = "\x82\x81"s; // full-width a
    const Case cases[] = {
        {"folds ASCII letters", "xxABCxx", "abc", 2, npos},
        {"exact case", "xxabcxxABC", "ABC", 2, 7},
        {"letters only", "[@", "{`", npos, npos},
        {"no hit on a second byte", a, "A", npos, npos},
        {"hit after the character", a + "A", "A", 2, 2},
        {"trail byte is never folded in the text", dya, "A", npos, npos},
        {"trail byte is never folded in the needle", a, dya, npos, npos},
        {"double-byte needle matches exactly", "x" + a, a, 1, 1},
        {"double-byte needle not on a second byte", "\x83" + a, a, npos, npos},
        {"ASCII then double-byte", "ab" + a + "Ab" + a, "aB" + a, 0, npos},
        {"full-width letters do not fold", fullA, fulla, npos, npos},
        {"a lead byte that pairs with nothing stands alone",
         "\x85"
         "a"s,
         "A", 1, npos},
        // 0x84 0x41 is a character, 0x84 0x61 is not: folding must not join them.
        {"folding never changes how characters pair",
         "\x84"
         "A"s,
         "\x84"
         "a"s,
         npos, npos},
        {"nor the other way round",
         "\x84"
         "a"s,
         "\x84"
         "A"s,
         npos, npos},
        {"needle ending in a lead byte does not split a character", "x" + a, "x\x83"s, npos, npos},
        {"needle ending in a lead byte before the line end", "x\x83"s, "x\x83"s, 0, 0},
        {"line end after the body", "abc", "C\r\n", 2, npos},
        {"LF after the body", "ab", "\n", 3, 3},
        {"line end of an empty body", "", "\r\n", 0, 0},
        {"no further bytes", "ab", "b\r\n\r", npos, npos},
        {"empty needle", "abc", "", npos, npos},
        {"title line", "Title\r\nbody\r\n", "title", 0, npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ByteSearch(c.needle, false).find(c.body), c.folded);
        EXPECT_EQ(ByteSearch(c.needle, true).find(c.body), c.exact);
        EXPECT_EQ(referenceFind(c.body, c.needle, false), c.folded);
        EXPECT_EQ(referenceFind(c.body, c.needle, true), c.exact);
    }
}

TEST(ByteSearchTest, AgreesWithCharacterByCharacterMatchingOnRandomText) {
    // Pieces chosen to collide: trail bytes that look like letters, lead bytes that
    // pair with each other, lone lead bytes, half-width katakana, line ends.
    const std::string pieces[] = {"a", "A", "b", "\x83\x41"s, "\x83\x61"s, "\x82\xE1"s, "\xE1\x82"s,
                                  "\x83"s, "\xB1"s, "\r\n", "\x8A\xBF"s, " ", "\x81\x40"s,
                                  "\x85\x41"s,
                                  // One character under each of its codes.
                                  "\xED\x40"s, "\xFA\x5C"s, "\x87\x90"s, "\x81\xE0"s, "\x81\xCA"s,
                                  "\xEE\xF9"s, "\xFA\x54"s, "\xED"s};
    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        std::string body;
        for (int n = static_cast<int>(random() % 120); n > 0; --n)
            body += pieces[random() % std::size(pieces)];
        std::string needle;
        if (random() % 2 && !body.empty()) {
            // A piece of the body, from any byte, often with its letters' case flipped.
            const std::size_t from = random() % body.size();
            needle = body.substr(from, 1 + random() % 6);
            if (random() % 2)
                for (char& c : needle)
                    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                        c ^= 0x20;
        } else {
            for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
                needle += pieces[random() % std::size(pieces)];
        }
        for (bool matchCase : {false, true})
            ASSERT_EQ(ByteSearch(needle, matchCase).find(body),
                      referenceFind(body, needle, matchCase))
                << "round " << round << " matchCase " << matchCase;
    }
}

TEST(ByteSearchTest, FirstEntryFromAStartIndex) {
    const std::vector<std::string> bodies = {"abc\r\n", "xyz\r\n", "ABC\r\n", "\x83\x41\r\n"s};
    const auto bodyAt = [&](std::size_t i) -> std::string_view { return bodies[i]; };
    const ByteSearch folded("abc", false);
    EXPECT_EQ(folded.firstEntry(0, bodies.size(), bodyAt), std::optional<std::size_t>(0));
    EXPECT_EQ(folded.firstEntry(1, bodies.size(), bodyAt), std::optional<std::size_t>(2));
    EXPECT_EQ(folded.firstEntry(3, bodies.size(), bodyAt), std::nullopt);
    EXPECT_EQ(folded.firstEntry(10, bodies.size(), bodyAt), std::nullopt);
    EXPECT_EQ(ByteSearch("abc", true).firstEntry(1, bodies.size(), bodyAt), std::nullopt);
    EXPECT_EQ(ByteSearch("A", true).firstEntry(3, bodies.size(), bodyAt), std::nullopt);
}

// A character with two or three codes (NEC row 13, the IBM extensions and NEC's copy of
// them) is found under any of them, in the text and in the needle, with and without
// match case; a code's bytes inside other characters are still no match.
TEST(ByteSearchTest, FindsACharacterUnderEachOfItsCodes) {
    struct Case {
        const char* name;
        std::string body;
        std::string needle;
        std::size_t folded; // without match case
        std::size_t exact;  // with match case
    };
    const std::string necKanji = "\xED\x40"s; // 纊, NEC's copy of the IBM extension
    const std::string ibmKanji = "\xFA\x5C"s; // 纊, the IBM extension (what encode gives)
    const Case cases[] = {
        {"the NEC copy found by the IBM code", "x" + necKanji, ibmKanji, 1, 1},
        {"the IBM code found by the NEC copy", "x" + ibmKanji, necKanji, 1, 1},
        {"NEC row 13 found by the JIS code", "ab\x87\x90"s, "\x81\xE0"s, 2, 2},
        {"the JIS code found by NEC row 13", "ab\x81\xE0"s, "\x87\x90"s, 2, 2},
        {"the IBM roman numeral found by NEC row 13", "\x87\x54"s, "\xFA\x4A"s, 0, 0},
        {"a small roman numeral found by NEC's copy", "\xFA\x40"s, "\xEE\xEF"s, 0, 0},
        {"a character with three codes, each found by each", "\xEE\xF9\xFA\x54\x81\xCA"s,
         "\xFA\x54\xFA\x54\xFA\x54"s, 0, 0},
        {"the other codes inside a longer needle", "T\r\nab" + necKanji + "\x87\x90" + "cd",
         "b" + ibmKanji + "\x81\xE0" + "c", 4, 4},
        {"a folded letter beside it", "X" + necKanji, "x" + ibmKanji, 0, npos},
        {"never on a trail byte", "\x81\x87\x90"s, "\x81\xE0"s, npos, npos},
        {"a lone lead byte before it", "\x81" + necKanji, ibmKanji, 1, 1},
        {"at the body's end, before its line end", necKanji, ibmKanji + "\r\n", 0, 0},
        {"the needle alone, not found", "abc\x87\x91", ibmKanji, npos, npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ByteSearch(c.needle, false).find(c.body), c.folded);
        EXPECT_EQ(ByteSearch(c.needle, true).find(c.body), c.exact);
        EXPECT_EQ(referenceFind(c.body, c.needle, false), c.folded);
        EXPECT_EQ(referenceFind(c.body, c.needle, true), c.exact);
    }
}
