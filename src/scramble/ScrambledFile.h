#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The scrambled file: one line per entry, the entry's body scrambled with the file key
// (each entry from position 1) and followed by CR LF. No header, no checksum.
class ScrambledFile {
public:
    struct Encoded {
        // The file's bytes; empty when an entry cannot be written.
        std::string bytes;
        // The first entry whose scrambled body would hold a CR, LF or Ctrl+Z byte and so
        // would not read back whole (a control byte that the key byte of its position
        // turns into one of them). When set, nothing may be written.
        std::optional<std::size_t> unreadableEntry;
    };

    // The file for `count` entries whose bodies `bodyAt(i)` gives, in order. A document
    // without entries gives zero bytes.
    static Encoded encode(std::size_t count,
                          const std::function<std::string_view(std::size_t)>& bodyAt,
                          std::string_view fileKey);

    // The document text of a scrambled file: its lines, read as a memo file's are (a
    // line ends at CR, an LF right after it belongs to the line end, the text ends at
    // the first Ctrl+Z), each unscrambled and followed by CR LF.
    static std::string decode(std::string fileBytes, std::string_view fileKey);
};
