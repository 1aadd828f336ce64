#include "editing/EditorPart.h"

#include "platform/ShiftJisBytes.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the line that starts at `from` ends: its first CR or LF, or the end.
std::size_t lineEnd(std::string_view bytes, std::size_t from) {
    // memchr runs at memory speed; a gigabyte of text is looked at twice at most.
    const char* start = bytes.data() + from;
    const std::size_t left = bytes.size() - from;
    const void* cr = std::memchr(start, '\r', left);
    const std::size_t untilCr =
        cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : left;
    const void* lf = std::memchr(start, '\n', untilCr);
    const std::size_t untilLf =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : untilCr;
    return from + untilLf;
}

// The bytes of the line end at `at` (CR LF, CR, LF; none at the end).
std::size_t lineBreakLength(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size())
        return 0;
    return bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
}

} // namespace

EditorPart::Fit EditorPart::fit(std::string_view bytes) {
    if (bytes.size() > maxEntryBytes)
        return Fit::TooLarge;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = lineEnd(bytes, at);
        if (end - at > maxLineBytes)
            return Fit::LineTooLong;
        at = end + lineBreakLength(bytes, end);
    }
    return Fit::Whole;
}

std::string EditorPart::shownPart(std::string_view bytes) {
    std::string shown;
    shown.reserve(std::min(bytes.size(), maxEntryBytes));
    for (std::size_t at = 0; at < bytes.size() && shown.size() < maxEntryBytes;) {
        const std::size_t end = lineEnd(bytes, at);
        const std::size_t room = maxEntryBytes - shown.size();
        const std::size_t lineEndBytes = lineBreakLength(bytes, end);
        const std::string_view line = bytes.substr(at, end - at);
        const std::string_view kept = ShiftJisBytes::prefix(line, std::min(shownLineBytes, room));
        shown.append(kept);
        if (kept.size() < line.size() && shown.size() >= maxEntryBytes)
            break;
        if (lineEndBytes > 0 && maxEntryBytes - shown.size() >= lineEndBytes)
            shown.append(bytes.substr(end, lineEndBytes));
        at = end + lineEndBytes;
    }
    return shown;
}
