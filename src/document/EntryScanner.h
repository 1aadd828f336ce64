#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

// Finds in memo text where the text ends (the first 0x1A, if any) and where each entry
// stands: every maximal run of non-empty lines, its lines with their own line ends. The
// text may arrive a part at a time, so that each part is looked at while it is still in
// the cache after being read.
//
// Only the empty lines are looked for: a line end is a CR (with an LF right after it),
// so an empty line is a CR where a line starts, that is at the very start or right
// after a CR, or after an LF that follows a CR. The entries are what lies between.
class EntryScanner {
public:
    // An entry: where its bytes start, how many, how many of them its title is (its
    // first line without the line end), and whether the empty line after it is a CR LF
    // (not a lone CR, and not the end of the text).
    struct Span {
        std::size_t offset;
        std::size_t size;
        std::size_t title : 63;
        std::size_t crLfAfter : 1;
    };

    // Room for the entries of a text of about `bytes` bytes.
    void expect(std::size_t bytes);
    // `bytes` holds every byte so far, from the first (it may have moved since the last
    // call); looks at what is new.
    void advance(std::string_view bytes);
    // Where the text ends in `bytes`: at the first 0x1A, else at their end.
    std::size_t textEnd(std::string_view bytes);
    // `text` is the whole text (up to textEnd(), with a line end the reader may have
    // added to its last line): looks at the rest and closes the last entry.
    void finish(std::string_view text);
    // The entries found, in order; the scanner starts over.
    std::vector<Span> takeEntries();
    // The entries found since the last call, in order; the scan goes on.
    std::vector<Span> takeFound() { return std::exchange(m_entries, {}); }

    // All at once.
    static std::vector<Span> entriesOf(std::string_view text);

private:
    // Looks for empty lines starting in [m_scanned, to), where the byte at `to` (if
    // inside `text`) may be read to see whether an LF follows a CR. Stops at a 0x1A
    // (m_end).
    void scan(std::string_view text, std::size_t to);
    void emptyLineAt(std::string_view text, std::size_t at) {
        const bool crLf = at + 1 < text.size() && text[at + 1] == '\n';
        if (at > m_entryStart)
            addEntry(text, at, crLf);
        m_entryStart = at + (crLf ? 2 : 1);
    }

    // The entry from m_entryStart to `end`; its title is found while its bytes are still
    // in the cache.
    void addEntry(std::string_view text, std::size_t end, bool crLfAfter) {
        const std::string_view bytes = text.substr(m_entryStart, end - m_entryStart);
        m_entries.push_back(
            {m_entryStart, bytes.size(), std::min(bytes.find('\r'), bytes.size()), crLfAfter});
    }

    std::vector<Span> m_entries;
    std::size_t m_scanned = 0;                  // lines starting before this were looked at
    std::size_t m_entryStart = 0;               // where the entry after the last empty line begins
    std::size_t m_end = std::string_view::npos; // the first 0x1A, once found
};
