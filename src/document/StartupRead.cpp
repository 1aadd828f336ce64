#include "document/StartupRead.h"

#include "platform/FileIo.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace {

// How often a wait tells how far the read has come.
constexpr std::chrono::milliseconds kProgressEvery{50};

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
    try {
        read = MemoDocument::readMemoFile(m_path, [this](std::uint64_t done, std::uint64_t total) {
            m_total.store(total, std::memory_order_relaxed);
            m_done.store(done, std::memory_order_relaxed);
        });
    } catch (...) {
        // Whatever went wrong goes wrong again in the ordinary open, which says so.
        read.reset();
    }
    const std::lock_guard lock(m_mutex);
    m_read = std::move(read);
    m_finished = true;
    m_finishedChanged.notify_all();
}

void StartupRead::waitUntilRead() {
    std::unique_lock lock(m_mutex);
    m_finishedChanged.wait(lock, [this] { return m_finished; });
}

std::optional<MemoDocument::FileRead> StartupRead::take(const MemoDocument::Progress& waiting) {
    std::optional<MemoDocument::FileRead> read;
    {
        std::unique_lock lock(m_mutex);
        while (!m_finished) {
            if (waiting) {
                lock.unlock();
                waiting(m_done.load(std::memory_order_relaxed),
                        m_total.load(std::memory_order_relaxed));
                lock.lock();
            }
            m_finishedChanged.wait_for(lock, kProgressEvery, [this] { return m_finished; });
        }
        read = std::exchange(m_read, std::nullopt);
    }
    // The file may have been written, replaced or removed since it was read: only the
    // same file, untouched, stands for what the user asked to open now.
    if (read && FileIo::stampOf(m_path) != read->stamp)
        read.reset();
    return read;
}
