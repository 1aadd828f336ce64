#pragma once

#include "document/EntriesChange.h"
#include "document/FileLines.h"
#include "document/TData.h"
#include "platform/FileIo.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The memo document: its entries in document order (owned here) and FileLines, the
// document's lines as last read or written, which is the parser's input and the
// baseline of the change check. It knows nothing of windows; a view and the recovery
// journal register a listener and are told before and after the entries change.
//
// A file's bytes are read once, into a buffer that is never changed afterwards: FileLines
// is that buffer, and every entry refers to its bytes in it until it is edited. Saving
// writes the entries' bytes where they stand, and the written pieces become FileLines.
class MemoDocument {
public:
    // Told of every change of the entries, before it is made and after. The journal
    // keeps the changes themselves; the view follows the rows.
    using Listener = std::function<void(const EntriesChange&)>;

    MemoDocument();
    ~MemoDocument();
    MemoDocument(const MemoDocument&) = delete;
    MemoDocument& operator=(const MemoDocument&) = delete;

    void setViewListener(Listener listener) { m_view = std::move(listener); }
    void setJournalListener(Listener listener) { m_journal = std::move(listener); }

    // --- entries ---
    std::size_t entryCount() const { return m_order.size(); }
    const TData& entry(std::size_t index) const { return m_entries[m_order[index]]; }
    // The body of an entry as a text that keeps its bytes alive by itself, for one who
    // holds it past later changes of the entries (the editor that showed it).
    ByteText keptBody(std::size_t index) const;
    // Stores an edit: the body changes, the title stays.
    void setBody(std::size_t index, std::string body);
    // Stores an edit of part of a body: `count` bytes at `offset` become `bytes`; every
    // other byte of the body stays as it is.
    void replaceInBody(std::size_t index, std::size_t offset, std::size_t count,
                       std::string_view bytes);
    void removeEntry(std::size_t index);
    void clearEntries();
    // Splits `lines` into entries as the parser does (runs of non-empty lines, each
    // line followed by CR LF) and appends them after the current entries. Returns the
    // number of entries appended. FileLines is not touched.
    std::size_t appendEntries(const std::vector<std::string>& lines);
    // Appends one entry of exactly this title and body (a recovered entry).
    void appendEntry(std::string title, std::string body);

    // --- FileLines ---
    // Absent until the first read, write or store; empty and absent differ.
    bool hasFileLines() const { return m_fileLines.has_value(); }
    const FileLines* fileLines() const { return m_fileLines ? &*m_fileLines : nullptr; }
    void createFileLinesIfAbsent();
    // Empties FileLines when it exists (it goes on existing), and the trailer with it;
    // never creates it.
    void emptyFileLines();
    // FileLines of a document read from a scrambled file, and that file's bytes from its
    // first 0x1A on, which scrambled saves write back.
    void setFileLines(FileLines lines, std::string scrambledTrailer = {}) {
        m_fileLines = std::move(lines);
        m_readEntries.reset();
        m_trailer = {};
        m_scrambledTrailer = std::move(scrambledTrailer);
    }
    // The entries, as written, become FileLines; both trailers stay for later saves.
    void setFileLinesFromEntries();

    // The plain file's bytes from its first 0x1A on, which are not text: kept as they
    // were read and written back after the entries by plain saves. A scrambled file's
    // are kept apart, for scrambled saves: each format keeps its own file's.
    std::string_view trailer() const { return m_trailer.bytes; }
    std::string_view scrambledTrailer() const { return m_scrambledTrailer; }

    // The first entry whose bytes hold a 0x1A: written to a plain file it would end the
    // file's text there and hide every later entry, so a plain save must refuse it.
    // (Only a scrambled file can bring one.)
    std::optional<std::size_t> entryThatWouldEndTheText() const;

