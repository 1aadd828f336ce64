#pragma once

#include "recovery/JournalFile.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

// Brings a journal's written bytes to the disk on a thread of its own, so that the window
// never waits for the disk after a store or a delete: once written, the bytes belong to
// the system (they outlive the program) and reach the disk moments later. The file must
// stay open, and stay the same file, until wait() has returned.
class JournalSync {
public:
    JournalSync() = default;
    // Waits for the syncs asked for.
    ~JournalSync();
    JournalSync(const JournalSync&) = delete;
    JournalSync& operator=(const JournalSync&) = delete;

    // Syncs everything written to `file` so far, then `folder` when one is given.
    void request(JournalFile& file, const std::filesystem::path& folder = {});
    // Waits until every sync asked for is done; false when one failed since last asked.
    bool wait();
    // Whether a sync failed since last asked, without waiting.
    bool takeFailure();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_stateChanged;
    JournalFile* m_file = nullptr; // the file to sync next; null: nothing asked
    std::filesystem::path m_folder;
    bool m_busy = false;
    bool m_failed = false;
    bool m_stopping = false;
    std::thread m_thread; // started by the first request
};
