#pragma once

#include <string>
#include <string_view>

// The scrambled form of `text` under `key` (non-empty): the byte at 1-based position p
// XORed with the low five bits of key byte p mod n. Applying it twice gives the text
// back; only the low five bits of a byte ever change.
std::string Scramble(std::string_view text, std::string_view key);
