#pragma once

// The ways a replace can fail, one row each, for every kind of save to run through: a
// save of any kind must leave the old file byte-identical and no temporary file behind,
// and report the failure with the row's text.

#include "platform/FileIo.h"

#include <cerrno>
#include <optional>
#include <vector>

struct WriteFaultRow {
    const char* name;
    FileIo::WriteFault fault;
    const char* message; // what the user is shown (UTF-8)
};

// Every row needs a text of more than 5 bytes to fail part-way.
inline const std::vector<WriteFaultRow>& writeFaultRows() {
    using Step = FileIo::Step;
    static const std::vector<WriteFaultRow> rows = {
        {"disk full at the first write", {0, ENOSPC, Step::Write}, "ﾃﾞｨｽｸがいっぱいです"},
        {"disk full part-way", {5, ENOSPC, Step::Write}, "ﾃﾞｨｽｸがいっぱいです"},
        {"a short write, then nothing more", {5, 0, Step::ShortWrite}, "I/O ｴﾗｰ (5)"},
        {"syncing the file fails", {0, EIO, Step::Sync}, "I/O ｴﾗｰ (5)"},
        {"the rename fails", {0, EXDEV, Step::Rename}, "I/O ｴﾗｰ (18)"},
        {"syncing the folder fails", {0, EIO, Step::SyncFolder}, "I/O ｴﾗｰ (5)"},
        {"the file's own protection forbids writing", {0, EACCES, Step::Permission},
         "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
    };
    return rows;
}

// Makes replaces fail with one row's fault while it lives.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(const FileIo::WriteFault& fault) {
        FileIo::setWriteFaultForTesting(fault);
    }
    ~ScopedWriteFault() { FileIo::setWriteFaultForTesting(std::nullopt); }
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};
