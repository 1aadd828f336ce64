/*
 * Replays a journal's change records, either onto a MemoDocument read from the journal's file or,
 * without the file, into the set of entries whose whole text the records themselves carry. Each
 * record is decoded into an Op, with its texts unscrambled by the key; AddText records and splices
 * of the add-mode editor change addText, and every other record goes to the caller's apply
 * function. The shared replay loop stops at the first record that does not decode or does not fit
 * and counts those applied before it, so the Outcome tells how far the replay got.
 */
#include "recovery/JournalReplay.h"

#include "document/MemoDocument.h"

#include <map>
#include <optional>

namespace {

using JournalFormat::Type;

// One decoded change record; which fields are set depends on type, following the payload layouts
// listed with JournalFormat::Type.
struct Op {
    Type type{};
    std::uint32_t entry = 0;
    std::uint64_t offset = 0;
    std::uint64_t removed = 0;
    std::uint32_t count = 0;
    std::string title;
    std::string bytes;
};

// Unscrambles text with the key; empty text is never passed to the scrambler, and an empty key
// keeps the text as it is.
std::string clear(std::string_view text, const JournalFormat::Scrambler& scramble) {
    return !scramble || text.empty() ? std::string(text) : scramble(text);
}

// A payload too short for its fixed fields gives nullopt; for Splice and SetBody, every byte after
// those fields is the text.
std::optional<Op> decode(const JournalFormat::Record& record, const JournalFormat::Scrambler& key) {
    Op op;
    op.type = record.type;
    std::string_view in = record.payload;
    switch (record.type) {
    case Type::Splice:
        if (!JournalFormat::takeU32(in, op.entry) || !JournalFormat::takeU64(in, op.offset) ||
            !JournalFormat::takeU64(in, op.removed))
            return std::nullopt;
        op.bytes = clear(in, key);
        return op;
    case Type::SetBody:
        if (!JournalFormat::takeU32(in, op.entry))
            return std::nullopt;
        op.bytes = clear(in, key);
        return op;
    case Type::Remove:
        // A Remove payload is exactly two u32s, and removing no entries counts as a bad record.
        if (!JournalFormat::takeU32(in, op.entry) || !JournalFormat::takeU32(in, op.count) ||
            !in.empty() || op.count == 0)
            return std::nullopt;
        return op;
    case Type::Append: {
        std::uint32_t titleSize = 0;
        // The title's length must fit in what is left, and the rest after the title is the body;
        // e.g. size 5 with 12 bytes remaining gives a 5-byte title and a 7-byte body.
        if (!JournalFormat::takeU32(in, titleSize) || titleSize > in.size())
            return std::nullopt;
        op.title = clear(in.substr(0, titleSize), key);
        op.bytes = clear(in.substr(titleSize), key);
        return op;
    }
    case Type::AddText:
        op.bytes = clear(in, key);
        return op;
    default:
        return std::nullopt;
    }
}

// Whether offset to offset + removed lies within size, written so nothing overflows: e.g. size 10,
// offset 8, removed 3 fails because 3 > 10 - 8.
bool fits(std::uint64_t offset, std::uint64_t removed, std::size_t size) {
    return offset <= size && removed <= size - offset;
}

// The add-mode text's share of a record; false when it does not fit.
bool applyToAddText(const Op& op, std::string& addText) {
    if (op.type == Type::AddText) {
        addText = op.bytes;
        return true;
    }
    // Otherwise this is a splice of the add-mode text, checked against its current length.
    if (!fits(op.offset, op.removed, addText.size()))
        return false;
    addText.replace(static_cast<std::size_t>(op.offset), static_cast<std::size_t>(op.removed),
                    op.bytes);
    return true;
}

bool isAddTextOp(const Op& op) {
    return op.type == Type::AddText ||
           (op.type == Type::Splice && op.entry == JournalFormat::addEditor);
}

// Decodes and applies the records in order; the first failure returns with applied counting the
// records before it and complete still false.
template <typename Apply>
JournalReplay::Outcome replay(const JournalFormat::Contents& journal,
                              const JournalFormat::Scrambler& key, std::string& addText,
                              Apply apply) {
    JournalReplay::Outcome outcome;
    for (const JournalFormat::Record& record : journal.records) {
        const std::optional<Op> op = decode(record, key);
        if (!op)
            return outcome;
        // Add-mode records never reach apply, so apply sees only entry records.
        if (isAddTextOp(*op) ? !applyToAddText(*op, addText) : !apply(*op))
            return outcome;
        ++outcome.applied;
    }
    // complete needs every record applied and no damage after them in the journal.
    outcome.complete = !journal.damaged;
    return outcome;
}

} // namespace

