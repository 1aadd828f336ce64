#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"

#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace std::string_literals;

namespace {

// The rule taken literally: position p (from 1) takes masked key byte p mod n.
std::string scrambleByteByByte(std::string_view text, std::string_view key) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ (key[(i + 1) % key.size()] & 0x1F));
    return out;
}

std::string randomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

} // namespace

TEST(ScrambleTest, KnownAnswers) {
    struct Case {
        std::string text;
        std::string key;
        std::string expected;
    };
    const Case cases[] = {
        {"", "ABC", ""},
        // One byte takes the key's second masked byte (B = 2).
        {"@", "ABC", "B"},
        // Three bytes take the second, third and first (2, 3, 1).
        {"@@@", "ABC", "BCA"},
        {"@@@@@", "ABC", "BCABC"},
        // Lower case masks as upper case; high bits of key bytes count for nothing.
        {"@@@", "abc", "BCA"},
        {"@@@", "\xE1\x42\xFF"s, "\x42\x5F\x41"s},
        // A double-byte character keeps its upper bits: 0x82 0xA0 under 2, 3.
        {"\x82\xA0"s, "ABC", "\x80\xA3"s},
        // CR LF under B, C: control bytes stay control bytes.
        {"\r\n", "ABC", "\x0F\x09"s},
        {"@@", "Z", "ZZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scramble(c.text, c.key), c.expected) << c.text << " / " << c.key;
}

TEST(ScrambleTest, LongTextsFollowTheRuleAndComeBack) {
    std::mt19937 random(20240611);
    // Lengths around the routine's blocks, keys of several lengths.
    for (std::size_t keyLength : {1u, 2u, 3u, 5u, 8u}) {
        const std::string key = randomBytes(random, keyLength);
        for (std::size_t size : {1u, 63u, 64u, 191u, 192u, 193u, 1000u, 4099u}) {
            const std::string text = randomBytes(random, size);
            const std::string scrambled = Scramble(text, key);
            ASSERT_EQ(scrambled, scrambleByteByByte(text, key)) << keyLength << " " << size;
            EXPECT_EQ(Scramble(scrambled, key), text);
            for (std::size_t i = 0; i < size; ++i)
                ASSERT_EQ(scrambled[i] & 0xE0, text[i] & 0xE0) << i;
        }
    }
}

TEST(ScrambleTest, DefaultFileKeyKeepsEveryLineBreakAndTabOnItsLine) {
    const std::string_view key = ScrambleKeys::fileKeyDefault;
    // Each of the bytes at every position of the key's cycle.
    for (const std::string& text : {"\r\r\r"s, "\n\n\n"s, "\t\t\t"s, "\0\0\0"s}) {
        const std::string scrambled = Scramble(text, key);
        for (char c : scrambled) {
            EXPECT_NE(c, '\r');
            EXPECT_NE(c, '\n');
            EXPECT_NE(c, '\x1A');
        }
    }
    for (char c : Scramble("\r\n\t\r\n\t"s, key))
        EXPECT_NE(c, '\0') << "a line break or TAB became NUL";
}

TEST(ScrambleKeysTest, ReadsBothKeysAndTellsWhichIsUsable) {
    struct Case {
        std::string settings; // empty: no settings file
        std::string fileKey;
        std::string passKey;
        bool fileKeyBad;
        bool passKeyBad;
    };
    const std::string fileDefault(ScrambleKeys::fileKeyDefault);
    const std::string passDefault(ScrambleKeys::passKeyDefault);
    const Case cases[] = {
        {"", fileDefault, passDefault, false, false},
        {"[Option]\r\nPathWord=x\r\n", fileDefault, passDefault, false, false},
        {"[Option]\r\nFileKey=abz\r\nPassKey=GPW\r\n", "abz", "GPW", false, false},
        {"[Option]\r\nFileKey=Hkg\r\n", "Hkg", passDefault, true, false},
        {"[Option]\r\nFileKey=pHk\r\n", "pHk", passDefault, true, false},
        {"[Option]\r\nFileKey=Hkw\r\n", "Hkw", passDefault, true, false},
        // C, D and S turn a TAB into a line end at some places: the entry check of the
        // save catches that, so the key itself is fine.
        {"[Option]\r\nFileKey=cHk\r\n", "cHk", passDefault, false, false},
        {"[Option]\r\nFileKey=HDs\r\n", "HDs", passDefault, false, false},
        {"[Option]\r\nFileKey=Hk\r\n", "Hk", passDefault, true, false},
        {"[Option]\r\nFileKey=Hkxy\r\n", "Hkxy", passDefault, true, false},
        {"[Option]\r\nFileKey=Hk1\r\n", "Hk1", passDefault, true, false},
        {"[Option]\r\nFileKey=\r\n", "", passDefault, true, false},
        // Half-width katakana and a double-byte letter are not ASCII letters.
        {"[Option]\r\nFileKey=\xB1\xB2\xB3\r\n"s, "\xB1\xB2\xB3"s, passDefault, true, false},
        {"[Option]\r\nFileKey=H\x82\x60\r\n"s, "H\x82\x60"s, passDefault, true, false},
        {"[Option]\r\nPassKey=Qz\r\n", fileDefault, "Qz", false, true},
        {"[Option]\r\nPassKey=Q-m\r\n", fileDefault, "Q-m", false, true},
        {"[Option]\r\nFileKey=Hk\r\nPassKey=\r\n", "Hk", "", true, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir.path() / "Folimar.ini";
        if (!c.settings.empty())
            writeBytes(path, c.settings);
        const ScrambleKeys keys = ScrambleKeys::load(path);
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(keys.fileKey, c.fileKey);
        EXPECT_EQ(keys.passKey, c.passKey);
        EXPECT_EQ(ScrambleKeys::isUsableFileKey(keys.fileKey), !c.fileKeyBad);
        EXPECT_EQ(ScrambleKeys::isUsablePassKey(keys.passKey), !c.passKeyBad);
        // The keys are only read.
        EXPECT_EQ(readBytes(path), c.settings);
    }
}
