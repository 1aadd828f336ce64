/*
 * Encodes and decodes the journal's bytes: little-endian integers, the table-driven CRC-32 that
 * seals each record, the opening, the records and the header's payload. appendRecord and
 * headerPayload build what read takes apart, field by field in the same order. read walks the
 * records from the end of the opening and stops at the first one that is too long, cut short,
 * fails its checksum or has an unexpected type, keeping everything before it. The header payload
 * must parse exactly, with no bytes left over.
 */
#include "recovery/JournalFormat.h"

#include <array>
#include <cstring>

namespace JournalFormat {

namespace {

// Each entry is the CRC of one byte value, worked out bit by bit over 8 shifts, so crc32 needs
// only one table lookup per byte.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
// Built at compile time, since makeCrcTable is constexpr.
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

// A header is larger than its fixed fields; a path of a file system never is this long.
constexpr std::uint32_t kMaxPath = 64 * 1024;

// Splits count bytes off the front of in into out; with too few bytes, in and out are left
// untouched.
bool takeBytes(std::string_view& in, std::size_t count, std::string_view& out) {
    if (in.size() < count)
        return false;
    out = in.substr(0, count);
    in.remove_prefix(count);
    return true;
}

std::optional<Header> parseHeader(std::string_view in) {
    Header h;
    std::uint32_t flags = 0;
    std::uint32_t pathSize = 0;
    std::uint64_t modified = 0;
    std::uint64_t changed = 0;
    std::string_view path;
    std::string_view digest;
    // Fields are read in headerPayload's order; flags above 3 set bits other than the two known
    // ones, and the final in.empty() rejects a payload longer than its fields, e.g. an empty path
    // allows exactly 96 bytes.
    if (!takeU64(in, h.pid) || !takeU32(in, flags) || flags > 3 || !takeU32(in, pathSize) ||
        pathSize > kMaxPath || !takeBytes(in, pathSize, path) || !takeU64(in, h.stamp.size) ||
        !takeU64(in, modified) || !takeU64(in, changed) || !takeU64(in, h.stamp.device) ||
        !takeU64(in, h.stamp.fileId) || !takeBytes(in, h.digest.size(), digest) ||
        !takeU64(in, h.baseEntries) || !in.empty())
        return std::nullopt;
    h.hasFile = flags & 1;
    h.scrambled = flags & 2;
    h.path = std::string(path);
    h.stamp.modifiedNs = static_cast<std::int64_t>(modified);
    h.stamp.changedNs = static_cast<std::int64_t>(changed);
    std::memcpy(h.digest.data(), digest.data(), h.digest.size());
    // A document without a file cannot name a path.
    if (!h.hasFile && !h.path.empty())
        return std::nullopt;
    return h;
}

} // namespace

// crc carries on a running value: crc32(b, crc32(a)) equals crc32 of a followed by b, because the
// inversions at the start and end cancel between calls.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    crc = ~crc;
    for (const char ch : bytes)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Least significant byte first; e.g. 0x01020304 goes out as 04 03 02 01.
void putU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putU64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Leaves in unchanged when fewer than 4 bytes remain.
bool takeU32(std::string_view& in, std::uint32_t& value) {
    if (in.size() < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(in[static_cast<std::size_t>(i)])}
                 << (8 * i);
    in.remove_prefix(4);
    return true;
}

bool takeU64(std::string_view& in, std::uint64_t& value) {
    if (in.size() < 8)
        return false;
    value = 0;
    for (int i = 0; i < 8; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(in[static_cast<std::size_t>(i)])}
                 << (8 * i);
    in.remove_prefix(8);
    return true;
}

// The 8 magic bytes followed by the 4-byte version, openingSize (12) bytes in all.
std::string opening() {
    std::string out(magic);
    putU32(out, version);
    return out;
}

// The checksum covers only this record's length field, type and payload, counted from start and
// not from what out held before; e.g. a 10-byte payload makes a 19-byte record.
void appendRecord(std::string& out, Type type, std::string_view payload) {
    const std::size_t start = out.size();
    putU32(out, static_cast<std::uint32_t>(payload.size()));
    out.push_back(static_cast<char>(type));
    out.append(payload);
    putU32(out, crc32(std::string_view(out).substr(start)));
}

std::string headerPayload(const Header& h) {
    std::string out;
    putU64(out, h.pid);
    // Bit 0 is hasFile and bit 1 is scrambled, as parseHeader reads them back.
    putU32(out, (h.hasFile ? 1u : 0u) | (h.scrambled ? 2u : 0u));
    // The path length goes out as 32 bits; parseHeader refuses anything above kMaxPath.
    putU32(out, static_cast<std::uint32_t>(h.path.size()));
    out.append(h.path);
    putU64(out, h.stamp.size);
    putU64(out, static_cast<std::uint64_t>(h.stamp.modifiedNs));
    putU64(out, static_cast<std::uint64_t>(h.stamp.changedNs));
    putU64(out, h.stamp.device);
    putU64(out, h.stamp.fileId);
    out.append(reinterpret_cast<const char*>(h.digest.data()), h.digest.size());
    putU64(out, h.baseEntries);
    return out;
}

Contents read(std::string_view bytes) {
    Contents contents;
    // Bytes that do not begin with this version's opening give no header; they count as damaged
    // only when there were bytes at all, so an empty file is just an empty journal.
    if (bytes.size() < openingSize || bytes.substr(0, openingSize) != opening()) {
        contents.damaged = !bytes.empty();
        return contents;
    }
    std::size_t pos = openingSize;
    bool first = true;
    while (pos < bytes.size()) {
        std::string_view rest = bytes.substr(pos);
        std::uint32_t length = 0;
        // After the length field, rest must hold the type, the payload and the 4-byte checksum,
        // which is length + 5 bytes; a length over maxPayload counts as damage.
        if (!takeU32(rest, length) || length > maxPayload || rest.size() < std::size_t{length} + 5)
            break;
        // framed is the part the checksum covers: length field, type and payload.
        const std::string_view framed = bytes.substr(pos, std::size_t{length} + 5);
        std::string_view tail = rest.substr(std::size_t{length} + 1);
        std::uint32_t stored = 0;
        // This cannot fail, because the size check above left 4 bytes for it.
        takeU32(tail, stored);
        if (crc32(framed) != stored)
            break;
        const auto type = static_cast<Type>(static_cast<unsigned char>(rest[0]));
        const std::string_view payload = rest.substr(1, length);
        // The first sound record must be a header that parses; otherwise reading ends with no
        // header.
        if (first) {
            if (type != Type::Header)
                break;
            contents.header = parseHeader(payload);
            if (!contents.header)
                break;
            first = false;
        } else {
            // Only the change types, Splice through AddText, may follow; a second header or an
            // unknown type ends the reading.
            if (type < Type::Splice || type > Type::AddText)
                break;
            contents.records.push_back({type, payload});
        }
        // Skips the length field, type, payload and checksum: length + 9 bytes.
        pos += std::size_t{length} + 9;
        contents.soundBytes = pos;
    }
    // True when reading stopped before the end; bytes holding only the opening give no header and
    // are not damaged.
    contents.damaged = pos < bytes.size();
    return contents;
}

} // namespace JournalFormat
