#pragma once

#include "document/EntryScanner.h"
#include "document/KeptBytes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The document's lines: the text as it was read or written, in which every line is
// followed by its own line end. A line ends at a CR; an LF right after that CR belongs to
// the line end, and an LF anywhere else is an ordinary byte. So a CR never stands inside
// a line, the CRs name the lines exactly, and the text keeps the file's own line ends
// (CR LF, or a lone CR), byte for byte. It is at the same time the document text the
// change check compares the written entries against.
//
// The text is never copied to be held here: as read it is the buffer the file was read
// into, and as written it is the pieces the writer wrote (the entries' own bytes), each
// standing where it was. The blocks they stand in are kept alive with it.
class FileLines {
public:
    FileLines() = default;

    // From the memo file's bytes by the reading rules: the text ends at the first 0x1A,
    // and a line end just before the end starts no further line. A last line without a
    // line end gets CR LF, as the writer ends it.
    static FileLines fromFileBytes(std::string_view bytes);
    // The same for a file's whole contents, which usually become the text as they are.
    static FileLines fromFileContents(std::string&& contents);
    // From text the writer wrote (it holds no 0x1A): split by the same rules.
    static FileLines fromWrittenText(std::string text);
    // Each line followed by CR LF.
    static FileLines fromLines(const std::vector<std::string>& lines);
    // A text the reader scanned: `text` stands in `block` and ends in a line end;
    // `entries` are where its entries stand in it (nullopt: not known).
    static FileLines fromScannedText(KeptBytes block, std::string_view text,
                                     std::optional<std::vector<EntryScanner::Span>> entries);
    // The text as pieces standing in the blocks of `kept`, as the writer wrote them.
    static FileLines fromPieces(std::vector<std::string_view> pieces, std::vector<KeptBytes> kept);

    // Number of lines.
    std::size_t size() const;
    bool empty() const { return m_pieces.empty(); }
    // Every line followed by its line end, concatenated (a copy).
    std::string text() const;
    std::size_t textSize() const { return m_textSize; }
    // The text as pieces, in order, none of them empty.
    const std::vector<std::string_view>& pieces() const { return m_pieces; }
    // The blocks the pieces stand in.
    const std::vector<KeptBytes>& kept() const { return m_kept; }
    // Where the entries stand in the text, as found when the text was read, handed over
    // once (the parser needs it once); nullopt when not known.
    std::optional<std::vector<EntryScanner::Span>> takeEntries() {
        return std::exchange(m_entries, std::nullopt);
    }
    std::vector<std::string> lines() const;

    void clear() { *this = FileLines(); }

    // Calls f(std::string_view line) for every line in order, without its line end.
    template <typename F> void forEach(F&& f) const {
        if (m_pieces.size() > 1) {
            const std::string whole = text();
            forEachIn(whole, f);
        } else if (!m_pieces.empty()) {
            forEachIn(m_pieces.front(), f);
        }
    }

    friend bool operator==(const FileLines& a, const FileLines& b);

private:
    template <typename F> static void forEachIn(std::string_view text, F& f) {
        std::size_t pos = 0;
        const std::size_t n = text.size();
        while (pos < n) {
            const std::size_t end = findCr(text, pos);
            f(text.substr(pos, end - pos));
            pos = end + 1;
            if (pos < n && text[pos] == '\n')
                ++pos;
        }
    }
    // Position of the first CR at or after `from` (the text always ends in a line end).
    static std::size_t findCr(std::string_view text, std::size_t from);
    // Takes a text held in a string of its own.
    static FileLines fromText(std::string&& text);

    std::vector<std::string_view> m_pieces;
    std::vector<KeptBytes> m_kept;
    std::size_t m_textSize = 0;
    std::optional<std::vector<EntryScanner::Span>> m_entries;
    mutable std::optional<std::size_t> m_count; // counted when first asked for
};
