/*
 * Syncs journal files on a worker thread that the first request starts, and syncs in the caller
 * when no thread can be made. request hands a file and folder to run under the mutex, and run
 * syncs them outside the lock. Failures add up in m_failed until wait or takeFailure clears it.
 */
#include "recovery/JournalSync.h"

#include <system_error>
#include <utility>

JournalSync::~JournalSync() {
    {
        const std::lock_guard lock(m_mutex);
        // run returns only once no file is pending, so a last request is still synced before the
        // join.
        m_stopping = true;
    }
    m_stateChanged.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void JournalSync::request(JournalFile& file, const std::filesystem::path& folder) {
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the sync is done here and now.
            lock.unlock();
            const bool synced = file.sync();
            if (!folder.empty())
                JournalFile::syncFolder(folder);
            lock.lock();
            m_failed = m_failed || !synced;
            return;
        }
    }
    m_file = &file;
    // An empty folder keeps one still pending, so a later request does not drop that folder sync.
    if (!folder.empty())
        m_folder = folder;
    lock.unlock();
    m_stateChanged.notify_all();
}

bool JournalSync::wait() {
    std::unique_lock lock(m_mutex);
    // m_file is already null while run syncs, so m_busy must be checked too.
    m_stateChanged.wait(lock, [this] { return !m_file && !m_busy; });
    return !std::exchange(m_failed, false);
}

bool JournalSync::takeFailure() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_failed, false);
}

void JournalSync::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_stateChanged.wait(lock, [this] { return m_file || m_stopping; });
        if (!m_file)
            return;
        JournalFile* file = std::exchange(m_file, nullptr);
        const std::filesystem::path folder = std::exchange(m_folder, {});
        m_busy = true;
        lock.unlock();
        // Requests that come meanwhile are all covered by the next sync.
        const bool synced = file->sync();
        if (!folder.empty())
            JournalFile::syncFolder(folder);
        lock.lock();
        m_busy = false;
        m_failed = m_failed || !synced;
        m_stateChanged.notify_all();
    }
}
