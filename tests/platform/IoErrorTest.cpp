#include "platform/IoError.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <vector>

TEST(IoError, MapsSystemErrorsToTheRunTimeCodesAndTexts) {
    struct Case {
        int error;
        int code;
        const char* text;
    };
    std::vector<Case> cases = {
        {ENOENT, 2, "ﾌｧｲﾙが見つかりません"},
        {ENOTDIR, 3, "不正なﾌｧｲﾙ名です"},
        {ENAMETOOLONG, 3, "不正なﾌｧｲﾙ名です"},
        {EINVAL, 3, "不正なﾌｧｲﾙ名です"},
        {EMFILE, 4, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
        {ENFILE, 4, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
        {EACCES, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {EPERM, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {EROFS, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {EISDIR, 336, "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです"},
        {ELOOP, 1921, "ｼﾝﾎﾞﾘｯｸﾘﾝｸが循環しています"},
        {EFBIG, 223, "ﾌｧｲﾙが大きすぎます"},
        {ENOMEM, 8, "ﾒﾓﾘが不足しています"},
        {ENOSPC, 101, "ﾃﾞｨｽｸがいっぱいです"},
        {EIO, EIO, "I/O ｴﾗｰ (5)"},
        // An unmapped errno that equals a run time code still gets the generic text.
        {100, 100, "I/O ｴﾗｰ (100)"},
    };
#ifdef EDQUOT // not in the Windows run time
    cases.push_back({EDQUOT, 101, "ﾃﾞｨｽｸがいっぱいです"});
#endif
    for (const Case& c : cases) {
        IoError e = IoError::fromErrno(c.error);
        EXPECT_EQ(e.code(), c.code) << c.error;
        EXPECT_STREQ(e.what(), c.text) << c.error;
    }
}

TEST(IoError, RunTimeCodesHaveTheirOwnTexts) {
    EXPECT_STREQ(IoError(100).what(), "ﾌｧｲﾙの末尾以降を読み込みました");
    EXPECT_STREQ(IoError(106).what(), "入力値が数値ではありません");
    EXPECT_STREQ(IoError(32).what(), "I/O ｴﾗｰ (32)");
    EXPECT_STREQ(IoError::tooLargeToOpen(std::uint64_t{1} << 30).what(),
                 "ﾌｧｲﾙが大きすぎます (開けるのは 1 GB までです)");
}
