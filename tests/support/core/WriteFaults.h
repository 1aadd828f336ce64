#pragma once

// The ways a replace can fail, one row each, for every kind of save to run through: a
// save of any kind must leave the old file byte-identical and no temporary file behind,
// and report the failure with the row's text. A replace renames a new file over the old
// one as a rule and writes in place where a rename cannot keep what the file is (a
// second hard link, say); a row says which of the two it can happen to, and what a
// failure in place adds to its text.

#include "platform/FileIo.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

struct WriteFaultRow {
    // What a failure of this row in place leaves: the file not touched yet, the old
    // text written back, or the file part-written with the backup kept; or a row that
    // cannot happen in place.
    enum class InPlace { No, Untouched, Restored, BackupKept };

    const char* name;
    FileIo::WriteFault fault;
    const char* message; // what the user is shown (UTF-8)
    bool renamed;        // can happen to a replace by rename
    InPlace inPlace;

    // The text of the failure on one path; `backup`: the backup a failure kept.
    std::string messageFor(bool writtenInPlace, const std::string& backup = {}) const {
        std::string text = message;
        if (!writtenInPlace || inPlace == InPlace::Untouched)
            return text;
        if (inPlace == InPlace::Restored)
            return text + "\r\n" + std::string(FileIo::restoredNote);
        return text + "\r\n" + std::string(FileIo::backupKeptNote) + "\r\n" + backup;
    }
    bool happens(bool writtenInPlace) const {
        return writtenInPlace ? inPlace != InPlace::No : renamed;
    }
};

// Every row needs a text of more than 5 bytes to fail part-way.
inline const std::vector<WriteFaultRow>& writeFaultRows() {
    using Step = FileIo::Step;
    using InPlace = WriteFaultRow::InPlace;
    static const std::vector<WriteFaultRow> rows = {
        {"disk full at the first write",
         {0, ENOSPC, Step::Write},
         "ﾃﾞｨｽｸがいっぱいです",
         true,
         InPlace::Restored},
        {"disk full part-way",
         {5, ENOSPC, Step::Write},
         "ﾃﾞｨｽｸがいっぱいです",
         true,
         InPlace::Restored},
        {"a short write, then nothing more",
         {5, 0, Step::ShortWrite},
         "I/O ｴﾗｰ (5)",
         true,
         InPlace::Restored},
        {"syncing the file fails", {0, EIO, Step::Sync}, "I/O ｴﾗｰ (5)", true, InPlace::Restored},
        {"the rename fails", {0, EXDEV, Step::Rename}, "I/O ｴﾗｰ (18)", true, InPlace::No},
        {"syncing the folder fails", {0, EIO, Step::SyncFolder}, "I/O ｴﾗｰ (5)", true, InPlace::No},
        {"the file's own protection forbids writing",
         {0, EACCES, Step::Permission},
         "ﾌｧｲﾙへのｱｸｾｽが拒否されました",
         true,
         InPlace::Untouched},
        {"no room for the backup copy",
         {0, ENOSPC, Step::Backup},
         "ﾃﾞｨｽｸがいっぱいです",
         false,
         InPlace::Untouched},
        {"cutting the file to its new length fails",
         {0, EIO, Step::Truncate},
         "I/O ｴﾗｰ (5)",
         false,
         InPlace::Restored},
        {"disk full part-way, and again while the old text is put back",
         {5, ENOSPC, Step::Restore},
         "ﾃﾞｨｽｸがいっぱいです",
         false,
         InPlace::BackupKept},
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
