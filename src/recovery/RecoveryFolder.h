#pragma once

#include "recovery/JournalFile.h"
#include "recovery/JournalFormat.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The folder the journals live in: $XDG_STATE_HOME/Folimar/recovery (on Windows
// %LOCALAPPDATA%\Folimar\recovery), for the user alone. Never beside the user's file.
//
// A journal is named after a digest of its document's path, this process's id and a
// random part: one process, one document, one file, so two programs never share one.
class RecoveryFolder {
public:
    explicit RecoveryFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    static std::filesystem::path standardPath();

    const std::filesystem::path& path() const { return m_folder; }
    // Makes the folder (0700) when it is not there; false when it cannot be.
    bool create() const;
    // A fresh name for a journal of the document at `documentPath` (bytes; empty: a
    // document without a file).
    std::filesystem::path newJournalPath(std::string_view documentPath) const;

    // A journal left by a program that is no longer running, locked by this one while
    // it is looked at.
    struct Left {
        std::filesystem::path file;
        JournalFile lock;
        std::shared_ptr<const std::string> bytes;
        JournalFormat::Contents contents; // refers into `bytes`
        Left() = default;
        Left(Left&&) = default;
        Left& operator=(Left&&) = default;
    };
    // The journals left for `documentPath` whose header names exactly it, newest first.
    std::vector<Left> leftFor(std::string_view documentPath) const;

    // The largest journal read back.
    static constexpr std::size_t maxJournalBytes = std::size_t{1} << 30;

    static std::uint64_t processId();
    // The path as the file system's bytes.
    static std::string pathBytes(const std::filesystem::path& path);

private:
    std::string prefixFor(std::string_view documentPath) const;
    std::filesystem::path m_folder;
};
