/*
 * Works on code page 932 bytes without decoding them. charLength is the single step that both
 * prefix and the comparison rely on.
 */
#include "platform/ShiftJisBytes.h"

#include "platform/ShiftJis.h"

namespace {

char foldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::size_t ShiftJisBytes::charLength(std::string_view text, std::size_t at) {
    // A lead byte that is the last byte, or is followed by a byte that is not a trail byte, counts
    // as one byte.
    if (ShiftJis::isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
        isTrailByte(static_cast<unsigned char>(text[at + 1])))
        return 2;
    return 1;
}

// For example, "A" followed by 0x82 0xA0 with maxBytes 2 stops at 1 and returns "A".
std::string_view ShiftJisBytes::prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = 0;
    while (end < maxBytes) {
        const std::size_t next = end + charLength(text, end);
        if (next > maxBytes)
            break;
        end = next;
    }
    return text.substr(0, end);
}

bool ShiftJisBytes::equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Boundaries come from a only, and b is compared at the same offsets.
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = charLength(a, i);
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
        } else if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}
