#pragma once

#include "platform/FileBuffer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// One state of a file on disk: its size, its times and which file it is. Two stamps
// differ when the file was written, replaced or swapped for another since. The change
// time is the system's own and cannot be set back, so a write that keeps the size and
// puts the modification time back (cp -p, touch -r) still shows.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // nanoseconds since the epoch (Windows: since 1601)
    std::int64_t changedNs = 0;  // the last change of the file or its attributes, likewise
    std::uint64_t device = 0;    // the volume ...
    std::uint64_t fileId = 0;    // ... and the file on it
    bool operator==(const FileStamp&) const = default;
};

// Whole-file reads and atomic whole-file replaces. Every failure raises IoError.
class FileIo {
public:
    // The largest file read whole; a larger one is refused before a byte is read.
    static constexpr std::uint64_t maxReadBytes = std::uint64_t{1} << 30;

    // Reads every byte of a regular file in one go. Folders, pipes and devices are
    // refused at once (the open never waits for a writer), and so is a file larger than
    // maxReadBytes. `stamp` receives the file's stamp as it was opened.
    static std::string readAll(const std::filesystem::path& path);
    static std::string readAll(const std::filesystem::path& path, FileStamp& stamp);

    // Told after each part of a read: every byte read so far (the buffer may move while
    // a file that grows is read) and the file's size as it was opened.
    using ReadProgress = std::function<void(std::string_view readSoFar, std::uint64_t expected)>;
    // The same read, into memory that is not filled first and that keeps `spare` bytes
    // of room after the file's bytes. The file is read a part at a time, so that
    // `progress` can look at each part while it is still in the cache.
    static FileBuffer readBytes(const std::filesystem::path& path, FileStamp& stamp,
                                std::size_t spare = 0, const ReadProgress& progress = {});
    // Bytes per part of a read.
    static constexpr std::size_t readPartBytes = std::size_t{1} << 20;

    // Replaces the file's contents with `bytes`, keeping what the file is: its mode
    // bits (set-user-ID and set-group-ID included), owner, group, ACLs and extended
    // attributes. A symlink is written through to its target. A target that is not a
    // regular file, or whose own protection forbids writing (its mode has no write bit,
    // whoever runs the program), is refused; so is a symlink loop.
    //
    // As a rule a temporary file in the same folder is written, given all of the above,
    // checked, synced and renamed over the target. On any failure the temporary file is
    // removed and the target is left exactly as it was; should syncing the folder fail
    // after the rename, the old file is put back through a second link made beforehand
    // (a file system without hard links keeps the new text then, and the failure is
    // still raised). Temporary files left by an earlier save that was killed are
    // removed on the way.
    //
    // Where a rename cannot keep what the file is (it has other hard links, its owner or
    // one of its attributes cannot be given to a new file, or the folder may not be
    // written), the file is written in place instead: first a whole copy of it is made
    // as a backup (inPlaceBackupName, in the same folder, or in backupFolder() when that
    // folder may not be written) and synced, then the new text is written over the file,
    // cut to its length and synced. On a failure the old text is written back from the
    // backup and the error says so (restoredNote); should that fail too, the backup is
    // kept and the error names it. A save killed while it writes in place leaves the
    // backup, a whole copy of the old text, behind.
    //
    // On Windows the system's own replace (ReplaceFile) keeps the file's attributes,
    // security (owner and access list) and other streams; there is no save in place, so
    // the other names of a file of several hard links keep the old text.
    //
    // Returns the stamp of the file as written.
    static FileStamp replaceAtomically(const std::filesystem::path& path, std::string_view bytes);

    // Told as a write goes on: bytes written so far, and of how many.
    using WriteProgress = std::function<void(std::uint64_t written, std::uint64_t total)>;
    // The same replace for a text given as pieces, written in order as they stand, in
    // large gathered writes: the whole text is never built in memory.
    static FileStamp replaceAtomically(const std::filesystem::path& path,
                                       std::span<const std::string_view> pieces,
                                       const WriteProgress& progress = {});

    // The stamp of the file at `path` now (a symlink is followed); nullopt when no
    // file can be seen there.
    static std::optional<FileStamp> stampOf(const std::filesystem::path& path);

    // Raises the IoError a read of `path` would raise on opening it (no file, a folder,
    // a pipe or device, too large, not readable); reads nothing.
    static void requireReadable(const std::filesystem::path& path);

    // Where the backup of a save in place goes when the file's own folder may not be
    // written: $XDG_STATE_HOME/Folimar (~/.local/state/Folimar), on Windows
    // %LOCALAPPDATA%\Folimar; created, for the user alone, when first needed.
    static std::filesystem::path backupFolder();
    // Test seam: another folder for those backups; nullopt restores the usual one.
    static void setBackupFolderForTesting(std::optional<std::filesystem::path> folder);

    // What a failed save in place adds to its error: the old text was written back.
    static constexpr std::string_view restoredNote = "ﾌｧｲﾙは保存前の内容に戻しました。";
    // ... or could not be, and where the backup copy of it is (the path follows).
    static constexpr std::string_view backupKeptNote = "保存前の内容は次のﾌｧｲﾙに残っています:";

    // Test seam: the step of a replace that fails, and how.
    enum class Step {
        Write,      // the write that would pass `afterBytes` fails with `error`
        ShortWrite, // the write that would pass `afterBytes` writes only up to it and says
                    // so; every later write writes nothing
        Sync,       // syncing the temporary file fails with `error`
        Rename,     // the rename over the target fails with `error`
        SyncFolder, // syncing the folder after the rename fails with `error` (not on
                    // Windows, where the move itself writes through)
        Permission, // the target's write-permission check answers `error`
        // Writing in place only:
        Backup,   // making the backup copy fails with `error`
        Truncate, // cutting the file to the new text's length fails with `error`
        Restore,  // as Write, and putting the old text back fails with `error` too
        Stop,     // the process stops itself (SIGSTOP) once the write has passed
                  // `afterBytes`, for a test to look at the files then and kill it
                  // (not on Windows)
    };
    struct WriteFault {
        std::size_t afterBytes = 0;
        int error = 0; // an errno value
        Step step = Step::Write;
    };
    // Stays in force until cleared with nullopt.
    static void setWriteFaultForTesting(std::optional<WriteFault> fault);

    // Test seam: reads refuse files larger than `limit` instead of maxReadBytes, so the
    // edge can be tried without a gigabyte. nullopt restores the real limit.
    static void setReadLimitForTesting(std::optional<std::uint64_t> limit);

    // The file a write to `path` really replaces: the last target of a symlink chain.
    // A chain that does not end raises IoError.
    static std::filesystem::path resolveWriteTarget(const std::filesystem::path& path);

    // Whether a file name is one of the temporary names a replace uses: a fixed-length
    // name, so that a target of any length the file system allows can be saved.
    static bool isTemporaryName(std::string_view fileName);
    // Whether it is the name of the backup a save in place makes: the same form, ending
    // in ".bak" instead. Such a file is never removed by a later save: it may be the
    // only whole copy of a text whose save in place was killed.
    static bool isInPlaceBackupName(std::string_view fileName);
};

static_assert(FileIo::maxReadBytes >= 1'000'000'000, "a document of a gigabyte must open");
