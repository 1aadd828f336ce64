/*
 * Checks that UnaskedWrite::run returns whether each write went through, and that it passes only
 * the first failure for each file to tell.
 */
#include "platform/UnaskedWrite.h"

#include "platform/IniWriteError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A write nobody asked for tells its failure once a run for each file, whatever the
// failure, and says whether it went through.
TEST(UnaskedWrite, TellsAFailureOnceARunForEachFile) {
    std::vector<std::string> told;
    const auto tell = [&](const std::string& message) { told.push_back(message); };
    const std::filesystem::path first = "/unasked-write-test/a.ini";
    const std::filesystem::path second = "/unasked-write-test/b.ini";
    // Builds a write that throws IniWriteError for the given file; a.ini's told text is that
    // error's message.
    const auto refused = [](const std::filesystem::path& file) {
        return [file] { throw IniWriteError(file); };
    };
    EXPECT_TRUE(UnaskedWrite::run(first, [] {}, tell));
    EXPECT_FALSE(UnaskedWrite::run(first, refused(first), tell));
    // A different failure on the same file is not told again.
    EXPECT_FALSE(UnaskedWrite::run(first, [] { throw std::runtime_error("disk full"); }, tell));
    EXPECT_FALSE(UnaskedWrite::run(first, refused(first), tell));
    EXPECT_TRUE(UnaskedWrite::run(first, [] {}, tell));
    // b.ini is counted apart from a.ini, so its first failure is told as the exception's text.
    EXPECT_FALSE(UnaskedWrite::run(second, [] { throw std::runtime_error("disk full"); }, tell));
    EXPECT_FALSE(UnaskedWrite::run(second, refused(second), tell));
    EXPECT_EQ(told, (std::vector<std::string>{"/unasked-write-test/a.ini に書き込めません",
                                              "disk full"}));
}
