#pragma once

#include <cstddef>
#include <string_view>

// Walking code page 932 bytes character by character without decoding them. A lead
// byte followed by a trail byte is one character; any other byte stands alone.
class ShiftJisBytes {
public:
    // Second byte of a double-byte character (0x40-0x7E, 0x80-0xFC).
    static constexpr bool isTrailByte(unsigned char byte) {
        return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
    }

    // Bytes of the character that starts at `at` (1 or 2); `at` < text.size().
    static std::size_t charLength(std::string_view text, std::size_t at);

    // The longest start of `text` of at most `maxBytes` bytes that ends on a character
    // boundary: a double-byte character that does not fit is left out whole.
    static std::string_view prefix(std::string_view text, std::size_t maxBytes);

    // Equal when ASCII letter case is ignored. Both bytes of a double-byte character
    // compare exactly: a trail byte in the letter range (0x83 0x41, 0x83 0x61) is part
    // of another character, never a letter.
    static bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
};
