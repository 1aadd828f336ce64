#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and atomic whole-file replaces. Every failure raises IoError.
class FileIo {
public:
    // Reads every byte of the file in one go.
    static std::string readAll(const std::filesystem::path& path);

    // Replaces the file's contents with `bytes`: a temporary file in the same folder is
    // written, checked, synced and renamed over the target, keeping the old file's
    // permissions; a symlink is written through to its target. On any failure the
    // temporary file is removed and the target is left exactly as it was.
    static void replaceAtomically(const std::filesystem::path& path, std::string_view bytes);

    // Test seam: the next writes fail with `error` once `afterBytes` bytes of the
    // temporary file have been written. Stays in force until cleared.
    struct WriteFault {
        std::size_t afterBytes = 0;
        int error = 0;
    };
    static void setWriteFaultForTesting(std::optional<WriteFault> fault);

    // The file a write to `path` really replaces: the last target of a symlink chain.
    static std::filesystem::path resolveWriteTarget(const std::filesystem::path& path);
};
