// What a file's read and replace are on every system; FileIoPosix.cpp and
// FileIoWindows.cpp hold the rest (the build picks one).
#include "platform/FileIo.h"

#include "platform/FileIoSystem.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <random>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set only through setWriteFaultForTesting; while it is empty every fault check below is false and
// writes run unhindered.
std::optional<FileIo::WriteFault> g_writeFault;
// While empty, readLimit falls back to FileIo::maxReadBytes.
std::optional<std::uint64_t> g_readLimit;
std::optional<fs::path> g_backupFolder;

// ".folimar-" + 10 of [0-9a-z] + ".tmp" (or ".bak"): 23 bytes whatever the target is
// called.
constexpr std::string_view kTempPrefix = ".folimar-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kBackupSuffix = ".bak";
// Ten characters from 36 digits allow 36^10 different names, so a clash with an existing file is
// unlikely.
constexpr std::size_t kTempRandomChars = 10;
constexpr std::string_view kTempDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;
// Pieces gathered into one write, and the bytes of one write.
constexpr std::size_t kMaxGather = 512;
constexpr std::uint64_t kWritePartBytes = std::uint64_t{16} << 20;

// One generator, seeded once from random_device on first use, serves both temporary and backup
// names.
std::string randomName(std::string_view suffix) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string name(kTempPrefix);
    for (std::size_t i = 0; i < kTempRandomChars; ++i)
        name.push_back(kTempDigits[random() % kTempDigits.size()]);
    name.append(suffix);
    return name;
}

// Accepts only the shape randomName makes: ".folimar-0a1b2c3d4e.tmp" passes with suffix ".tmp",
// while an upper-case letter or any length other than 23 fails.
bool isRandomName(std::string_view name, std::string_view suffix) {
    if (name.size() != kTempPrefix.size() + kTempRandomChars + suffix.size() ||
        !name.starts_with(kTempPrefix) || !name.ends_with(suffix))
        return false;
    const std::string_view random = name.substr(kTempPrefix.size(), kTempRandomChars);
    return random.find_first_not_of(kTempDigits) == std::string_view::npos;
}

// The writes of the new text fail at the fault's edge.
bool writeFaultAt() {
    // A fault at either step ends the write at afterBytes, so both steps fail at the same byte
    // edge.
    return fileio::faultAt(FileIo::Step::Write) || fileio::faultAt(FileIo::Step::Restore);
}

} // namespace

