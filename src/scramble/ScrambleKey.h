#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A scramble key made ready for use: its bytes masked to their low five bits and laid
// out as a repeating block, so that applying it is one branch-free XOR over the text.
class ScrambleKey {
public:
    // `key` must not be empty.
    explicit ScrambleKey(std::string_view key);

    // XORs the byte at 1-based position p of `in` with masked key byte p mod n and
    // writes the result to `out`; `out` may be `in`. Every call starts at position 1.
    void apply(const char* in, std::size_t size, char* out) const;

private:
    // pattern[j] is the masked byte for 0-based text index j; its length is a multiple
    // of both the key length and the vector width, so blocks of it line up.
    std::vector<unsigned char> m_pattern;
};
