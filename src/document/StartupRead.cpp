#include "document/StartupRead.h"

#include "platform/FileIo.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace {

// How often a wait tells how far the read has come.
constexpr std::chrono::milliseconds kProgressEvery{50};
// Titles kept for firstTitles(): more than a list shows at once on any screen.
constexpr std::size_t kFirstTitles = 256;

} // namespace

StartupRead::StartupRead(std::filesystem::path path) : m_path(std::move(path)) {
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the ordinary open reads the file.
        m_finished = true;
    }
}

StartupRead::~StartupRead() {
    if (m_thread.joinable())
        m_thread.join();
}

void StartupRead::run() {
    std::optional<MemoDocument::FileRead> read;
    const auto progress = [this](std::uint64_t done, std::uint64_t total) {
        m_total.store(total, std::memory_order_relaxed);
        m_done.store(done, std::memory_order_relaxed);
    };
    const auto found = [this](const char* base, std::vector<EntryScanner::Span> spans) {
        std::vector<std::string> titles;
        if (!m_firstTitlesDone) {
            for (std::size_t i = 0; i < spans.size() && i < kFirstTitles; ++i)
                titles.emplace_back(base + spans[i].offset, std::size_t{spans[i].title});
        }
        const std::lock_guard lock(m_mutex);
        for (std::string& title : titles)
            if (m_firstTitles.size() < kFirstTitles)
                m_firstTitles.push_back(std::move(title));
        m_firstTitlesDone = m_firstTitles.size() >= kFirstTitles;
        m_partScanned = true;
        if (!spans.empty())
            m_found.push_back({base, std::move(spans)});
        m_changed.notify_all();
    };
    try {
        read = MemoDocument::readMemoFile(m_path, progress, found);
    } catch (...) {
        // Whatever went wrong goes wrong again in the ordinary open, which says so.
        read.reset();
    }
    const std::lock_guard lock(m_mutex);
    m_read = std::move(read);
    m_finished = true;
    m_firstTitlesDone = true;
    m_changed.notify_all();
}

void StartupRead::waitUntilRead() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished; });
}

std::vector<std::string> StartupRead::firstTitles(std::size_t count) {
    std::unique_lock lock(m_mutex);
    // Only until the first part is in: a file of few, very large entries has its first
    // titles late, and the wait for the read shows how far it has come.
    m_changed.wait(lock, [this] { return m_partScanned || m_finished; });
    const std::size_t n = std::min(count, m_firstTitles.size());
    return {m_firstTitles.begin(), m_firstTitles.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::optional<MemoDocument::FileRead> StartupRead::take(const MemoDocument::Progress& waiting) {
    std::optional<MemoDocument::FileRead> read;
    MemoDocument::EntryTable entries;
    bool reserved = false;
    auto nextProgress = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            std::vector<Found> found = std::exchange(m_found, {});
            const bool finished = m_finished;
            lock.unlock();
            if (!reserved && m_total.load(std::memory_order_relaxed) > 0) {
                // About one entry in every few hundred bytes; more only make the table grow.
                entries.makeRoom(static_cast<std::size_t>(m_total.load() / 256));
                reserved = true;
            }
            for (const Found& part : found)
                entries.add(part.base, part.spans);
            if (finished && found.empty()) {
                lock.lock();
                break;
            }
            if (waiting && std::chrono::steady_clock::now() >= nextProgress) {
                waiting(m_done.load(std::memory_order_relaxed),
                        m_total.load(std::memory_order_relaxed));
                nextProgress = std::chrono::steady_clock::now() + kProgressEvery;
            }
            lock.lock();
            m_changed.wait_for(lock, kProgressEvery,
                               [this] { return m_finished || !m_found.empty(); });
        }
        read = std::exchange(m_read, std::nullopt);
    }
    // The file may have been written, replaced or removed since it was read: only the
    // same file, untouched, stands for what the user asked to open now.
    if (read && FileIo::stampOf(m_path) != read->stamp)
        read.reset();
    // The entries made meanwhile come with the read they were found in.
    if (read)
        read->entries = std::move(entries);
    return read;
}
