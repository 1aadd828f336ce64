#include "document/FileLines.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kCrLf[] = "\r\n";

bool endsInLineEnd(std::string_view text) { return !text.empty() && (text.back() == '\r' || text.ends_with(kCrLf)); }

} // namespace

FileLines FileLines::fromText(std::string&& text) {
    FileLines result;
    // Bytes after the last line end form a last line; the writer ends it with CR LF.
    if (!text.empty() && !endsInLineEnd(text))
        text.append(kCrLf, 2);
    result.m_count = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    result.m_text = std::move(text);
    return result;
}

FileLines FileLines::fromFileBytes(std::string_view bytes) {
    return fromFileContents(std::string(bytes));
}

FileLines FileLines::fromFileContents(std::string&& contents) {
    // Everything from the first Ctrl+Z on is not text.
    if (const void* eof = std::memchr(contents.data(), 0x1A, contents.size()))
        contents.resize(static_cast<std::size_t>(static_cast<const char*>(eof) - contents.data()));
    return fromText(std::move(contents));
}

FileLines FileLines::fromWrittenText(std::string text) { return fromText(std::move(text)); }

FileLines FileLines::fromLines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 2;
    std::string text;
    text.reserve(total);
    for (const std::string& line : lines) {
        text.append(line);
        text.append(kCrLf, 2);
    }
    // Counted from the buffer, so that a line holding a CR reads as the lines it would
    // be in a file, and size() always agrees with forEach().
    return fromText(std::move(text));
}

std::vector<std::string> FileLines::lines() const {
    std::vector<std::string> result;
    result.reserve(m_count);
    forEach([&](std::string_view line) { result.emplace_back(line); });
    return result;
}

std::size_t FileLines::findCr(std::size_t from) const {
    const void* found = std::memchr(m_text.data() + from, '\r', m_text.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data())
                 : m_text.size();
}
