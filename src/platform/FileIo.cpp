#include "platform/FileIo.h"

#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::optional<FileIo::WriteFault> g_writeFault;
std::optional<std::uint64_t> g_readLimit;
std::optional<fs::path> g_backupFolder;

std::uint64_t readLimit() {
    return g_readLimit.value_or(FileIo::maxReadBytes);
}

bool faultAt(FileIo::Step step) {
    return g_writeFault && g_writeFault->step == step;
}

// The writes of the new text fail at the fault's edge.
bool writeFaultAt() {
    return faultAt(FileIo::Step::Write) || faultAt(FileIo::Step::Restore);
}

// ".folimar-" + 10 of [0-9a-z] + ".tmp" (or ".bak"): 23 bytes whatever the target is
// called.
constexpr std::string_view kTempPrefix = ".folimar-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::size_t kTempRandomChars = 10;
constexpr std::string_view kTempDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kNameAttempts = 100;
// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;
// Pieces gathered into one write, and the bytes of one write.
constexpr std::size_t kMaxGather = 512;
constexpr std::uint64_t kWritePartBytes = std::uint64_t{16} << 20;
// Bytes copied at a time between a file and its backup.
constexpr std::size_t kCopyBytes = std::size_t{1} << 20;

std::string randomName(std::string_view suffix) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string name(kTempPrefix);
    for (std::size_t i = 0; i < kTempRandomChars; ++i)
        name.push_back(kTempDigits[random() % kTempDigits.size()]);
    name.append(suffix);
    return name;
}

std::string temporaryName() {
    return randomName(kTempSuffix);
}

bool isRandomName(std::string_view name, std::string_view suffix) {
    if (name.size() != kTempPrefix.size() + kTempRandomChars + suffix.size() ||
        !name.starts_with(kTempPrefix) || !name.ends_with(suffix))
        return false;
    const std::string_view random = name.substr(kTempPrefix.size(), kTempRandomChars);
    return random.find_first_not_of(kTempDigits) == std::string_view::npos;
}

[[noreturn]] void throwErrno(int error) {
    throw IoError::fromErrno(error);
}

// The error of a failed save in place: the old text is back, or it is in `backup`.
[[noreturn]] void throwInPlaceFailure(int error, const fs::path& backup) {
    const IoError failure = IoError::fromErrno(error);
    if (backup.empty())
        throw failure.withNote(std::string(FileIo::restoredNote));
    throw failure.withNote(std::string(FileIo::backupKeptNote) + "\r\n" + backup.string());
}

} // namespace

void FileIo::setWriteFaultForTesting(std::optional<WriteFault> fault) {
    g_writeFault = fault;
}

void FileIo::setReadLimitForTesting(std::optional<std::uint64_t> limit) {
    g_readLimit = limit;
}

void FileIo::setBackupFolderForTesting(std::optional<fs::path> folder) {
    g_backupFolder = std::move(folder);
}

bool FileIo::isTemporaryName(std::string_view name) {
    return isRandomName(name, kTempSuffix);
}

bool FileIo::isInPlaceBackupName(std::string_view name) {
    return isRandomName(name, kBackupSuffix);
}

