/*
 * Checks how passwords are stored and checked: EncodePassword makes an argon2id string, and
 * CheckPassword accepts it and also the older Scramble form made with a password key.
 * isUsablePassword refuses stored verifiers whose parameters go beyond the program's own, and
 * CheckPassword fails on those too. SavePassword reads and writes PathWord under [Option] in an
 * ini file in a temporary folder, and the fixture reads the stored value back after each save.
 * Write faults are injected through FileIo and cleared in TearDown so they reach only the test
 * that set them.
 */
#include "scramble/Password.h"
#include "scramble/SavePassword.h"
#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"

#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/IniWriteError.h"
#include "support/core/TestFiles.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <cerrno>
#include <string>

using namespace std::string_literals;

namespace {

// The default password key, which the older form is made with.
const std::string_view kPassKey = ScrambleKeys::passKeyDefault;

bool check(std::string_view typed, std::string_view stored, std::string_view passKey = kPassKey) {
    return CheckPassword(SecretBytes(typed), stored, passKey);
}

std::string encode(std::string_view password) {
    return EncodePassword(SecretBytes(password));
}

// "パスワード" in code page 932.
const std::string kJapanese = "\x83\x70\x83\x58\x83\x8F\x81\x5B\x83\x68"s;

} // namespace

TEST(PasswordTest, DigestFormChecksOnlyTheSamePassword) {
    // The digest form must start with "$argon2id$" and hold no line end, quote or space, so it
    // fits on one ini line.
    const std::string stored = encode(kJapanese + "Ab1");
    EXPECT_TRUE(isDigestPassword(stored));
    EXPECT_TRUE(stored.starts_with("$argon2id$"));
    EXPECT_EQ(stored.find_first_of("\r\n\"' "), std::string::npos) << stored;

    EXPECT_TRUE(check(kJapanese + "Ab1", stored));
    EXPECT_FALSE(check(kJapanese + "ab1", stored));
    EXPECT_FALSE(check(kJapanese + "Ab", stored));
    EXPECT_FALSE(check(kJapanese + "Ab1 ", stored));
    EXPECT_FALSE(check("", stored));
    // The password key plays no part in the digest form.
    EXPECT_TRUE(check(kJapanese + "Ab1", stored, "Xyz"));
}

