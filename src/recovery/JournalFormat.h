#pragma once

#include "platform/FileIo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The recovery journal's bytes. A journal is a fixed opening (magic and version)
// followed by records; each record is
//
//     u32 payload length | u8 type | payload | u32 CRC-32 of everything before it
//
// (integers little-endian). The first record is the header; the others are the changes
// since the document was last read or written, in the order they were made. A record
// cut short or changed anywhere fails its length or checksum: reading stops there, and
// everything before it still counts.
namespace JournalFormat {

// Scrambles a text (or gives the scrambled text back: scrambling twice gives the text);
// empty: the journal's texts are kept as they are.
using Scrambler = std::function<std::string(std::string_view)>;

inline constexpr std::string_view magic = "FOLIMARJ";
inline constexpr std::uint32_t version = 1;
inline constexpr std::size_t openingSize = 12;
// A record says its own length; a larger one is damage, not a record.
inline constexpr std::uint32_t maxPayload = std::uint32_t{1} << 30;
// The entry number of a splice into the text typed in add mode.
inline constexpr std::uint32_t addEditor = 0xFFFFFFFFu;

enum class Type : std::uint8_t {
    Header = 1,
    Splice = 2,  // u32 entry, u64 offset, u64 removed, the added bytes
    SetBody = 3, // u32 entry, the whole body
    Remove = 4,  // u32 first entry, u32 count
    Append = 5,  // u32 title length, title, body
    AddText = 6, // the whole text typed in add mode
};

struct Header {
    std::uint64_t pid = 0;
    bool hasFile = false;                   // false: a document that never had a file
    bool scrambled = false;                 // the texts below are scrambled with the file key
    std::string path;                       // the document's path, as the file system's bytes
    FileStamp stamp;                        // the file as it was read or written
    std::array<unsigned char, 32> digest{}; // crypto_generichash of the text read
    std::uint64_t baseEntries = 0;          // entries the document had when read or written
};

struct Record {
    Type type;
    std::string_view payload;
};

// What a journal's bytes hold, up to the first bad record.
struct Contents {
    std::optional<Header> header; // none: not a journal of this version, or damaged
    std::vector<Record> records;  // the change records after the header, all sound
    std::size_t soundBytes = 0;   // the bytes up to the end of the last sound record
    bool damaged = false;         // something followed that was not a sound record
};

std::string opening();
// Appends one framed record.
void appendRecord(std::string& out, Type type, std::string_view payload);
std::string headerPayload(const Header& header);
// Reads `bytes` (never throws; payloads refer into `bytes`).
Contents read(std::string_view bytes);

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

// Little-endian integers, written and read.
void putU32(std::string& out, std::uint32_t value);
void putU64(std::string& out, std::uint64_t value);
// Reads from the front of `in` and advances it; false when too short.
bool takeU32(std::string_view& in, std::uint32_t& value);
bool takeU64(std::string_view& in, std::uint64_t& value);

} // namespace JournalFormat
