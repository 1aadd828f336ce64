// The atomic replace and the reads on Linux (and any POSIX system).
#include "platform/FileIo.h"

#include "platform/FileIoSystem.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace fileio;

namespace {

// Bytes copied at a time between a file and its backup.
constexpr std::size_t kCopyBytes = std::size_t{1} << 20;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

FileStamp stampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                       static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    stamp.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 +
                      static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.fileId = static_cast<std::uint64_t>(st.st_ino);
    return stamp;
}

// Only regular files are read or replaced: a pipe would block, a device never ends,
// and renaming over a device node would destroy it.
void requireRegularFile(mode_t mode) {
    if (S_ISDIR(mode))
        throw IoError(IoError::isFolder);
    if (!S_ISREG(mode))
        throw IoError(IoError::notRegularFile);
}

bool isRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Whether the user may write the target itself. The rename needs only the folder's
// permission, so without this a read-only file would be replaced all the same. A mode
// without any write bit is a read-only file for everyone: root, whom the system lets
// write anything, is refused it too.
int writeAccessError(const fs::path& target, const struct stat& st) {
    if (faultAt(FileIo::Step::Permission))
        return writeFault()->error;
    if (::access(target.c_str(), W_OK) != 0) {
        const int error = errno;
        return isRefusal(error) ? error : 0;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return 0;
}

// One gathered write of the start of `parts`; the bytes written.
std::size_t writeSome(int fd, std::span<const std::string_view> parts) {
    iovec vectors[IOV_MAX];
    const std::size_t count = std::min<std::size_t>(parts.size(), IOV_MAX);
    for (std::size_t i = 0; i < count; ++i)
        vectors[i] = {const_cast<char*>(parts[i].data()), parts[i].size()};
    for (;;) {
        const ssize_t n = ::writev(fd, vectors, static_cast<int>(count));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throwErrno(errno);
    }
}

// Writes every piece to `fd`; a killed save's test stops the process at the fault's edge.
void writeAll(int fd, std::span<const std::string_view> pieces,
              const FileIo::WriteProgress& progress) {
    writePieces(
        pieces, progress,
        [fd](std::span<const std::string_view> parts) { return writeSome(fd, parts); },
        [] { ::raise(SIGSTOP); });
}

// Copies what is left of `from` to `to` from where each stands; returns 0 or the errno
// of the failure.
int copyRest(int from, int to) {
    std::vector<char> buffer(kCopyBytes);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        for (ssize_t at = 0; at < n;) {
            const ssize_t w = ::write(to, buffer.data() + at, static_cast<std::size_t>(n - at));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (w == 0)
                return EIO;
            at += w;
        }
    }
}

