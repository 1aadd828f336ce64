#include "document/FileLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kCrLf[] = "\r\n";

struct CrCount {
    std::size_t crs = 0;
    std::size_t pairs = 0; // CR LF pairs; they never overlap, as an LF is never a CR
};

// Counts CR bytes and CR LF pairs. A plain loop over blocks of 255 bytes with byte
// counters, which the compiler vectorises: on lines of typical length it is several
// times faster than a memchr call per line.
CrCount countCrs(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    CrCount count;
    std::size_t i = 0;
    while (i + 1 < n) {
        const std::size_t blockEnd = std::min(n - 1, i + 255);
        std::uint8_t crs = 0;
        std::uint8_t pairs = 0;
        for (; i < blockEnd; ++i) {
            const std::uint8_t cr = p[i] == '\r';
            crs += cr;
            pairs += cr & (p[i + 1] == '\n');
        }
        count.crs += crs;
        count.pairs += pairs;
    }
    if (n > 0 && p[n - 1] == '\r')
        ++count.crs;
    return count;
}

} // namespace

FileLines FileLines::fromFileBytes(std::string_view bytes) {
    return fromFileContents(std::string(bytes));
}

FileLines FileLines::fromFileContents(std::string&& contents) {
    // Everything from the first Ctrl+Z on is not text.
    if (const void* eof = std::memchr(contents.data(), 0x1A, contents.size()))
        contents.resize(static_cast<std::size_t>(static_cast<const char*>(eof) - contents.data()));

    FileLines result;
    const std::size_t n = contents.size();
    const CrCount crs = countCrs(contents);
    if (crs.crs == crs.pairs) {
        // No lone CR: the contents are the buffer, at most short of the last line end.
        result.m_count = crs.pairs;
        if (n > 0 && !(n >= 2 && contents[n - 2] == '\r' && contents[n - 1] == '\n')) {
            contents.append(kCrLf, 2);
            ++result.m_count;
        }
        result.m_text = std::move(contents);
        return result;
    }

    // Walk the line ends. Segments in which every CR is followed by LF are copied
    // whole; a lone CR (and a last line without line end) gets a full CR LF.
    const char* const begin = contents.data();
    std::string& out = result.m_text;
    out.reserve(n + (crs.crs - crs.pairs) + 2);
    std::size_t segment = 0; // start of the bytes not yet appended to `out`
    std::size_t pos = 0;
    while (pos < n) {
        const void* found = std::memchr(begin + pos, '\r', n - pos);
        ++result.m_count;
        if (!found) {
            // Bytes after the last line end form a last line.
            out.append(begin + segment, n - segment);
            out.append(kCrLf, 2);
            segment = n;
            break;
        }
        const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
        if (cr + 1 < n && begin[cr + 1] == '\n') {
            pos = cr + 2;
            continue;
        }
        // A lone CR ends the line as well; the buffer gets the full CR LF.
        out.append(begin + segment, cr - segment);
        out.append(kCrLf, 2);
        pos = cr + 1;
        segment = pos;
    }
    out.append(begin + segment, n - segment);
    return result;
}

FileLines FileLines::fromWrittenText(std::string text) {
    FileLines result;
    result.m_count = countCrs(text).pairs;
    // Written text always ends in CR LF; should it not, the rest is a last line, so the
    // buffer still names its lines exactly.
    const std::size_t n = text.size();
    if (n > 0 && !(n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n')) {
        text.append(kCrLf, 2);
        ++result.m_count;
    }
    result.m_text = std::move(text);
    return result;
}

FileLines FileLines::fromLines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 2;
    FileLines result;
    result.m_text.reserve(total);
    for (const std::string& line : lines) {
        result.m_text.append(line);
        result.m_text.append(kCrLf, 2);
    }
    // Counted from the buffer, so that a line holding a CR LF pair reads as the two
    // lines it would be in a file, and size() always agrees with forEach().
    result.m_count = countCrs(result.m_text).pairs;
    return result;
}

std::vector<std::string> FileLines::lines() const {
    std::vector<std::string> result;
    result.reserve(m_count);
    forEach([&](std::string_view line) { result.emplace_back(line); });
    return result;
}

std::size_t FileLines::findLineEnd(std::size_t from) const {
    const char* const begin = m_text.data();
    const std::size_t n = m_text.size();
    std::size_t pos = from;
    while (pos < n) {
        const void* found = std::memchr(begin + pos, '\r', n - pos);
        if (!found)
            break;
        const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
        if (cr + 1 < n && begin[cr + 1] == '\n')
            return cr;
        pos = cr + 1;
    }
    // Not reached while the buffer ends in CR LF.
    return n;
}
