#include "editing/CountChars.h"

#include "platform/ShiftJis.h"

#include <cstring>

std::size_t CountChars(std::string_view text) {
    // Bytes 0x20 and below at either end do not count. A CR never pairs with a byte
    // next to it, so dropping CRs changes nothing of how the rest decodes, and the
    // characters can be counted where they stand, without a copy.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    const std::string_view counted = text.substr(begin, end - begin);
    std::size_t count = ShiftJis::charCount(counted);
    // Every run of CRs right before an LF vanishes: the LF alone counts for the break.
    const char* p = counted.data();
    const char* const last = p + counted.size();
    while (const void* found = std::memchr(p, '\r', static_cast<std::size_t>(last - p))) {
        const char* run = static_cast<const char*>(found);
        const char* after = run;
        while (after < last && *after == '\r')
            ++after;
        if (after < last && *after == '\n')
            count -= static_cast<std::size_t>(after - run);
        p = after;
    }
    return count;
}
