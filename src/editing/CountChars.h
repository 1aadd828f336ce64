#pragma once

#include <cstddef>
#include <string_view>

// The character count shown for an entry: every line break counts as one character
// (CRs right before an LF vanish), bytes 0x20 and below are trimmed from both ends,
// and the rest counts one per character as decoded from code page 932.
std::size_t CountChars(std::string_view text);
