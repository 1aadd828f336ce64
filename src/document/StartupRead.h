#pragma once

#include "document/EntryScanner.h"
#include "document/MemoDocument.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The memo file named on the command line, read and scanned on a thread of its own from
// the moment the program starts, while the toolkit and the window are made on the other
// core. The window's open takes that read instead of reading again, but only while the
// file is still the one that was read (the same stamp). Anything else (a read that
// failed, a file changed or replaced since) is left to the ordinary open, which reads
// again and reports as it always does.
//
// The reading thread hands over the entries of each part as it finds them; the one that
// waits for the read makes them into the document's entries meanwhile, so that once the
// last part is in, the document only takes them over.
class StartupRead {
public:
    explicit StartupRead(std::filesystem::path path);
    // Waits for the thread: a read still running is not cut off halfway.
    ~StartupRead();
    StartupRead(const StartupRead&) = delete;
    StartupRead& operator=(const StartupRead&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Waits until the read is done, telling `waiting` now and then how far it has come,
    // and hands it over once, with its entries made. nullopt: it failed, the file is no
    // longer as it was read, or it was taken before.
    std::optional<MemoDocument::FileRead> take(const MemoDocument::Progress& waiting = {});
    // Waits until the read is done, taking nothing (a test changes the file after it).
    void waitUntilRead();
    // The titles of the first entries found so far, up to `count` of them, once the first
    // part of the file has been read (or the read has ended): what the list shows first
    // can be prepared before the rest is in. Copies: the file's bytes are not the
    // caller's until the read is taken.
    std::vector<std::string> firstTitles(std::size_t count);

private:
    void run();

    // Entries found in a part of the file, in a text that starts at `base`.
    struct Found {
        const char* base;
        std::vector<EntryScanner::Span> spans;
    };

    const std::filesystem::path m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
    std::optional<MemoDocument::FileRead> m_read;
    std::vector<Found> m_found;
    std::vector<std::string> m_firstTitles;
    bool m_firstTitlesDone = false; // written by the reading thread only
    bool m_partScanned = false;
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<std::uint64_t> m_total{0};
    std::thread m_thread; // last: it starts once everything above is in place
};
