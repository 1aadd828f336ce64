#pragma once

#include "recovery/EntryOrigins.h"
#include "recovery/JournalFormat.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class MemoDocument;

// Applies a journal's change records, in order, up to the first one that does not fit
// (an entry or a range that is not there): nothing after it is applied.
class JournalReplay {
public:
    struct Outcome {
        std::size_t applied = 0;
        bool complete = false; // every record applied, and the journal ended cleanly
    };

    // Onto the document as read from the journal's file: `origins` starts as the
    // document's entries and follows the changes; `addText` receives the text typed
    // in add mode. `scramble`: how the texts were scrambled, empty when not.
    static Outcome ontoDocument(const JournalFormat::Contents& journal, MemoDocument& document,
                                std::string& addText, EntryOrigins& origins,
                                const JournalFormat::Scrambler& scramble);

    // Without the file (it changed since): the entries whose whole text the journal
    // holds (stored ones, and changed ones it kept whole), and the add-mode text.
    struct Entry {
        std::string title;
        std::string body;
    };
    static Outcome recoveredEntries(const JournalFormat::Contents& journal,
                                    std::vector<Entry>& entries, std::string& addText,
                                    const JournalFormat::Scrambler& scramble);

    // The title the reader gives a body: its first line.
    static std::string_view titleOf(std::string_view body);
};
