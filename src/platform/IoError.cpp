#include "platform/IoError.h"

#include <cerrno>

IoError::IoError(int code) : IoError(code, messageFor(code)) {}

IoError::IoError(int code, const std::string& message)
    : std::runtime_error(message), m_code(code) {}

std::string IoError::messageFor(int code) {
    switch (code) {
    case 2: return "ﾌｧｲﾙが見つかりません";
    case 3: return "不正なﾌｧｲﾙ名です";
    case 4: return "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます";
    case 5: return "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
    case 100: return "ﾌｧｲﾙの末尾以降を読み込みました";
    case 101: return "ﾃﾞｨｽｸがいっぱいです";
    case 106: return "入力値が数値ではありません";
    default: return "I/O ｴﾗｰ (" + std::to_string(code) + ")";
    }
}

IoError IoError::fromErrno(int error) {
    switch (error) {
    case ENOENT: return IoError(2);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return IoError(3);
    case EMFILE:
    case ENFILE: return IoError(4);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return IoError(5);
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
