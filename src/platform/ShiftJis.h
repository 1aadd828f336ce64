#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Code page 932 (Shift-JIS as Windows uses it). Decoding never fails: a byte that
// starts no valid character decodes to U+F780 + (byte - 0x80), which encodes back to
// that byte. Decoding then encoding is not always the identity, though: a character
// with two codes (the NEC and IBM rows) encodes to the one Windows gives, and an
// escaped lead byte may pair differently with what follows it. Files keep their bytes
// because edits are spliced into them, never because the whole text is re-encoded.
// Characters code page 932 cannot hold encode to "?", except the usual Unicode
// variants of its characters (U+301C WAVE DASH, U+2016, U+2212, U+00A2, U+00A3, U+00AC,
// U+2014), which encode to their code page 932 codes, and U+00A5 YEN SIGN and U+203E
// OVERLINE, which encode to 5C and 7E (where Japanese fonts show them).
class ShiftJis {
public:
    static std::u16string decode(std::string_view bytes);
    static std::string encode(std::u16string_view text);

    // The one character decode() reads at `at` (which must be inside `bytes`) and the
    // number of bytes it takes: 2 for a mapped pair, else 1.
    struct Decoded {
        char16_t unit;
        std::size_t length;
    };
    static Decoded decodeAt(std::string_view bytes, std::size_t at);
    // The number of characters decode() makes of `bytes`, without making them.
    static std::size_t charCount(std::string_view bytes);

    // The code encode() gives `c` (below 0x100: one byte), 0 when it has none.
    static std::uint16_t codeOf(char16_t c);
    // Every double-byte code that decodes to `c`, the one encode() gives first; more than
    // one for the characters of NEC row 13, the IBM extensions and NEC's copy of them.
    static std::vector<std::uint16_t> codesOf(char16_t c);

    // First byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
    static constexpr bool isLeadByte(unsigned char byte) {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }

    // The escape of an undecodable byte 0x80-0xFF.
    static constexpr char16_t escapeBase = 0xF780;
};
