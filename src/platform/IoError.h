#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The input/output error of file access. It carries the system code and the message
// the user sees for it ("ﾌｧｲﾙが見つかりません" for 2, ...). Messages are UTF-8.
class IoError : public std::runtime_error {
public:
    // Codes of the system that the program raises by name.
    static constexpr int fileNotFound = 2;
    static constexpr int accessDenied = 5;
    static constexpr int notEnoughMemory = 8;
    static constexpr int notRegularFile = 222;
    static constexpr int fileTooLarge = 223;
    static constexpr int isFolder = 336;
    static constexpr int linkLoop = 1921;

    // An error with one of the run time's codes (2, 3, 4, 5, 100, 101, 106, ...).
    explicit IoError(int code);

    // Maps a POSIX errno value to the run time's code and text.
    static IoError fromErrno(int error);

    // A file refused because it is larger than `limitBytes`; the text says the limit.
    static IoError tooLargeToOpen(std::uint64_t limitBytes);

    // The text for a run time code: the table, or "I/O ｴﾗｰ (code)".
    static std::string messageFor(int code);

    // The same error, its text followed by a line that says more.
    IoError withNote(const std::string& note) const;

    int code() const noexcept { return m_code; }

private:
    IoError(int code, const std::string& message);

    int m_code;
};