fs::path FileIo::resolveWriteTarget(const fs::path& path) {
    fs::path current = path;
    std::error_code ec;
    // Follow the chain by hand: the final target may not exist yet.
    for (int hops = 0; fs::is_symlink(current, ec); ++hops) {
        if (hops == kMaxLinkHops)
            throw IoError(IoError::linkLoop);
        fs::path link = fs::read_symlink(current, ec);
        if (ec)
            break;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return current;
}

std::string FileIo::readAll(const fs::path& path) {
    FileStamp ignored;
    return readAll(path, ignored);
}

FileStamp FileIo::replaceAtomically(const fs::path& path, std::string_view bytes) {
    return replaceAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

#ifndef _WIN32

namespace {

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
        return g_writeFault->error;
    if (::access(target.c_str(), W_OK) != 0) {
        const int error = errno;
        return isRefusal(error) ? error : 0;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return 0;
}

// Writes every piece in order with gathered writes, honouring the test fault; returns 0
// or the errno of the failure.
int writePieces(int fd, std::span<const std::string_view> pieces,
                const FileIo::WriteProgress& progress) {
    std::uint64_t total = 0;
    for (const std::string_view piece : pieces)
        total += piece.size();
    std::size_t index = 0;  // the piece the next write starts in
    std::size_t offset = 0; // ... and where in it
    std::uint64_t done = 0;
    std::vector<iovec> batch;
    batch.reserve(kMaxGather);
    bool stopped = false;
    auto stopAt = [&] {
        if (faultAt(FileIo::Step::Stop) && !stopped && done >= g_writeFault->afterBytes) {
            stopped = true;
            ::raise(SIGSTOP);
        }
    };
    stopAt();
    while (done < total) {
        // At most so many bytes in one write: the test fault's edge, and a part's worth,
        // so that progress can be told.
        std::uint64_t limit = kWritePartBytes;
        if (writeFaultAt()) {
            if (done >= g_writeFault->afterBytes)
                return g_writeFault->error;
            limit = std::min<std::uint64_t>(limit, g_writeFault->afterBytes - done);
        }
        if (faultAt(FileIo::Step::Stop) && !stopped)
            limit = std::min<std::uint64_t>(limit, g_writeFault->afterBytes - done);
        if (faultAt(FileIo::Step::ShortWrite) && done + limit > g_writeFault->afterBytes) {
            limit = g_writeFault->afterBytes > done ? g_writeFault->afterBytes - done : 0;
        }
        batch.clear();
        std::uint64_t batched = 0;
        for (std::size_t i = index, from = offset;
             i < pieces.size() && batched < limit && batch.size() < kMaxGather; ++i, from = 0) {
            const std::size_t length = static_cast<std::size_t>(
                std::min<std::uint64_t>(pieces[i].size() - from, limit - batched));
            if (length == 0)
                continue;
            batch.push_back({const_cast<char*>(pieces[i].data() + from), length});
            batched += length;
        }
        ssize_t n = 0;
        if (!batch.empty()) {
            n = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
        }
        // A write that takes nothing would never finish (the test's short write ends
        // so once its bytes are out).
        if (n == 0)
            return EIO;
        done += static_cast<std::uint64_t>(n);
        for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
            const std::size_t here = std::min(left, pieces[index].size() - offset);
            left -= here;
            offset += here;
            if (offset == pieces[index].size()) {
                ++index;
                offset = 0;
            }
        }
        if (progress)
            progress(done, total);
        stopAt();
    }
    if (writeFaultAt() && total == 0 && g_writeFault->afterBytes == 0)
        return g_writeFault->error;
    return 0;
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
            throwErrno(g_writeFault->error);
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
            fs::path name = place / randomName(kBackupSuffix);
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
            return g_writeFault->error;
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
    auto fail = [&](int error) {
        if (backup.restoreTo(file.get()) == 0)
            throwInPlaceFailure(error, {});
        throwInPlaceFailure(error, backup.keep());
    };
    if (::lseek(file.get(), 0, SEEK_SET) != 0)
        throwErrno(errno);
    if (const int error = writePieces(file.get(), pieces, progress))
        fail(error);
    if (faultAt(FileIo::Step::Truncate))
        fail(g_writeFault->error);
    if (::ftruncate(file.get(), static_cast<off_t>(total)) != 0)
        fail(errno);
    if (faultAt(FileIo::Step::Sync))
        fail(g_writeFault->error);
    if (::fsync(file.get()) != 0)
        fail(errno);
    struct stat written{};
    if (::fstat(file.get(), &written) != 0)
        throwErrno(errno);
    return stampFrom(written);
}

// Opens a regular file for reading; `stamp` receives its stamp as opened.
Fd openForReading(const fs::path& path, FileStamp& stamp) {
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
    return fd;
}

// One read into `at`, retried when interrupted; the bytes read (0 at the end).
std::size_t readSome(const Fd& fd, char* at, std::size_t room) {
    for (;;) {
        const ssize_t n = ::read(fd.get(), at, room);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throwErrno(errno);
    }
}

// Closes a file that was read; a failing close is a failed read.
void closeRead(Fd& fd) {
    if (::close(fd.release()) != 0 && errno != EINTR)
        throwErrno(errno);
}

using ReadHandle = Fd;

} // namespace

std::optional<FileStamp> FileIo::stampOf(const fs::path& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stampFrom(st);
}

fs::path FileIo::backupFolder() {
    if (g_backupFolder)
        return *g_backupFolder;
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
    const fs::path target = resolveWriteTarget(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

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

    if (int error = writePieces(fd.get(), pieces, progress))
        fail(error);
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
        fail(g_writeFault->error);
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
        fail(g_writeFault->error);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        fail(errno);

    // Make the rename itself durable. Where that fails the old file is put back, so the
    // disk holds what the reported failure says: the old text.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        int error = 0;
        if (faultAt(Step::SyncFolder))
            error = g_writeFault->error;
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

#else // _WIN32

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

namespace {

// Opens a file on disk for reading; `stamp` receives its stamp as opened.
Handle openForReading(const fs::path& path, FileStamp& stamp) {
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
    return h;
}

std::size_t readSome(const Handle& h, char* at, std::size_t room) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), at, static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)), &n,
                    nullptr))
        throwWin32(::GetLastError());
    return n;
}

void closeRead(Handle& h) {
    if (!::CloseHandle(h.release()))
        throwWin32(::GetLastError());
}