    // --- the document's file operations ---
    // Told how far a read or a write has come: bytes done, of how many.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    // Reads the memo file at `path` into FileLines and the trailer and returns the
    // file's stamp as it was read. On failure raises IoError and leaves both as they were.
    FileStamp ReadMemoLines(const std::filesystem::path& path, const Progress& progress = {});
    // Entries made from where a read found them, a part at a time while the file is still
    // being read, so that the parse after the read only takes them over. They refer into
    // the text at `base`; ParseDocument takes them only for that very text.
    class EntryTable {
    public:
        // Room for about `count` entries and the stores that follow.
        void makeRoom(std::size_t count);
        // Appends the entries at `spans` of the text that starts at `base`.
        void add(const char* base, const std::vector<EntryScanner::Span>& spans);
        std::size_t size() const { return m_order.size(); }

    private:
        friend class MemoDocument;
        const char* m_base = nullptr;
        bool m_sameBase = true;
        std::vector<TData> m_entries;
        std::vector<std::uint32_t> m_order;
        std::vector<bool> m_parsedBeforeCrLf;
    };
    // A memo file as read, before it becomes a document's: what would be FileLines and
    // the trailer, and the file's stamp as it was read; and the entries, where they were
    // made during the read.
    struct FileRead {
        FileStamp stamp;
        FileLines lines;
        KeptBytes trailer;
        std::optional<EntryTable> entries;
    };
    // Told, after each part of a read, of the entries found in it since the last time
    // (where the text starts: `base`); the last time once the text is complete. Where
    // given, the read's FileLines keeps no list of entries.
    using EntriesFound =
        std::function<void(const char* base, std::vector<EntryScanner::Span> spans)>;
    // The read of ReadMemoLines without a document, so that it can run on any thread.
    static FileRead readMemoFile(const std::filesystem::path& path, const Progress& progress = {},
                                 const EntriesFound& found = {});
    // A read made by readMemoFile becomes FileLines and the trailer; returns its stamp.
    FileStamp adoptRead(FileRead read);
    // Rebuilds every entry from FileLines (no FileLines: no entries).
    void ParseDocument();
    // True when the entries, written out, would differ from FileLines.
    bool IsModified() const;
    // Writes the entries to `path` atomically; FileLines becomes the written lines only
    // after the file is in place; returns the written file's stamp. On failure raises
    // IoError and changes nothing.
    FileStamp WriteMemoFile(const std::filesystem::path& path, const Progress& progress = {});

    // The bytes the writer produces: the entries, then the trailer.
    std::string writtenText() const;

    // What the writer puts after a body before the CR LF that follows every entry: a
    // CR LF of its own when the body is not empty and its last line has no line end,
    // so that an edited entry never runs into the next one.
    static std::string_view lineEndToComplete(std::string_view body);

private:
    // The entries as the writer writes them: pieces standing where the bytes are, the
    // neighbours in memory joined; and the blocks they stand in.
    struct Pieces {
        std::vector<std::string_view> pieces;
        std::vector<KeptBytes> kept;
    };
    Pieces entryPieces() const;
    // The document's block that holds `bytes`, or null.
    const KeptBytes* blockHolding(std::string_view bytes, const KeptBytes*& lastFound) const;

    // The entries where they were made, and their order: removing one moves only the
    // numbers after it (a removed entry's place stays empty until the next parse).
    std::vector<TData> m_entries;
    std::vector<std::uint32_t> m_order;
    // For each place in m_entries: true while its body is the one the parser made and
    // the two bytes right after it are a CR LF, so that the change check can pass it
    // without reading its bytes.
    std::vector<bool> m_parsedBeforeCrLf;
    // The blocks that entries without an owner of their own refer into.
    std::vector<KeptBytes> m_blocks;
    std::optional<FileLines> m_fileLines;
    // Entries made during the read of FileLines, for the next parse.
    std::optional<EntryTable> m_readEntries;
    KeptBytes m_trailer;
    std::string m_scrambledTrailer;
    // Told in this order, so that the journal's record of a change encloses whatever the
    // view does about it: the journal first of what is about to change, last of what has.
    void tell(const EntriesChange& change) const;

    Listener m_view;
    Listener m_journal;
};
