// The recovery journal's reader and replay against damaged and hostile journals: never
// a crash, never more applied than the sound records, and what is replayed is a
// document the writer can write. The first input byte picks the scramble key or none,
// and whether the records' checksums are made right first, so that the replay itself
// meets the mutated records instead of the checksum stopping them all.
#include "document/FileLines.h"
#include "document/MemoDocument.h"
#include "recovery/JournalFormat.h"
#include "recovery/JournalReplay.h"
#include "scramble/Scramble.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

const std::string kFileText = "Alpha\r\nfirst body\r\n\r\nBeta\r\nsecond\r\n\r\nGamma\r\nthird\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    JournalFormat::Scrambler key;
    if (data[0] & 1)
        key = [](std::string_view text) { return Scramble(text, "Hkx"); };
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 2) {
        std::size_t pos = JournalFormat::openingSize;
        while (pos + 9 <= bytes.size()) {
            std::string_view rest = std::string_view(bytes).substr(pos);
            std::uint32_t length = 0;
            JournalFormat::takeU32(rest, length);
            if (length > bytes.size() - pos - 9)
                break;
            std::string crc;
            JournalFormat::putU32(
                crc, JournalFormat::crc32(std::string_view(bytes).substr(pos, length + 5)));
            bytes.replace(pos + length + 5, 4, crc);
            pos += length + 9;
        }
    }
    const JournalFormat::Contents contents = JournalFormat::read(bytes);
    check(contents.soundBytes <= bytes.size());
    check(contents.header || contents.records.empty());

    MemoDocument doc;
    doc.setFileLines(FileLines::fromFileContents(std::string(kFileText)));
    doc.ParseDocument();
    std::string addText;
    EntryOrigins origins;
    const JournalReplay::Outcome onto =
        JournalReplay::ontoDocument(contents, doc, addText, origins, key);
    check(onto.applied <= contents.records.size());
    check(origins.of.size() == doc.entryCount());
    (void)doc.writtenText();

    std::vector<JournalReplay::Entry> entries;
    std::string recoveredAdd;
    const JournalReplay::Outcome known =
        JournalReplay::recoveredEntries(contents, entries, recoveredAdd, key);
    check(known.applied <= contents.records.size());
    return 0;
}