using ReadHandle = Handle;

} // namespace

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
    if (g_backupFolder)
        return *g_backupFolder;
    if (const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA"); local && *local)
        return fs::path(local) / L"Folimar";
    return fs::temp_directory_path() / L"Folimar";
}

FileStamp FileIo::replaceAtomically(const fs::path& path, std::span<const std::string_view> pieces,
                                    const WriteProgress& progress) {
    const fs::path target = resolveWriteTarget(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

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
            throwErrno(g_writeFault->error);
        // The file's own read-only mark is honoured before anything is written.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw IoError(IoError::accessDenied);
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

    std::uint64_t total = 0;
    for (const std::string_view piece : pieces)
        total += piece.size();
    std::uint64_t done = 0;
    for (const std::string_view piece : pieces) {
        std::size_t at = 0;
        while (at < piece.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(piece.size() - at, 1 << 20));
            if (writeFaultAt()) {
                if (done >= g_writeFault->afterBytes)
                    failErrno(g_writeFault->error);
                chunk = static_cast<DWORD>(
                    std::min<std::uint64_t>(chunk, g_writeFault->afterBytes - done));
            }
            if (faultAt(Step::ShortWrite) && done + chunk > g_writeFault->afterBytes)
                chunk = static_cast<DWORD>(
                    g_writeFault->afterBytes > done ? g_writeFault->afterBytes - done : 0);
            DWORD n = 0;
            if (chunk > 0 && !::WriteFile(h.get(), piece.data() + at, chunk, &n, nullptr))
                failWin32(::GetLastError());
            // A write that takes nothing would never finish.
            if (n == 0)
                failErrno(EIO);
            at += n;
            done += n;
            if (progress)
                progress(done, total);
        }
    }
    if (writeFaultAt() && total == 0 && g_writeFault->afterBytes == 0)
        failErrno(g_writeFault->error);
    if (faultAt(Step::Sync))
        failErrno(g_writeFault->error);
    if (!::FlushFileBuffers(h.get()))
        failWin32(::GetLastError());
    h.reset();
    if (faultAt(Step::Rename))
        failErrno(g_writeFault->error);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Write-through: the move is on disk when it returns, so there is no folder to
        // sync.
        if (!::MoveFileExW(temp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            failWin32(::GetLastError());
    } else {
        // The system's own replace keeps what the file is: its attributes, its security
        // (owner and access list), its other streams. It is not written through by
        // itself: the file is flushed afterwards.
        if (!::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr))
            failWin32(::GetLastError());
        Handle replaced(::CreateFileW(target.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
        if (replaced.valid())
            ::FlushFileBuffers(replaced.get());
    }
    return stampOf(target).value_or(FileStamp{});
}

#endif

// Reading is the same on every system once a file is open: the platform parts above
// give openForReading, readSome and closeRead.

void FileIo::requireReadable(const fs::path& path) {
    FileStamp ignored;
    ReadHandle file = openForReading(path, ignored);
    closeRead(file);
}

std::string FileIo::readAll(const fs::path& path, FileStamp& stamp) {
    ReadHandle file = openForReading(path, stamp);
    std::string data;
    try {
        // One byte more than the size: a file that grew meanwhile is noticed.
        data.resize(static_cast<std::size_t>(stamp.size) + 1);
        std::size_t used = 0;
        for (;;) {
            if (used == data.size())
                data.resize(data.size() + (std::size_t{1} << 16));
            const std::size_t n = readSome(file, data.data() + used, data.size() - used);
            if (n == 0)
                break;
            used += n;
            if (used > readLimit())
                throw IoError::tooLargeToOpen(readLimit());
        }
        data.resize(used);
    } catch (const std::bad_alloc&) {
        throw IoError(IoError::notEnoughMemory);
    }
    closeRead(file);
    return data;
}

FileBuffer FileIo::readBytes(const fs::path& path, FileStamp& stamp, std::size_t spare,
                             const ReadProgress& progress) {
    ReadHandle file = openForReading(path, stamp);
    const std::uint64_t expected = stamp.size;
    FileBuffer data;
    try {
        // One byte more than the size: a file that grew meanwhile is noticed.
        data = FileBuffer(static_cast<std::size_t>(expected) + 1 + spare);
        for (;;) {
            std::size_t room = data.capacity() - spare - data.size();
            if (room == 0) {
                data.grow(data.capacity() + data.capacity() / 2 + readPartBytes);
                room = data.capacity() - spare - data.size();
            }
            const std::size_t n =
                readSome(file, data.data() + data.size(), std::min(room, readPartBytes));
            if (n == 0)
                break;
            data.setSize(data.size() + n);
            if (data.size() > readLimit())
                throw IoError::tooLargeToOpen(readLimit());
            if (progress)
                progress(data.view(), expected);
        }
    } catch (const std::bad_alloc&) {
        throw IoError(IoError::notEnoughMemory);
    }
    closeRead(file);
    return data;
}
