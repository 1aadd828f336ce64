/*
 * Holds one journal file open and locked, with a POSIX build over a file descriptor and flock and
 * a Windows build over a HANDLE and LockFileEx. create makes a new file and takeLeft adopts an
 * existing one whose lock is free; the object alone owns the descriptor or handle and closes it
 * when it is destroyed or moved onto. appendBytes writes at the tracked size m_size rather than at
 * a file position, and advances m_size only once every byte is written, so size() ends at the last
 * whole append. readAll reads from the start of the file to its real end.
 */
#include "recovery/JournalFile.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The members start at their defaults (no descriptor or handle, size 0), so the move assignment
// finds nothing of its own to close.
JournalFile::JournalFile(JournalFile&& other) noexcept {
    *this = std::move(other);
}

#ifndef _WIN32

JournalFile::~JournalFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

JournalFile& JournalFile::operator=(JournalFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The other object is left closed, so its destructor closes nothing.
        m_fd = std::exchange(other.m_fd, -1);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

std::optional<JournalFile> JournalFile::create(const std::filesystem::path& path) {
    JournalFile file;
    // O_EXCL fails when the path already exists and O_NOFOLLOW fails when it is a symbolic link,
    // so only a file made by this call is opened; mode 0600 keeps it to the user.
    file.m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A lock held by another process makes this fail at once instead of waiting; returning nullopt
    // destroys file, which closes the descriptor.
    if (file.m_fd < 0 || ::flock(file.m_fd, LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    return file;
}

std::optional<JournalFile> JournalFile::takeLeft(const std::filesystem::path& path) {
    JournalFile file;
    // Read-only, because a left journal is only read back. O_NONBLOCK keeps the open from waiting
    // on something that is not a regular file, which the checks below then refuse.
    file.m_fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st{};
    // Refused unless it is a regular file owned by the effective user and no running writer holds
    // its lock.
    if (file.m_fd < 0 || ::fstat(file.m_fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || ::flock(file.m_fd, LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    // The size when opened; readAll does not rely on it.
    file.m_size = static_cast<std::size_t>(st.st_size);
    return file;
}

bool JournalFile::isOpen() const {
    return m_fd >= 0;
}

bool JournalFile::appendBytes(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite at an explicit offset leaves the descriptor's position alone; after a short write
        // the loop continues with the rest, e.g. 100 of 250 bytes written continues at m_size +
        // 100.
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(m_size + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write with bytes left would never advance done, so it fails like an error.
        if (n <= 0) {
            // A record cut short would end the journal there: it goes.
            (void)::ftruncate(m_fd, static_cast<off_t>(m_size));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // m_size moves only after the whole append, so a failed one leaves it at the old end.
    m_size += done;
    return true;
}

bool JournalFile::sync() {
    return ::fdatasync(m_fd) == 0;
}

std::optional<std::string> JournalFile::readAll(std::size_t limit) const {
    std::string bytes;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        // Reads from offset 0 in 64 KiB pieces at explicit offsets until a read returns 0 at the
        // end of the file.
        const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        // Checked before appending: a file larger than limit gives nullopt, not its first limit
        // bytes.
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

void JournalFile::syncFolder(const std::filesystem::path& folder) {
    // Opening the folder itself and fsyncing it makes a name created or renamed in it durable; any
    // failure here is ignored.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#else // _WIN32

namespace {
HANDLE handleOf(void* h) {
    return static_cast<HANDLE>(h);
}
bool lockWhole(HANDLE h) {
    OVERLAPPED at{};
    // Locks the largest range the call takes (MAXDWORD low and high words) from offset 0, which
    // covers the whole file, exclusively and without waiting.
    return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &at) != 0;
}
} // namespace

JournalFile::~JournalFile() {
    if (m_handle)
        ::CloseHandle(handleOf(m_handle));
}

JournalFile& JournalFile::operator=(JournalFile&& other) noexcept {
    if (this != &other) {
        if (m_handle)
            ::CloseHandle(handleOf(m_handle));
        m_handle = std::exchange(other.m_handle, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

std::optional<JournalFile> JournalFile::create(const std::filesystem::path& path) {
    // The folder under %LOCALAPPDATA% is the user's own; the file inherits that.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_NEW makes this fail when the path already exists; the sharing lets other openers read
    // or delete the file but not write it.
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    JournalFile file;
    // Owned by file from here on, so the early return below closes the handle.
    file.m_handle = h;
    if (!lockWhole(h))
        return std::nullopt;
    return file;
}

std::optional<JournalFile> JournalFile::takeLeft(const std::filesystem::path& path) {
    // GENERIC_READ only, since a left journal is only read back; FILE_FLAG_OPEN_REPARSE_POINT
    // opens a link itself rather than what it points to.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    JournalFile file;
    file.m_handle = h;
    LARGE_INTEGER size{};
    // Refused unless it is a disk file, its size can be read and nobody holds its lock.
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size) || !lockWhole(h))
        return std::nullopt;
    file.m_size = static_cast<std::size_t>(size.QuadPart);
    return file;
}

bool JournalFile::isOpen() const {
    return m_handle != nullptr;
}

bool JournalFile::appendBytes(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED at{};
        const std::uint64_t offset = m_size + done;
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD n = 0;
        // WriteFile takes a DWORD count, so each call writes at most 1 GiB; e.g. 3 GiB takes at
        // least three calls.
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!::WriteFile(handleOf(m_handle), bytes.data() + done, part, &n, &at) || n == 0) {
            // On failure the end of file is set back to m_size, dropping whatever part of this
            // append was already written.
            LARGE_INTEGER back{};
            back.QuadPart = static_cast<LONGLONG>(m_size);
            ::SetFilePointerEx(handleOf(m_handle), back, nullptr, FILE_BEGIN);
            ::SetEndOfFile(handleOf(m_handle));
            return false;
        }
        done += n;
    }
    m_size += done;
    return true;
}

bool JournalFile::sync() {
    return ::FlushFileBuffers(handleOf(m_handle)) != 0;
}

std::optional<std::string> JournalFile::readAll(std::size_t limit) const {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        OVERLAPPED at{};
        // The offset is the count read so far, split into its low and high 32 bits.
        at.Offset = static_cast<DWORD>(bytes.size());
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(bytes.size()) >> 32);
        DWORD n = 0;
        // A read at the end may fail with ERROR_HANDLE_EOF; that ends the file just like n == 0.
        if (!::ReadFile(handleOf(m_handle), buffer, sizeof buffer, &n, &at))
            return ::GetLastError() == ERROR_HANDLE_EOF ? std::optional(bytes) : std::nullopt;
        if (n == 0)
            return bytes;
        if (bytes.size() + n > limit)
            return std::nullopt;
        bytes.append(buffer, n);
    }
}

void JournalFile::syncFolder(const std::filesystem::path&) {
    // A rename on Windows is written through by the file system itself.
}

#endif
