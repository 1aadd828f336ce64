#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// One journal file, open and locked for as long as this object lives: the lock is what
// tells another program that the journal's writer is still running (the system drops it
// when the process ends, however it ends).
class JournalFile {
public:
    JournalFile() = default;
    ~JournalFile();
    JournalFile(JournalFile&& other) noexcept;
    JournalFile& operator=(JournalFile&& other) noexcept;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // A new file for the user alone (0600), locked; nullopt when it cannot be made.
    static std::optional<JournalFile> create(const std::filesystem::path& path);
    // A journal whose writer is gone: a regular file that nobody holds locked, now
    // locked by this object. nullopt when its writer still runs, or it is no such file.
    static std::optional<JournalFile> takeLeft(const std::filesystem::path& path);

    bool isOpen() const;
    // Every byte, or false (the file is then cut back to where it was).
    bool appendBytes(std::string_view bytes);
    // Writes the data to the disk.
    bool sync();
    // The whole file, up to `limit` bytes; nullopt when it cannot be read.
    std::optional<std::string> readAll(std::size_t limit) const;
    std::size_t size() const { return m_size; }

    // Syncs a folder after a name in it changed.
    static void syncFolder(const std::filesystem::path& folder);

private:
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::size_t m_size = 0;
};
