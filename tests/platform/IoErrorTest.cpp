#include "platform/IoError.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kGeneric = "I/O ｴﾗｰ";

} // namespace

TEST(IoError, KnownSystemErrorsBecomeTheRunTimeCodesWithTheirTexts) {
    struct Case {
        int error;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, IoError::fileNotFound, "ﾌｧｲﾙが見つかりません"},
        {EACCES, IoError::accessDenied, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {ENOSPC, 101, "ﾃﾞｨｽｸがいっぱいです"},
        {EISDIR, IoError::isFolder, "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです"},
    };
    for (const Case& c : cases) {
        const IoError e = IoError::fromErrno(c.error);
        EXPECT_EQ(e.code(), c.code) << c.error;
        EXPECT_STREQ(e.what(), c.text) << c.error;
    }
}

// What the user can do something about is said in words, never as a bare
// number.
TEST(IoError, ErrorsTheUserCanActOnAreSaidInWords) {
    const int errors[] = {ENOENT, ENOTDIR, ENAMETOOLONG, EINVAL, EMFILE, ENFILE, EACCES,
                          EPERM,  EROFS,   EISDIR,       ELOOP,  EFBIG,  ENOMEM, ENOSPC};
    for (const int error : errors) {
        const std::string text = IoError::fromErrno(error).what();
        EXPECT_FALSE(text.empty()) << error;
        EXPECT_NE(text.rfind(kGeneric, 0), 0u) << error << ": " << text;
    }
}

TEST(IoError, AnUnknownErrorKeepsItsNumberInTheGenericText) {
    // A system error keeps its own number, also where it equals a run time code
    // with a text of its own (EIO is 5, "access denied"; 100 is "read past the
    // end").
    EXPECT_EQ(IoError::fromErrno(EIO).code(), EIO);
    EXPECT_EQ(IoError::fromErrno(EIO).what(), kGeneric + " (" + std::to_string(EIO) + ")");
    EXPECT_STREQ(IoError::fromErrno(100).what(), "I/O ｴﾗｰ (100)");
    // A run time code without a text of its own.
    EXPECT_STREQ(IoError(32).what(), "I/O ｴﾗｰ (32)");
    EXPECT_STREQ(IoError(100).what(), "ﾌｧｲﾙの末尾以降を読み込みました");
}

TEST(IoError, TheOpenLimitIsSaidInItsLargestWholeUnit) {
    EXPECT_STREQ(IoError::tooLargeToOpen(std::uint64_t{1} << 30).what(),
                 "ﾌｧｲﾙが大きすぎます (開けるのは 1 GB までです)");
    EXPECT_STREQ(IoError::tooLargeToOpen(std::uint64_t{3} << 20).what(),
                 "ﾌｧｲﾙが大きすぎます (開けるのは 3 MB までです)");
    EXPECT_STREQ(IoError::tooLargeToOpen(1000).what(),
                 "ﾌｧｲﾙが大きすぎます (開けるのは 1000 ﾊﾞｲﾄ までです)");
    EXPECT_EQ(IoError::tooLargeToOpen(1000).code(), IoError::fileTooLarge);
}
