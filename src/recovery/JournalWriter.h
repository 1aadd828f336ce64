#pragma once

#include "document/ByteText.h"
#include "document/EntriesChange.h"
#include "document/MemoDocument.h"
#include "recovery/EntryOrigins.h"
#include "recovery/JournalFile.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalSync.h"
#include "recovery/RecoveryFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Keeps the journal of one document: listens to every change of its entries, gathers
// the records in memory and writes them when told to (flush), then syncs them. The file
// is made with the first write after the document last matched its file, and goes when
// it matches again (discard).
//
// The journal is kept short: once it grows past its bound it is written again as the
// state it describes (compaction): the file's entries that are gone, the changed ones
// (whole up to wholeBodyLimit, else as the splices made in them, joined where typing ran
// on), the stored ones and the add-mode text. The bound is twice that state, and at
// least minBound.
class JournalWriter {
public:
    struct Start {
        JournalFormat::Header header;
        JournalFormat::Scrambler scramble; // set when the texts are scrambled
    };
    // Asked at the first change after the document last matched its file.
    using Starter = std::function<Start()>;
    // Told after each change: urgent for a store or a delete (written at once).
    using Changed = std::function<void(bool urgent)>;

    JournalWriter(MemoDocument& document, RecoveryFolder folder, Starter starter, Changed changed);
    ~JournalWriter();

    static constexpr std::size_t wholeBodyLimit = std::size_t{1} << 20;
    static constexpr std::size_t minBound = std::size_t{2} << 20;

    // The document matches its file (read, written, new, or the changes discarded): the
    // journal goes.
    void discard();
    // The add-mode text may have changed; it is compared at the next flush.
    void addTextChanged();
    // Writes what was gathered and has it synced on a thread of its own; `addText` is the
    // add-mode text now. False when it could not be written (kept for the next try), or
    // when the sync of an earlier write failed (tried again with this one).
    bool flush(std::string_view addText);
    // Writes the journal again as the state it describes.
    bool compact(std::string_view addText);

    bool started() const { return m_started; }
    const std::filesystem::path& path() const { return m_path; }
    std::size_t fileSize() const { return m_file.size(); }
    std::size_t bound() const { return m_bound; }
    const EntryOrigins& origins() const { return m_origins; }
    const RecoveryFolder& folder() const { return m_folder; }
    // Test seam: a smaller least bound, so that compaction is seen without megabytes.
    void setMinBoundForTesting(std::size_t bound) { m_minBound = m_bound = bound; }

private:
    // What the document tells of its changes.
    void documentChanged(const EntriesChange& change);
    void bodyAboutToBeSpliced(std::size_t index, std::size_t offset, std::size_t count,
                              std::string_view bytes);
    void bodyAboutToBeSet(std::size_t index, std::string_view body);
    void entryAboutToBeRemoved(std::size_t index);
    void entriesAppended(std::size_t first);
    void startIfNeeded(std::size_t baseEntries);
    // The first change of an entry from the file: its text as read is kept for
    // compaction, and a small one goes into the journal whole.
    void firstChange(std::size_t index);
    void closeSplice();
    void addRecord(JournalFormat::Type type, std::string_view payload);
    std::string hidden(std::string_view text) const;
    void spliceRecord(std::uint32_t entry, std::size_t offset, std::size_t removed,
                      std::string_view added);
    void diffAddText(std::string_view addText);
    std::string snapshot(std::string_view addText) const;

    MemoDocument& m_document;
    RecoveryFolder m_folder;
    Starter m_starter;
    Changed m_changed;

    bool m_started = false;
    Start m_start;
    std::filesystem::path m_path;
    JournalFile m_file;
    JournalSync m_sync; // after m_file: done with it before it closes
    std::string m_pending;
    std::size_t m_minBound = minBound;
    std::size_t m_bound = minBound;
    EntryOrigins m_origins;
    // Typing goes into one splice as long as it runs on where the last one ended.
    struct Splice {
        std::size_t offset;
        std::size_t removed;
        std::string added;
    };
    // The splices made in each changed entry of the file too large to keep whole, by its
    // number then.
    std::unordered_map<std::uint32_t, std::vector<Splice>> m_largeEdits;
    std::string m_addJournaled;
    bool m_addDirty = false;
    struct OpenSplice {
        std::uint32_t entry;
        Splice splice;
    };
    std::optional<OpenSplice> m_splice;
};
