/*
 * Manages the folder of recovery journals: it creates the folder, names new journals and finds the
 * ones left for a document. A journal's name is a hex prefix from an 8-byte libsodium generic hash
 * of the document's path bytes, then the process id, then twelve random hex digits, then the
 * suffix. leftFor matches that prefix, locks each matching file, reads and parses it, keeps only
 * those whose header names the same path, and returns them newest first.
 */
#include "recovery/RecoveryFolder.h"

#include "platform/FileIo.h"

#include <sodium.h>

#include <algorithm>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#else
#include <process.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".journal";

// Each byte gives two lowercase digits, high nibble first: 0xa5 becomes "a5", so the result is
// twice count long.
std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

} // namespace

std::uint64_t RecoveryFolder::processId() {
#ifdef _WIN32
    return static_cast<std::uint64_t>(::_getpid());
#else
    return static_cast<std::uint64_t>(::getpid());
#endif
}

fs::path RecoveryFolder::standardPath() {
    return FileIo::backupFolder() / "recovery";
}

std::string RecoveryFolder::pathBytes(const fs::path& path) {
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.native();
#endif
}

bool RecoveryFolder::create() const {
    std::error_code error;
    fs::create_directories(m_folder, error);
#ifndef _WIN32
    // The folder holds what the user typed: theirs alone, whatever the umask said.
    struct stat st{};
    // lstat does not follow a symlink, so a link, a non-folder or a folder owned by another user
    // fails instead of being used or chmodded.
    if (::lstat(m_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Only the permission bits are compared: a folder already at 0700 is left alone, while one at
    // 0755 is changed to 0700.
    if ((st.st_mode & 07777) != 0700 && ::chmod(m_folder.c_str(), 0700) != 0)
        return false;
    return true;
#else
    return fs::is_directory(m_folder, error);
#endif
}

std::string RecoveryFolder::prefixFor(std::string_view documentPath) const {
    // If libsodium cannot start, every document gets this same prefix; leftFor still tells them
    // apart by the path in the header.
    if (sodium_init() < 0)
        return "journal-";
    unsigned char digest[8];
    crypto_generichash(digest, sizeof digest,
                       reinterpret_cast<const unsigned char*>(documentPath.data()),
                       documentPath.size(), nullptr, 0);
    return hex(digest, sizeof digest) + "-";
}

fs::path RecoveryFolder::newJournalPath(std::string_view documentPath) const {
    unsigned char random[6];
    // Six random bytes give twelve hex digits, so two journals of one document from one process
    // still get different names.
    randombytes_buf(random, sizeof random);
    return m_folder / (prefixFor(documentPath) + std::to_string(processId()) + "-" +
                       hex(random, sizeof random) + std::string(kSuffix));
}

std::vector<RecoveryFolder::Left> RecoveryFolder::leftFor(std::string_view documentPath) const {
    std::vector<std::pair<fs::file_time_type, Left>> found;
    const std::string prefix = prefixFor(documentPath);
    std::error_code error;
    // A folder that cannot be listed, or an error partway through, ends the loop with what was
    // found so far.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = pathBytes(it->path().filename());
        if (!name.starts_with(prefix) || !name.ends_with(kSuffix))
            continue;
        // A file whose lock cannot be taken is skipped; a lock that is taken moves into the
        // returned Left and is held there.
        std::optional<JournalFile> lock = JournalFile::takeLeft(it->path());
        if (!lock)
            continue;
        std::optional<std::string> bytes = lock->readAll(maxJournalBytes);
        if (!bytes)
            continue;
        Left left;
        left.file = it->path();
        left.lock = std::move(*lock);
        // The bytes sit behind a shared pointer so that contents, which refers into them, stays
        // valid when the Left is moved.
        left.bytes = std::make_shared<const std::string>(std::move(*bytes));
        left.contents = JournalFormat::read(*left.bytes);
        // Another path whose digest happens to be the same is not this document's.
        if (!left.contents.header || left.contents.header->path != documentPath)
            continue;
        // On error the non-throwing last_write_time gives the minimum time, so that journal is
        // kept but sorts last.
        std::error_code timeError;
        const fs::file_time_type time = fs::last_write_time(left.file, timeError);
        found.emplace_back(time, std::move(left));
    }
    // Newest first; the stable sort keeps directory order among journals with equal times.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Left> result;
    for (auto& [time, left] : found)
        result.push_back(std::move(left));
    return result;
}