namespace fileio {

const std::optional<FileIo::WriteFault>& writeFault() {
    return g_writeFault;
}

bool faultAt(FileIo::Step step) {
    return g_writeFault && g_writeFault->step == step;
}

std::uint64_t readLimit() {
    return g_readLimit.value_or(FileIo::maxReadBytes);
}

const std::optional<fs::path>& backupFolderForTesting() {
    return g_backupFolder;
}

std::string temporaryName() {
    return randomName(kTempSuffix);
}

std::string backupName() {
    return randomName(kBackupSuffix);
}

// A bare name such as "memo.flm" has an empty parent, so "." stands for the working folder. The
// folder is the resolved target's own folder, not that of the link.
WriteTarget writeTargetOf(const fs::path& path) {
    WriteTarget where{FileIo::resolveWriteTarget(path), {}};
    where.folder = where.target.parent_path();
    if (where.folder.empty())
        where.folder = ".";
    return where;
}

void throwErrno(int error) {
    throw IoError::fromErrno(error);
}

// An empty backup path means the original was put back; otherwise the note ends, after a CRLF,
// with where the kept backup lies.
void throwInPlaceFailure(const IoError& failure, const fs::path& backup) {
    if (backup.empty())
        throw failure.withNote(std::string(FileIo::restoredNote));
    throw failure.withNote(std::string(FileIo::backupKeptNote) + "\r\n" + backup.string());
}

// Sends all pieces through `write` in batches of at most 512 views and 16 MiB. It advances by
// exactly the bytes each write reports and calls progress after each batch. Test faults shape the
// batches: Write or Restore makes a batch end at afterBytes and throws the fault's errno on the
// next pass. Stop calls `stop` once there. ShortWrite offers nothing past afterBytes, so the next
// pass writes zero bytes and fails with EIO.
void writePieces(std::span<const std::string_view> pieces, const FileIo::WriteProgress& progress,
                 const SystemWrite& write, const std::function<void()>& stop) {
    std::uint64_t total = 0;
    for (const std::string_view piece : pieces)
        total += piece.size();
    std::size_t index = 0;  // the piece the next write starts in
    std::size_t offset = 0; // ... and where in it
    std::uint64_t done = 0;
    std::vector<std::string_view> batch;
    batch.reserve(kMaxGather);
    bool stopped = false;
    // Fires at most once, the first time done reaches afterBytes. The check before the loop means
    // afterBytes 0 stops before any byte is written.
    auto stopAt = [&] {
        if (faultAt(FileIo::Step::Stop) && !stopped && done >= g_writeFault->afterBytes) {
            stopped = true;
            if (stop)
                stop();
        }
    };
    stopAt();
    while (done < total) {
        // At most so many bytes in one write: the test fault's edge, and a part's worth,
        // so that progress can be told.
        std::uint64_t limit = kWritePartBytes;
        if (writeFaultAt()) {
            // Example: afterBytes 100, total 300: the first batch is capped at 100; on the next
            // pass done is 100 and the fault's errno is thrown.
            if (done >= g_writeFault->afterBytes)
                throwErrno(g_writeFault->error);
            limit = std::min<std::uint64_t>(limit, g_writeFault->afterBytes - done);
        }
        // Capping at the stop edge makes a batch end exactly there, so stop sees done equal to
        // afterBytes; once stopped, the cap is dropped.
        if (faultAt(FileIo::Step::Stop) && !stopped)
            limit = std::min<std::uint64_t>(limit, g_writeFault->afterBytes - done);
        if (faultAt(FileIo::Step::ShortWrite) && done + limit > g_writeFault->afterBytes)
            limit = g_writeFault->afterBytes > done ? g_writeFault->afterBytes - done : 0;
        batch.clear();
        std::uint64_t batched = 0;
        // The first piece starts at offset and the later ones from 0; skipping zero lengths keeps
        // empty pieces out of the batch.
        for (std::size_t i = index, from = offset;
             i < pieces.size() && batched < limit && batch.size() < kMaxGather; ++i, from = 0) {
            const std::size_t length = static_cast<std::size_t>(
                std::min<std::uint64_t>(pieces[i].size() - from, limit - batched));
            if (length == 0)
                continue;
            batch.push_back(pieces[i].substr(from, length));
            batched += length;
        }
        // n, the bytes the write reports, may be fewer than offered; everything below advances by
        // n only.
        const std::size_t n = batch.empty() ? 0 : write(batch);
        // A write that takes nothing would never finish (the test's short write ends so
        // once its bytes are out).
        if (n == 0)
            throwErrno(EIO);
        done += n;
        // Walks index and offset across the n bytes, which may end mid-piece; a fully written
        // piece, empty ones included, moves on to the next with offset 0.
        for (std::size_t left = n; left > 0;) {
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
    // With nothing to write the loop never runs, so an empty text with a fault at 0 bytes fails
    // here, as a longer one would on its first pass.
    if (writeFaultAt() && total == 0 && g_writeFault->afterBytes == 0)
        throwErrno(g_writeFault->error);
}

} // namespace fileio

// An empty value clears the fault and restores normal writes.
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

// A relative link is resolved against the link's own folder: a link in /d pointing to "b" gives
// /d/b. A link that cannot be read ends the walk at the last path reached. A chain of 40 links
// resolves; a 41st throws linkLoop.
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

FileStamp FileIo::replaceAtomically(const fs::path& path, std::string_view bytes) {
    // Wraps the single view as a one-element span, so both forms share one write path.
    return replaceAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

// Nothing is read: the file is opened through ReadFile and closed again, and the stamp is
// discarded.
void FileIo::requireReadable(const fs::path& path) {
    FileStamp ignored;
    fileio::ReadFile file(path, ignored);
    file.close();
}

std::string FileIo::readAll(const fs::path& path) {
    FileStamp ignored;
    return readAll(path, ignored);
}

// Reads until readSome returns 0. It starts with room for the stamped size plus one and grows by
// 64 KiB whenever that room is full. bad_alloc becomes notEnoughMemory.
std::string FileIo::readAll(const fs::path& path, FileStamp& stamp) {
    fileio::ReadFile file(path, stamp);
    const std::uint64_t limit = fileio::readLimit();
    std::string data;
    try {
        // One byte more than the size: a file that grew meanwhile is noticed.
        data.resize(static_cast<std::size_t>(stamp.size) + 1);
        std::size_t used = 0;
        for (;;) {
            if (used == data.size())
                data.resize(data.size() + (std::size_t{1} << 16));
            const std::size_t n = file.readSome(data.data() + used, data.size() - used);
            if (n == 0)
                break;
            used += n;
            // Checked after each read, so the file is rejected as soon as more than limit bytes
            // arrive, even when the stamp gave a smaller size.
            if (used > limit)
                throw IoError::tooLargeToOpen(limit);
        }
        // Drops the unused room; used may be below stamp.size if the file shrank after it was
        // stamped.
        data.resize(used);
    } catch (const std::bad_alloc&) {
        throw IoError(IoError::notEnoughMemory);
    }
    file.close();
    return data;
}

// Like readAll, but into a FileBuffer whose last `spare` bytes are never read into. It reads at
// most readPartBytes at a time, so progress comes once per part.
FileBuffer FileIo::readBytes(const fs::path& path, FileStamp& stamp, std::size_t spare,
                             const ReadProgress& progress) {
    fileio::ReadFile file(path, stamp);
    const std::uint64_t limit = fileio::readLimit();
    const std::uint64_t expected = stamp.size;
    FileBuffer data;
    try {
        // One byte more than the size: a file that grew meanwhile is noticed.
        data = FileBuffer(static_cast<std::size_t>(expected) + 1 + spare);
        for (;;) {
            std::size_t room = data.capacity() - spare - data.size();
            if (room == 0) {
                // Example: capacity 1000 grows to 1000 + 500 + readPartBytes, and spare stays
                // reserved at the end.
                data.grow(data.capacity() + data.capacity() / 2 + readPartBytes);
                room = data.capacity() - spare - data.size();
            }
            const std::size_t part = std::min(room, readPartBytes);
            fileio::makePresent(data.data() + data.size(), part);
            const std::size_t n = file.readSome(data.data() + data.size(), part);
            if (n == 0)
                break;
            data.setSize(data.size() + n);
            if (data.size() > limit)
                throw IoError::tooLargeToOpen(limit);
            // Progress receives all bytes read so far, not just the new part, together with the
            // stamped size, which the actual size may exceed.
            if (progress)
                progress(data.view(), expected);
        }
    } catch (const std::bad_alloc&) {
        throw IoError(IoError::notEnoughMemory);
    }
    // size() never reaches into the spare bytes, which remain past it for the caller.
    file.close();
    return data;
}