TEST(PasswordTest, OlderFormIsTheScrambledPasswordComparedWhole) {
    // The older form is compared whole: a prefix, a longer text, a trailing NUL byte and the empty
    // text all fail.
    const std::string stored = Scramble("Secret", kPassKey);
    EXPECT_FALSE(isDigestPassword(stored));
    struct Case {
        std::string typed;
        bool matches;
    };
    const Case cases[] = {
        {"Secret", true},     {"secret", false}, {"Secre", false},  {"Secrets", false},
        {"Secret\0"s, false}, {"", false},       {"xxxxxx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.typed, stored), c.matches) << c.typed;
    // Written with another password key, it does not check.
    EXPECT_FALSE(check("Secret", stored, "Abc"));
    // An empty stored value never checks.
    EXPECT_FALSE(check("Secret", ""));
}

// A verifier costs what its parameters say: one asking for more time or memory than
// this program's own would hold the window for hours, so it is not tried at all. One
// made with lower parameters (an earlier release, another tool) still checks.
TEST(PasswordTest, OnlyVerifiersWithinTheProgramsOwnLimitsAreTried) {
    const std::string own = encode("Pw1");
    // The tail starts at the '$' after the parameters and holds the real salt and hash, so each
    // case below swaps only the parameter field.
    const std::string tail = own.substr(own.find("$", own.find("p=")));
    char weaker[crypto_pwhash_STRBYTES];
    // A real verifier made by libsodium with 3 passes and 8 MiB of memory.
    ASSERT_EQ(crypto_pwhash_str(weaker, "Pw1", 3, 1, 8192 * 1024), 0);
    struct Case {
        const char* name;
        std::string stored;
        bool usable;
    };
    const Case cases[] = {
        {"the program's own", own, true},
        {"lower time and memory", weaker, true},
        {"passes without end", "$argon2id$v=19$m=8,t=4294967295,p=1" + tail, false},
        {"four gigabytes", "$argon2id$v=19$m=4194304,t=2,p=1" + tail, false},
        {"one pass more", "$argon2id$v=19$m=65536,t=3,p=1" + tail, false},
        {"more lanes", "$argon2id$v=19$m=65536,t=2,p=4" + tail, false},
        {"a number without end", "$argon2id$v=19$m=99999999999999999999,t=2,p=1" + tail, false},
        {"no version", "$argon2id$m=65536,t=2,p=1" + tail, false},
        {"another version", "$argon2id$v=16$m=65536,t=2,p=1" + tail, false},
        {"cut short", "$argon2id$v=19$m=65536,t=2", false},
        {"the older form", Scramble("Pw1", kPassKey), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUsablePassword(c.stored), c.usable);
        // With the right password, check succeeds exactly when the verifier is usable: an unusable
        // one is never checked.
        EXPECT_EQ(check("Pw1", c.stored), c.usable);
    }
}

TEST(PasswordTest, SecretBytesTakesTheTextAndLeavesTheSourceEmpty) {
    std::string typed = "Secret";
    // takeFrom moves the text and leaves the source empty; moving the SecretBytes empties the
    // moved-from one as well.
    SecretBytes secret = SecretBytes::takeFrom(typed);
    EXPECT_EQ(secret.view(), "Secret");
    EXPECT_TRUE(typed.empty());
    SecretBytes moved = std::move(secret);
    EXPECT_EQ(moved.view(), "Secret");
    EXPECT_TRUE(secret.empty());
}

class SavePasswordTest : public ::testing::Test {
protected:
    // Clears any injected fault, so it cannot reach the next test.
    void TearDown() override { FileIo::setWriteFaultForTesting(std::nullopt); }

    std::filesystem::path settings() const { return m_dir.path() / "Folimar.ini"; }
    std::string pathWord() const {
        // Empty when PathWord is missing.
        return IniFile(settings()).readString("Option", "PathWord", "");
    }
    void setPathWord(std::string_view value) {
        IniFile(settings()).writeString("Option", "PathWord", value);
    }
    SavePasswordResult save(std::string_view current, std::string_view newPassword,
                            std::string_view again) {
        const PasswordFields fields{SecretBytes(current), SecretBytes(newPassword),
                                    SecretBytes(again)};
        return SavePassword(fields, settings());
    }

    TempDir m_dir;
};

TEST_F(SavePasswordTest, FollowsTheFieldsAndTheStoredPassword) {
    using Outcome = SavePasswordResult::Outcome;
    // One digest for every case that starts with a password set.
    static const std::string digestOfOld = encode("Old1");
    struct Case {
        const char* name;
        std::string stored;
        std::string current, newPassword, again;
        Outcome outcome;
        std::string_view message;
    };
    const Case cases[] = {
        {"none set, same new", "", "", "New1", "New1", Outcome::Set,
         SavePasswordResult::setMessage},
        {"none set, current not looked at", "", "junk", "New1", "New1", Outcome::Set,
         SavePasswordResult::setMessage},
        {"none set, new ones differ", "", "", "New1", "New2", Outcome::NewDiffers,
         SavePasswordResult::newDiffersMessage},
        {"new ones differ in length", "", "", "New1", "New10", Outcome::NewDiffers,
         SavePasswordResult::newDiffersMessage},
        {"set, right current", digestOfOld, "Old1", "New1", "New1", Outcome::Set,
         SavePasswordResult::setMessage},
        {"set, wrong current and new ones differ", digestOfOld, "Bad", "New1", "New2",
         Outcome::WrongCurrent, SavePasswordResult::wrongCurrentMessage},
        {"set, current differs in case", digestOfOld, "old1", "New1", "New1", Outcome::WrongCurrent,
         SavePasswordResult::wrongCurrentMessage},
        {"set, current empty", digestOfOld, "", "New1", "New1", Outcome::WrongCurrent,
         SavePasswordResult::wrongCurrentMessage},
        // A stored verifier that is not tried cannot be checked: the new password
        // takes its place, and the message says why no current one was asked for.
        {"set with a verifier beyond the program's limits",
         "$argon2id$v=19$m=8,t=4294967295,p=1" + digestOfOld.substr(digestOfOld.find("$", 29)), "",
         "New1", "New1", Outcome::SetOverUnusable, SavePasswordResult::setOverUnusableMessage},
        {"second new field empty", digestOfOld, "Old1", "New1", "", Outcome::Unchanged, {}},
        {"first new field empty", "", "", "", "New1", Outcome::Unchanged, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no settings file, then with the case's stored value if it has one.
        std::filesystem::remove(settings());
        if (!c.stored.empty())
            setPathWord(c.stored);

        const SavePasswordResult result = save(c.current, c.newPassword, c.again);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, c.message);
        // After a set, PathWord holds a new digest that checks against the new password; for every
        // other outcome it is left untouched.
        if (c.outcome == Outcome::Set || c.outcome == Outcome::SetOverUnusable) {
            EXPECT_TRUE(isDigestPassword(pathWord()));
            EXPECT_TRUE(check(c.newPassword, pathWord()));
        } else {
            EXPECT_EQ(pathWord(), c.stored);
        }
    }
}

TEST_F(SavePasswordTest, OlderFormIsAcceptedThenReplacedByTheDigestForm) {
    // A wrong current password is refused. The right one replaces the older form with a digest,
    // after which the old password no longer checks.
    setPathWord(Scramble("Old1", kPassKey));
    EXPECT_TRUE(check("Old1", pathWord()));
    EXPECT_EQ(save("Old2", "New1", "New1").outcome, SavePasswordResult::Outcome::WrongCurrent);

    EXPECT_EQ(save("Old1", "New1", "New1").outcome, SavePasswordResult::Outcome::Set);
    EXPECT_TRUE(isDigestPassword(pathWord()));
    EXPECT_TRUE(check("New1", pathWord()));
    EXPECT_FALSE(check("Old1", pathWord()));
}

TEST_F(SavePasswordTest, OlderFormWithAnUnusablePasswordKeyIsNotChecked) {
    const std::string stored = Scramble("Old1", kPassKey);
    // The file sets its own PassKey, Q1; SavePassword returns BadPassKey with the key's message
    // and leaves PathWord as it was.
    writeBytes(settings(), "[Option]\r\nPassKey=Q1\r\nPathWord=" + stored + "\r\n");
    const SavePasswordResult result = save("Old1", "New1", "New1");
    EXPECT_EQ(result.outcome, SavePasswordResult::Outcome::BadPassKey);
    EXPECT_EQ(result.message, ScrambleKeys::passKeyMessage);
    EXPECT_EQ(pathWord(), stored);
}

TEST_F(SavePasswordTest, SamePasswordTwiceGivesTwoValuesThatBothCheck) {
    ASSERT_EQ(save("", kJapanese, kJapanese).outcome, SavePasswordResult::Outcome::Set);
    const std::string first = pathWord();
    ASSERT_EQ(save(kJapanese, kJapanese, kJapanese).outcome, SavePasswordResult::Outcome::Set);
    const std::string second = pathWord();
    // Each encoding uses a fresh salt, so the stored values differ even though both check.
    EXPECT_NE(first, second);
    EXPECT_TRUE(check(kJapanese, first));
    EXPECT_TRUE(check(kJapanese, second));
}

TEST_F(SavePasswordTest, RefusedWriteRaisesAndKeepsTheOldPassword) {
    const std::string stored = encode("Old1");
    setPathWord(stored);
    // The injected fault fails the ini write with ENOSPC, and SavePassword throws IniWriteError.
    // The fault is cleared before PathWord is read back, so the read shows what is on disk.
    FileIo::setWriteFaultForTesting(FileIo::WriteFault{3, ENOSPC});
    EXPECT_THROW(save("Old1", "New1", "New1"), IniWriteError);
    FileIo::setWriteFaultForTesting(std::nullopt);
    EXPECT_EQ(pathWord(), stored);
}