// Removes temporary files that a killed save left in `folder`. A save in progress
// holds a lock on its own, so only files nobody holds are taken.
void removeLeftovers(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!FileIo::isTemporaryName(entry->d_name))
            continue;
        Fd fd(::openat(dirFd, entry->d_name,
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.valid())
            continue;
        struct stat opened{}, named{};
        if (::fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Creates a fresh temporary file in `folder`, locked as in use; `fd` receives it. An
// empty path when it cannot be created; `error` then says why.
fs::path createTemporary(const fs::path& folder, Fd& fd, int& error, int access = O_WRONLY) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path temp = folder / temporaryName();
        Fd created(::open(temp.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!created.valid()) {
            if (errno == EEXIST)
                continue;
            error = errno;
            return {};
        }
        // Someone tidying up may have taken the file in the moment before the lock:
        // then it is theirs to remove, and another name is tried.
        if (::flock(created.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            continue;
        struct stat st{};
        if (::fstat(created.get(), &st) == 0 && st.st_nlink == 0)
            continue;
        fd.reset(created.release());
        return temp;
    }
    error = EEXIST;
    return {};
}

// A second name for the old file, so that it can be put back should the rename not
// become durable. Empty where the file system has no hard links. `lock` keeps another
// save's tidying-up away from it.
fs::path linkBackup(const fs::path& target, const fs::path& folder, Fd& lock) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path backup = folder / temporaryName();
        if (::link(target.c_str(), backup.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        lock.reset(
            ::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!lock.valid() || ::flock(lock.get(), LOCK_SH | LOCK_NB) != 0) {
            // Unprotected it would be taken for a leftover: better none at all.
            lock.reset();
            ::unlink(backup.c_str());
            return {};
        }
        // A tidying-up may have removed the name before the lock.
        struct stat opened{}, named{};
        if (::fstat(lock.get(), &opened) == 0 && ::lstat(backup.c_str(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return backup;
        lock.reset();
        return {};
    }
    return {};
}

void syncFolder(const fs::path& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

// One extended attribute of a file (ACLs are among them: system.posix_acl_access).
struct Attribute {
    std::string name;
    std::vector<char> value;
};

// Every extended attribute of `file` that the user may read; nullopt when one of them
// cannot be read. A file system without them gives none.
std::optional<std::vector<Attribute>> readAttributes(const fs::path& file) {
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::listxattr(file.c_str(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<Attribute>{}) : std::nullopt;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t n = ::listxattr(file.c_str(), names.data(), names.size());
        if (n >= 0) {
            names.resize(static_cast<std::size_t>(n));
            break;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    std::vector<Attribute> attributes;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.empty())
            continue;
        Attribute attribute{name, {}};
        for (;;) {
            const ssize_t size = ::getxattr(file.c_str(), name.c_str(), nullptr, 0);
            if (size < 0 && errno == ENODATA)
                break; // gone meanwhile
            if (size < 0)
                return std::nullopt;
            attribute.value.resize(static_cast<std::size_t>(size));
            const ssize_t n = ::getxattr(file.c_str(), name.c_str(), attribute.value.data(),
                                         attribute.value.size());
            if (n >= 0) {
                attribute.value.resize(static_cast<std::size_t>(n));
                attributes.push_back(std::move(attribute));
                break;
            }
            if (errno != ERANGE)
                return std::nullopt;
        }
    }
    return attributes;
}

// Gives the new file `fd` what the old one is: owner and group, then the extended
// attributes, then the mode bits (a change of owner clears the set-user-ID bit). False
// when any of it cannot be given: a rename would then change what the file is.
bool giveWhatTheFileIs(int fd, const struct stat& old, const std::vector<Attribute>& attributes) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    for (const Attribute& a : attributes)
        if (::fsetxattr(fd, a.name.c_str(), a.value.data(), a.value.size(), 0) != 0)
            return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    struct stat now{};
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

// A whole copy of a file about to be written in place, synced to disk before the file
// is touched, under a name of its own (kept should the save be killed).
class InPlaceBackup {
public:
    // Copies `source` (open for reading, at its start). In `folder` when it may be
    // written there, otherwise in the backup folder. Raises IoError; nothing is left
    // behind then.
    InPlaceBackup(int source, const struct stat& old, const fs::path& folder) {
        if (faultAt(FileIo::Step::Backup))
            throwErrno(writeFault()->error);
        fs::path made;
        int error = 0;
        removeLeftovers(folder);
        made = createTemporary(folder, m_fd, error, O_RDWR);
        if (made.empty() && isRefusal(error)) {
            const fs::path elsewhere = FileIo::backupFolder();
            std::error_code ignored;
            // The backups hold the user's text: for the user alone.
            if (fs::create_directories(elsewhere, ignored))
                fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace,
                                ignored);
            removeLeftovers(elsewhere);
            made = createTemporary(elsewhere, m_fd, error, O_RDWR);
        }
        if (made.empty())
            throwErrno(error);
        auto discard = [&](int failure) {
            m_fd.reset();
            ::unlink(made.c_str());
            throwErrno(failure);
        };
        if (const int failure = copyRest(source, m_fd.get()))
            discard(failure);
        // Readable by those who could read the file: its group too, where the copy can
        // be given that group; never by a group the file did not name.
        const bool groupKept = ::fchown(m_fd.get(), static_cast<uid_t>(-1), old.st_gid) == 0;
        const mode_t mode = S_IRUSR | S_IWUSR | (old.st_mode & (groupKept ? 0066 : 0006));
        if (::fchmod(m_fd.get(), mode) != 0 || ::fsync(m_fd.get()) != 0)
            discard(errno);
        struct stat st{};
        if (::fstat(m_fd.get(), &st) != 0)
            discard(errno);
        m_size = static_cast<std::uint64_t>(st.st_size);
        // Whole, it takes the backup's name: a backup is never a part of the text.
        const fs::path place = made.parent_path();
        for (int attempt = 0; attempt < kNameAttempts && m_path.empty(); ++attempt) {
            fs::path name = place / backupName();
            if (::link(made.c_str(), name.c_str()) == 0)
                m_path = std::move(name);
            else if (errno != EEXIST)
                discard(errno);
        }
        if (m_path.empty())
            discard(EEXIST);
        ::unlink(made.c_str());
        syncFolder(place);
    }
    ~InPlaceBackup() {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    InPlaceBackup(const InPlaceBackup&) = delete;
    InPlaceBackup& operator=(const InPlaceBackup&) = delete;

    // Writes the old text back over `file`; 0 or the errno of the failure.
    int restoreTo(int file) {
        if (faultAt(FileIo::Step::Restore))
            return writeFault()->error;
        if (::lseek(file, 0, SEEK_SET) != 0 || ::lseek(m_fd.get(), 0, SEEK_SET) != 0)
            return errno;
        if (const int error = copyRest(m_fd.get(), file))
            return error;
        if (::ftruncate(file, static_cast<off_t>(m_size)) != 0 || ::fsync(file) != 0)
            return errno;
        return 0;
    }
    // The backup stays where it is; its path.
    fs::path keep() {
        m_fd.reset();
        return std::exchange(m_path, fs::path());
    }

private:
    Fd m_fd;
    fs::path m_path;
    std::uint64_t m_size = 0;
};

// The write in place: a backup first, then the new text over the old, cut to length and
// synced. A failure puts the old text back from the backup.
FileStamp writeInPlace(const fs::path& target, const fs::path& folder,
                       std::span<const std::string_view> pieces,
                       const FileIo::WriteProgress& progress) {
    Fd file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        throwErrno(errno);
    struct stat st{};
    if (::fstat(file.get(), &st) != 0)
        throwErrno(errno);
    requireRegularFile(st.st_mode);
    if (const int flags = ::fcntl(file.get(), F_GETFL); flags >= 0)
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    // A file that cannot be read cannot be backed up, and is never written without.
    Fd source(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat read{};
    if (!source.valid())
        throwErrno(errno);
    if (::fstat(source.get(), &read) != 0 || read.st_dev != st.st_dev || read.st_ino != st.st_ino)
        throwErrno(EAGAIN);
    InPlaceBackup backup(source.get(), st, folder);
    source.reset();

    std::uint64_t total = 0;
    for (const std::string_view piece : pieces)
        total += piece.size();
    auto failWith = [&](const IoError& failure) {
        if (backup.restoreTo(file.get()) == 0)
            throwInPlaceFailure(failure, {});
        throwInPlaceFailure(failure, backup.keep());
    };
    auto fail = [&](int error) { failWith(IoError::fromErrno(error)); };
    if (::lseek(file.get(), 0, SEEK_SET) != 0)
        throwErrno(errno);
    try {
        writeAll(file.get(), pieces, progress);
    } catch (const IoError& failure) {
        failWith(failure);
    }
    if (faultAt(FileIo::Step::Truncate))
        fail(writeFault()->error);
    if (::ftruncate(file.get(), static_cast<off_t>(total)) != 0)
        fail(errno);
    if (faultAt(FileIo::Step::Sync))
        fail(writeFault()->error);
    if (::fsync(file.get()) != 0)
        fail(errno);
    struct stat written{};
    if (::fstat(file.get(), &written) != 0)
        throwErrno(errno);
    return stampFrom(written);
}

} // namespace

namespace fileio {

void makePresent(char* at, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Whole pages only; the read itself brings in the part pages at either end. A
    // system older than this request (Linux 5.14) refuses it, which changes nothing.
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t start = (from + page - 1) / page * page;
    const std::uintptr_t end = (from + bytes) / page * page;
    if (page > 1 && end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)at;
    (void)bytes;
#endif
}

ReadFile::ReadFile(const fs::path& path, FileStamp& stamp) {
    int raw;
    // Without O_NONBLOCK opening a pipe waits for a writer, possibly forever.
    do {
        raw = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0)
        throwErrno(errno);
    Fd fd(raw);
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0)
        throwErrno(errno);
    requireRegularFile(st.st_mode);
    if (static_cast<std::uint64_t>(st.st_size) > readLimit())
        throw IoError::tooLargeToOpen(readLimit());
    if (const int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    stamp = stampFrom(st);
    m_file = fd.release();
}

ReadFile::~ReadFile() {
    if (m_file >= 0)
        ::close(static_cast<int>(m_file));
}

std::size_t ReadFile::readSome(char* at, std::size_t room) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(m_file), at, room);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throwErrno(errno);
    }
}

void ReadFile::close() {
    const int fd = static_cast<int>(std::exchange(m_file, -1));
    if (::close(fd) != 0 && errno != EINTR)
        throwErrno(errno);
}

} // namespace fileio

std::optional<FileStamp> FileIo::stampOf(const fs::path& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stampFrom(st);
}

fs::path FileIo::backupFolder() {
    if (const auto& forTesting = backupFolderForTesting())
        return *forTesting;
    fs::path base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && fs::path(state).is_absolute())
        base = state;
    else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
        base = fs::path(home) / ".local" / "state";
    else
        return fs::temp_directory_path() / ("folimar-" + std::to_string(::geteuid()));
    return base / "Folimar";
}

FileStamp FileIo::replaceAtomically(const fs::path& path, std::span<const std::string_view> pieces,
                                    const WriteProgress& progress) {
    const WriteTarget where = writeTargetOf(path);
    const fs::path& target = where.target;
    const fs::path& folder = where.folder;

    struct stat old{};
    bool hadOld = true;
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT)
            throwErrno(errno);
        hadOld = false;
    }
    std::optional<std::vector<Attribute>> attributes;
    if (hadOld) {
        requireRegularFile(old.st_mode);
        if (const int error = writeAccessError(target, old))
            throwErrno(error);
        attributes = readAttributes(target);
        // A rename would leave the other names with the old text, or drop what cannot
        // be read to be given again.
        if (old.st_nlink > 1 || !attributes)
            return writeInPlace(target, folder, pieces, progress);
    }

    removeLeftovers(folder);

    Fd fd;
    int createError = 0;
    const fs::path temp = createTemporary(folder, fd, createError);
    if (temp.empty()) {
        // A folder the user may not write, holding a file the user may write.
        if (hadOld && isRefusal(createError))
            return writeInPlace(target, folder, pieces, progress);
        throwErrno(createError);
    }
    // Known before a byte is written: whether the new file can be what the old one is.
    if (hadOld && !giveWhatTheFileIs(fd.get(), old, *attributes)) {
        fd.reset();
        ::unlink(temp.c_str());
        return writeInPlace(target, folder, pieces, progress);
    }

    Fd backupLock;
    fs::path backup;
    auto removeBackup = [&] {
        if (!backup.empty())
            ::unlink(backup.c_str());
        backup.clear();
    };
    auto fail = [&](int error) {
        fd.reset();
        ::unlink(temp.c_str());
        removeBackup();
        throwErrno(error);
    };

    try {
        writeAll(fd.get(), pieces, progress);
    } catch (const IoError&) {
        fd.reset();
        ::unlink(temp.c_str());
        throw;
    }
    if (hadOld) {
        // Once more: a write may have cleared the set-user-ID and set-group-ID bits.
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0)
            fail(errno);
    } else {
        // A new file gets the usual 0666 less the umask.
        mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd.get(), 0666 & ~mask) != 0)
            fail(errno);
    }
    if (faultAt(Step::Sync))
        fail(writeFault()->error);
    if (::fsync(fd.get()) != 0)
        fail(errno);
    // The lock on the temporary file lasts while any descriptor of it is open: keep one
    // until the rename is done, so that no tidying-up takes the file before it.
    Fd held(::dup(fd.get()));
    if (::close(fd.release()) != 0)
        fail(errno);
    // Made only now: until the rename nothing of the old file is touched.
    if (hadOld)
        backup = linkBackup(target, folder, backupLock);
    if (faultAt(Step::Rename))
        fail(writeFault()->error);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        fail(errno);

    // Make the rename itself durable. Where that fails the old file is put back, so the
    // disk holds what the reported failure says: the old text.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        int error = 0;
        if (faultAt(Step::SyncFolder))
            error = writeFault()->error;
        else if (::fsync(dir.get()) != 0 && errno == EIO)
            error = EIO; // other errors only say that folders cannot be synced here
        if (error != 0) {
            if (!hadOld)
                ::unlink(target.c_str());
            else if (!backup.empty() && ::rename(backup.c_str(), target.c_str()) == 0)
                backup.clear();
            ::fsync(dir.get());
            removeBackup();
            throwErrno(error);
        }
    }
    removeBackup();

    struct stat written{};
    if (held.valid() && ::fstat(held.get(), &written) == 0)
        return stampFrom(written);
    return stampOf(target).value_or(FileStamp{});
}
