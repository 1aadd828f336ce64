// The atomic replace and the reads on Windows, through the wide-character calls, so
// that any name the file system holds can be opened.
#include "platform/FileIo.h"

#include "platform/FileIoSystem.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include <windows.h>

namespace fs = std::filesystem;
using namespace fileio;

namespace {

[[noreturn]] void throwWin32(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        throw IoError(IoError::fileNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        throw IoError(3);
    case ERROR_TOO_MANY_OPEN_FILES:
        throw IoError(4);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        throw IoError(IoError::accessDenied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        throw IoError(101);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        throw IoError(IoError::notEnoughMemory);
    case ERROR_CANT_RESOLVE_FILENAME:
        throw IoError(IoError::linkLoop);
    default:
        throw IoError(static_cast<int>(error));
    }
}

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : m_h(h) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : m_h(other.m_h) { other.m_h = INVALID_HANDLE_VALUE; }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_h; }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        HANDLE h = m_h;
        m_h = INVALID_HANDLE_VALUE;
        return h;
    }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (m_h != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_h);
        m_h = h;
    }

private:
    HANDLE m_h;
};

// The stamp of an open file. The change time (of the file or its attributes, which no
// program can set back) comes from its basic information; a file system that keeps
// none gives 0 there, and the other fields still count.
bool stampOfHandle(HANDLE h, FileStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info))
        return false;
    stamp = FileStamp{};
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime;
    stamp.modifiedNs = static_cast<std::int64_t>(ticks) * 100;
    FILE_BASIC_INFO basic;
    if (::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        stamp.changedNs = static_cast<std::int64_t>(basic.ChangeTime.QuadPart) * 100;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.fileId = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool isFolder(const fs::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Removes temporary files that a killed save left in `folder`. A save in progress has
// its file open without sharing, so deleting it fails and it stays.
void removeLeftovers(const fs::path& folder) {
    WIN32_FIND_DATAW found;
    const fs::path pattern = folder / L".folimar-*.tmp";
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // Our names are ASCII; anything else is someone else's file.
        const std::wstring wide(found.cFileName);
        std::string name;
        for (wchar_t c : wide)
            name.push_back(c < 0x80 ? static_cast<char>(c) : '\0');
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0 &&
            FileIo::isTemporaryName(name))
            ::DeleteFileW((folder / wide).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace

namespace fileio {

// The system gives a read's memory as it needs it; nothing to gain by asking ahead.
void makePresent(char*, std::size_t) {}

ReadFile::ReadFile(const fs::path& path, FileStamp& stamp) {
    Handle h(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED && isFolder(path))
            throw IoError(IoError::isFolder);
        throwWin32(error);
    }
    // Consoles, pipes and devices ("CON", "NUL", "\\.\pipe\...") are not documents.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK)
        throw IoError(IoError::notRegularFile);
    if (!stampOfHandle(h.get(), stamp))
        throwWin32(::GetLastError());
    if (stamp.size > readLimit())
        throw IoError::tooLargeToOpen(readLimit());
    m_file = reinterpret_cast<std::intptr_t>(h.release());
}

ReadFile::~ReadFile() {
    if (m_file != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_file));
}

std::size_t ReadFile::readSome(char* at, std::size_t room) {
    DWORD n = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(m_file), at,
                    static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)), &n, nullptr))
        throwWin32(::GetLastError());
    return n;
}

void ReadFile::close() {
    if (!::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(m_file, -1))))
        throwWin32(::GetLastError());
}

} // namespace fileio

std::optional<FileStamp> FileIo::stampOf(const fs::path& path) {
    Handle h(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid())
        return std::nullopt;
    FileStamp stamp;
    if (!stampOfHandle(h.get(), stamp))
        return std::nullopt;
    return stamp;
}

fs::path FileIo::backupFolder() {
    if (const auto& forTesting = backupFolderForTesting())
        return *forTesting;
    if (const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA"); local && *local)
        return fs::path(local) / L"Folimar";
    return fs::temp_directory_path() / L"Folimar";
}

FileStamp FileIo::replaceAtomically(const fs::path& path, std::span<const std::string_view> pieces,
                                    const WriteProgress& progress) {
    const WriteTarget where = writeTargetOf(path);
    const fs::path& target = where.target;
    const fs::path& folder = where.folder;

    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            throw IoError(IoError::isFolder);
        // Consoles, pipes and devices ("CON", "NUL", ...) are never replaced.
        Handle existing(::CreateFileW(target.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
        if (existing.valid() && ::GetFileType(existing.get()) != FILE_TYPE_DISK)
            throw IoError(IoError::notRegularFile);
        if (faultAt(Step::Permission))
            throwErrno(writeFault()->error);
        // The file's own read-only mark is honoured before anything is written.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw IoError(IoError::accessDenied);
        // Whether the replace can take the file's place: the user may write it, and no
        // other program holds it open without sharing its removal. Known now, before a
        // byte is written, instead of from a replace that fails half-way.
        Handle probe(::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
        if (!probe.valid())
            throwWin32(::GetLastError());
    }

    removeLeftovers(folder);

    fs::path temp;
    Handle h;
    for (int attempt = 0; attempt < kNameAttempts && !h.valid(); ++attempt) {
        temp = folder / temporaryName();
        h.reset(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.valid() && ::GetLastError() != ERROR_FILE_EXISTS)
            throwWin32(::GetLastError());
    }
    if (!h.valid())
        throwWin32(ERROR_FILE_EXISTS);

    auto discard = [&] {
        h.reset();
        ::DeleteFileW(temp.c_str());
    };
    auto failWin32 = [&](DWORD error) {
        discard();
        throwWin32(error);
    };
    auto failErrno = [&](int error) {
        discard();
        throwErrno(error);
    };

    try {
        writePieces(pieces, progress, [&h](std::span<const std::string_view> parts) {
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(parts[0].size(), 1u << 30));
            DWORD n = 0;
            if (!::WriteFile(h.get(), parts[0].data(), chunk, &n, nullptr))
                throwWin32(::GetLastError());
            return static_cast<std::size_t>(n);
        });
    } catch (const IoError&) {
        discard();
        throw;
    }
    if (faultAt(Step::Sync))
        failErrno(writeFault()->error);
    if (!::FlushFileBuffers(h.get()))
        failWin32(::GetLastError());
    h.reset();
    if (faultAt(Step::Rename))
        failErrno(writeFault()->error);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Write-through: the move is on disk when it returns, so there is no folder to
        // sync.
        if (!::MoveFileExW(temp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            failWin32(::GetLastError());
    } else {
        // The system's own replace keeps what the file is: its attributes, its security
        // (owner and access list), its other streams. It is not written through by
        // itself: the file is flushed afterwards. The old file passes through a backup
        // name: without one, a replace that cannot move the new file into place has
        // already removed the old one.
        const fs::path backup = folder / backupName();
        if (!::ReplaceFileW(target.c_str(), temp.c_str(), backup.c_str(),
                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            const DWORD error = ::GetLastError();
            // The old file stands under the backup name only: it goes back.
            if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
                ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
            failWin32(error);
        }
        ::DeleteFileW(backup.c_str());
        Handle replaced(::CreateFileW(target.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
        if (replaced.valid())
            ::FlushFileBuffers(replaced.get());
    }
    return stampOf(target).value_or(FileStamp{});
}
