#pragma once

// Between FileIo.cpp, the part every system shares (names, the test seams, the write
// loop, whole-file reads), and FileIoPosix.cpp / FileIoWindows.cpp, one of which the
// build picks. Not for use outside FileIo.

#include "platform/FileIo.h"
#include "platform/IoError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fileio {

// Names tried for a new temporary or backup file before giving up.
constexpr int kNameAttempts = 100;

// The test seam: the fault in force, if any.
const std::optional<FileIo::WriteFault>& writeFault();
bool faultAt(FileIo::Step step);
// The largest file a read takes.
std::uint64_t readLimit();
// The backup folder a test asked for, if any.
const std::optional<std::filesystem::path>& backupFolderForTesting();

// A fresh random name of the replace's temporary files, and of a save in place's backup.
std::string temporaryName();
std::string backupName();

// Where a replace of `path` writes: the file it really replaces (the last target of a
// symlink chain) and the folder that takes the temporary file ("." for a bare name).
struct WriteTarget {
    std::filesystem::path target;
    std::filesystem::path folder;
};
WriteTarget writeTargetOf(const std::filesystem::path& path);

[[noreturn]] void throwErrno(int error);
// The error of a failed save in place: the old text is back (`backup` empty), or it is in
// `backup`.
[[noreturn]] void throwInPlaceFailure(const IoError& failure, const std::filesystem::path& backup);

// One write of the system: writes the start of `parts` (all of them, or only some of
// their bytes) and returns how many bytes it wrote, 0 when it could write none. A
// failure raises IoError.
using SystemWrite = std::function<std::size_t(std::span<const std::string_view> parts)>;
// Writes every piece in order through `write`, a bounded part at a time so that
// `progress` is told as it goes. The one place the test seam's write faults act: a
// failed or short write (Step::Write, Restore, ShortWrite) raises IoError as the system's
// would, and Step::Stop calls `stop` once the write has passed its edge. Raises IoError.
void writePieces(std::span<const std::string_view> pieces, const FileIo::WriteProgress& progress,
                 const SystemWrite& write, const std::function<void()>& stop = {});

// Makes the memory of [at, at + bytes) present before a read fills it. Memory new to
// the process is otherwise given a page at a time as the read reaches it, which costs
// the system more than handing it all out at once. Nothing happens where the system
// cannot; the bytes there are not changed either way.
void makePresent(char* at, std::size_t bytes);

// A file open for reading, as the system part opens it.
class ReadFile {
public:
    // Opens a regular file for reading; `stamp` receives its stamp as opened. Raises
    // IoError: not found, a folder, a pipe or device, larger than readLimit(), ...
    ReadFile(const std::filesystem::path& path, FileStamp& stamp);
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    // One read into `at`; the bytes read, 0 at the end. Raises IoError.
    std::size_t readSome(char* at, std::size_t room);
    // A failing close is a failed read: raises IoError.
    void close();

private:
    std::intptr_t m_file; // a descriptor or a HANDLE; -1 once closed
};

} // namespace fileio
