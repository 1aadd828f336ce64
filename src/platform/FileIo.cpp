#include "platform/FileIo.h"

#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::optional<FileIo::WriteFault> g_writeFault;

std::string temporaryName(const fs::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(1, '.');
    name.append(target.filename().string());
    name.append(".tmp");
    for (int i = 0; i < 8; ++i)
        name.push_back(digits[random() % 36]);
    return name;
}

} // namespace

void FileIo::setWriteFaultForTesting(std::optional<WriteFault> fault) { g_writeFault = fault; }

fs::path FileIo::resolveWriteTarget(const fs::path& path) {
    fs::path current = path;
    std::error_code ec;
    // Follow the chain by hand: the final target may not exist yet.
    for (int hops = 0; hops < 40 && fs::is_symlink(current, ec); ++hops) {
        fs::path link = fs::read_symlink(current, ec);
        if (ec)
            break;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return current;
}

#ifndef _WIN32

namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

[[noreturn]] void throwErrno(int error) { throw IoError::fromErrno(error); }

// Writes all of `bytes`, honouring the test fault; returns 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (g_writeFault) {
            if (done >= g_writeFault->afterBytes)
                return g_writeFault->error;
            chunk = std::min(chunk, g_writeFault->afterBytes - done);
        }
        ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    if (g_writeFault && bytes.empty() && g_writeFault->afterBytes == 0)
        return g_writeFault->error;
    return 0;
}

} // namespace

std::string FileIo::readAll(const fs::path& path) {
    int raw;
    do {
        raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0)
        throwErrno(errno);
    Fd fd(raw);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throwErrno(errno);
    if (S_ISDIR(st.st_mode))
        throwErrno(EISDIR);

    std::string data;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size) + 1);
    char buffer[1 << 16];
    for (;;) {
        // Read straight into the reserved string when its size is known.
        if (data.capacity() > data.size()) {
            std::size_t old = data.size();
            std::size_t room = data.capacity() - old;
            data.resize(data.capacity());
            ssize_t n = ::read(fd.get(), data.data() + old, room);
            if (n < 0) {
                data.resize(old);
                if (errno == EINTR)
                    continue;
                throwErrno(errno);
            }
            data.resize(old + static_cast<std::size_t>(n));
            if (n == 0)
                break;
            continue;
        }
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    if (::close(fd.release()) != 0 && errno != EINTR)
        throwErrno(errno);
    return data;
}

void FileIo::replaceAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path target = resolveWriteTarget(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode))
        throwErrno(EISDIR);
    const mode_t mode = hadOld ? (old.st_mode & 07777) : 0666;

    fs::path temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp = folder / temporaryName(target);
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (raw < 0 && errno != EEXIST)
            throwErrno(errno);
    }
    if (raw < 0)
        throwErrno(EEXIST);
    Fd fd(raw);

    auto fail = [&](int error) {
        ::close(fd.release());
        ::unlink(temp.c_str());
        throwErrno(error);
    };

    if (int error = writeAll(fd.get(), bytes))
        fail(error);
    // Keep the old permissions (a new file gets the usual 0666 less the umask).
    if (hadOld) {
        if (::fchmod(fd.get(), mode) != 0)
            fail(errno);
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Only root may give the file away; the owner stays the writer then.
        }
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd.get(), mode & ~mask) != 0)
            fail(errno);
    }
    if (::fsync(fd.get()) != 0)
        fail(errno);
    if (::close(fd.release()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        throwErrno(error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        throwErrno(error);
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        int rc = ::fsync(dir);
        int error = errno;
        ::close(dir);
        if (rc != 0 && error == EIO)
            throwErrno(error);
    }
}

#else // _WIN32

namespace {

[[noreturn]] void throwWin32(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: throw IoError(2);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: throw IoError(3);
    case ERROR_TOO_MANY_OPEN_FILES: throw IoError(4);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: throw IoError(5);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: throw IoError(101);
    default: throw IoError(static_cast<int>(error));
    }
}

} // namespace

std::string FileIo::readAll(const fs::path& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throwWin32(::GetLastError());
    std::string data;
    char buffer[1 << 16];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
            DWORD error = ::GetLastError();
            ::CloseHandle(h);
            throwWin32(error);
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    ::CloseHandle(h);
    return data;
}

void FileIo::replaceAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path target = resolveWriteTarget(path);
    const fs::path temp = target.parent_path() / temporaryName(target);
    HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throwWin32(::GetLastError());
    auto fail = [&](DWORD error) {
        ::CloseHandle(h);
        ::DeleteFileW(temp.c_str());
        throwWin32(error);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (g_writeFault && done >= g_writeFault->afterBytes)
            fail(ERROR_DISK_FULL);
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (g_writeFault)
            chunk = static_cast<DWORD>(
                std::min<std::size_t>(chunk, g_writeFault->afterBytes - done));
        DWORD n = 0;
        if (!::WriteFile(h, bytes.data() + done, chunk, &n, nullptr) || n != chunk)
            fail(::GetLastError());
        done += n;
    }
    if (!::FlushFileBuffers(h))
        fail(::GetLastError());
    ::CloseHandle(h);
    if (!::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD error = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        throwWin32(error);
    }
}

#endif