std::string_view JournalReplay::titleOf(std::string_view body) {
    // Everything up to the first carriage return; a body without one is its own title.
    return body.substr(0, body.find('\r'));
}

JournalReplay::Outcome JournalReplay::ontoDocument(const JournalFormat::Contents& journal,
                                                   MemoDocument& doc, std::string& addText,
                                                   EntryOrigins& origins,
                                                   const JournalFormat::Scrambler& key) {
    // origins starts as 0, 1, ... for the entries as read and keeps one element per document entry
    // through every case below.
    origins.reset(doc.entryCount());
    return replay(journal, key, addText, [&](const Op& op) {
        const std::size_t count = doc.entryCount();
        switch (op.type) {
        case Type::Splice:
            // Offsets count bytes of the entry's Body; a range outside it stops the replay.
            if (op.entry >= count || !fits(op.offset, op.removed, doc.entry(op.entry).Body.size()))
                return false;
            doc.replaceInBody(op.entry, static_cast<std::size_t>(op.offset),
                              static_cast<std::size_t>(op.removed), op.bytes);
            origins.of[op.entry] |= EntryOrigins::changedBit;
            return true;
        case Type::SetBody:
            if (op.entry >= count)
                return false;
            doc.setBody(op.entry, op.bytes);
            origins.of[op.entry] |= EntryOrigins::changedBit;
            return true;
        case Type::Remove:
            if (op.entry >= count || op.count > count - op.entry)
                return false;
            // Removes from the last entry of the run downward, so each index still names the entry
            // it named before; e.g. entry 2, count 3 removes 4, then 3, then 2.
            for (std::uint32_t i = op.count; i > 0; --i)
                doc.removeEntry(op.entry + i - 1);
            origins.of.erase(origins.of.begin() + op.entry,
                             origins.of.begin() + op.entry + op.count);
            return true;
        case Type::Append:
            doc.appendEntry(op.title, op.bytes);
            // An appended entry has no origin in the file.
            origins.of.push_back(EntryOrigins::appended);
            return true;
        default:
            return false;
        }
    });
}

JournalReplay::Outcome JournalReplay::recoveredEntries(const JournalFormat::Contents& journal,
                                                       std::vector<Entry>& entries,
                                                       std::string& addText,
                                                       const JournalFormat::Scrambler& key) {
    // The file's entries are places whose text is not known until the journal gives it
    // whole; an edit of an unknown text stays unknown. Only the known ones are held.
    std::uint64_t count = journal.header ? journal.header->baseEntries : 0;
    // count follows the entry count, starting from the header's baseEntries; known holds, by
    // current index, only the entries whose whole text a record gave.
    std::map<std::uint64_t, Entry> known;
    const Outcome outcome = replay(journal, key, addText, [&](const Op& op) {
        switch (op.type) {
        case Type::Splice: {
            // A splice of an entry whose text is unknown is accepted and leaves the entry unknown.
            if (op.entry >= count)
                return false;
            const auto it = known.find(op.entry);
            if (it != known.end()) {
                if (!fits(op.offset, op.removed, it->second.body.size()))
                    return false;
                it->second.body.replace(static_cast<std::size_t>(op.offset),
                                        static_cast<std::size_t>(op.removed), op.bytes);
            }
            return true;
        }
        case Type::SetBody: {
            if (op.entry >= count)
                return false;
            const auto it = known.find(op.entry);
            if (it != known.end())
                it->second.body = op.bytes;
            else
                known.emplace(op.entry, Entry{std::string(titleOf(op.bytes)), op.bytes});
            return true;
        }
        case Type::Remove: {
            if (op.entry >= count || op.count > count - op.entry)
                return false;
            std::map<std::uint64_t, Entry> moved;
            // Every known entry at or after the run is erased; those past the run are kept under
            // indices lowered by count, e.g. removing entries 2 and 3 moves entry 5 to 3.
            for (auto it = known.lower_bound(op.entry); it != known.end();) {
                if (it->first >= std::uint64_t{op.entry} + op.count)
                    moved.emplace(it->first - op.count, std::move(it->second));
                it = known.erase(it);
            }
            // The moved keys are all at least op.entry, where known now holds nothing, so no key
            // collides.
            known.merge(moved);
            count -= op.count;
            return true;
        }
        case Type::Append:
            // An appended entry takes the next index and keeps its own stored title.
            known.emplace(count++, Entry{op.title, op.bytes});
            return true;
        default:
            return false;
        }
    });
    // The map's order puts the recovered entries in document order, appended after whatever
    // entries already held.
    for (auto& [index, e] : known)
        entries.push_back(std::move(e));
    return outcome;
}
