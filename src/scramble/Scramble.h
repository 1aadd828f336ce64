#pragma once

#include <string>
#include <string_view>

// The scrambled form of `text` under `key` (non-empty): the byte at 1-based position p
// XORed with the low five bits of key byte p mod n. Applying it twice gives the text
// back; only the low five bits of a byte ever change.
std::string Scramble(std::string_view text, std::string_view key);

// What scrambling is, in the one sentence the window says where a password is set and
// where a file is scrambled.
inline constexpr std::string_view scrambleIsNoEncryption =
    "この暗号化は文字を一目では読めなくするだけのもので、強い暗号ではありません。";
