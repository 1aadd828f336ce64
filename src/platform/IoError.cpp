/*
 * Builds the IoError values the program raises. messageFor is the single table from a code to the
 * text the user sees, and the one-argument constructor fills that text in from it. fromErrno turns
 * POSIX errno values into those codes. tooLargeToOpen and withNote keep the code but build a
 * longer message.
 */
#include "platform/IoError.h"

#include <cerrno>

// Delegates to the private constructor, so the code and its table text always match.
IoError::IoError(int code) : IoError(code, messageFor(code)) {}

IoError::IoError(int code, const std::string& message)
    : std::runtime_error(message), m_code(code) {}

std::string IoError::messageFor(int code) {
    switch (code) {
    case fileNotFound:
        return "ﾌｧｲﾙが見つかりません";
    case 3:
        return "不正なﾌｧｲﾙ名です";
    case 4:
        return "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます";
    case accessDenied:
        return "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
    case 100:
        return "ﾌｧｲﾙの末尾以降を読み込みました";
    case 101:
        return "ﾃﾞｨｽｸがいっぱいです";
    case 106:
        return "入力値が数値ではありません";
    // What the user can do something about is said in words, not as a bare number.
    case notEnoughMemory:
        return "ﾒﾓﾘが不足しています";
    case notRegularFile:
        return "通常のﾌｧｲﾙではありません (ﾃﾞﾊﾞｲｽやﾊﾟｲﾌﾟは扱えません)";
    case fileTooLarge:
        return "ﾌｧｲﾙが大きすぎます";
    case isFolder:
        return "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです";
    case linkLoop:
        return "ｼﾝﾎﾞﾘｯｸﾘﾝｸが循環しています";
    default:
        // An unlisted code still gets a message that shows its number.
        return "I/O ｴﾗｰ (" + std::to_string(code) + ")";
    }
}

IoError IoError::withNote(const std::string& note) const {
    // The code stays the same and only the text grows, with the note on a new line after "\r\n".
    return IoError(m_code, std::string(what()) + "\r\n" + note);
}

IoError IoError::tooLargeToOpen(std::uint64_t limitBytes) {
    constexpr std::uint64_t mb = std::uint64_t{1} << 20;
    constexpr std::uint64_t gb = std::uint64_t{1} << 30;
    // The largest unit that divides the limit exactly is used: 2147483648 gives "2 GB", 1610612736
    // gives "1536 MB" and 1000 gives "1000 ﾊﾞｲﾄ". A limit of 0 gives "0 GB".
    const std::string limit = limitBytes % gb == 0   ? std::to_string(limitBytes / gb) + " GB"
                              : limitBytes % mb == 0 ? std::to_string(limitBytes / mb) + " MB"
                                                     : std::to_string(limitBytes) + " ﾊﾞｲﾄ";
    return IoError(fileTooLarge, messageFor(fileTooLarge) + " (開けるのは " + limit + " までです)");
}

// Several errno values collapse onto one code; for example, ENOTDIR, ENAMETOOLONG and EINVAL all
// become 3.
IoError IoError::fromErrno(int error) {
    switch (error) {
    case ENOENT:
        return IoError(fileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return IoError(3);
    case EMFILE:
    case ENFILE:
        return IoError(4);
    case EACCES:
    case EPERM:
    case EROFS:
        return IoError(accessDenied);
    case EISDIR:
        return IoError(isFolder);
    case ELOOP:
        return IoError(linkLoop);
    case EFBIG:
        return IoError(fileTooLarge);
    case ENOMEM:
        return IoError(notEnoughMemory);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return IoError(101);
    default:
        // Any other system error keeps its own number, also where that number
        // happens to equal one of the run time's codes above.
        return IoError(error, "I/O ｴﾗｰ (" + std::to_string(error) + ")");
    }
}
