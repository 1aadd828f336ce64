#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The scrambled file: one line per entry, the entry's body scrambled with the file key
// (each entry from position 1) and followed by CR LF. No header, no checksum. Like a
// memo file, it may hold bytes after an end-of-text byte (Ctrl+Z); they are kept.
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

    // The file for `count` entries whose bodies `bodyAt(i)` gives, in order, then
    // `trailer`. A body whose last line has no line end gets the one the plain writer
    // gives it, so that it reads back apart from the next. A document without entries
    // gives the trailer alone.
    static Encoded encode(std::size_t count,
                          const std::function<std::string_view(std::size_t)>& bodyAt,
                          std::string_view fileKey, std::string_view trailer = {});

    struct Decoded {
        // The document text: the file's lines, read as a memo file's are (a line ends at
        // CR, an LF right after it belongs to the line end, the text ends at the first
        // Ctrl+Z), each unscrambled and followed by CR LF.
        std::string text;
        // The bytes from the first Ctrl+Z on, as they stand.
        std::string trailer;
    };
    static Decoded decode(std::string fileBytes, std::string_view fileKey);
};
