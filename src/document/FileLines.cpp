/*
 * Builds the document's lines from a file's bytes, from text the writer wrote or from a list of
 * lines, or wraps a text the reader already scanned or the writer's pieces. Raw text is cut at its
 * first 0x1A, gets CR LF if its last line lacks a line end, and is then moved into a shared string
 * that the one piece and its kept block both refer to. Line counting, joining, comparing and the
 * line walk all read those pieces where they stand.
 */
#include "document/FileLines.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kCrLf[] = "\r\n";

// An LF is a line end only after a CR, so "a\n" does not end in one and becomes "a\n\r\n".
bool endsInLineEnd(std::string_view text) {
    return !text.empty() && (text.back() == '\r' || text.ends_with(kCrLf));
}

} // namespace

FileLines FileLines::fromText(std::string&& text) {
    // Bytes after the last line end form a last line; the writer ends it with CR LF.
    if (!text.empty() && !endsInLineEnd(text))
        text.append(kCrLf, 2);
    // Empty text gives no pieces at all, never an empty piece.
    if (text.empty())
        return FileLines();
    // Moving the shared pointer leaves the string where it is, so `bytes` stays valid inside the
    // result.
    auto owned = std::make_shared<const std::string>(std::move(text));
    const std::string_view bytes = *owned;
    return fromScannedText({std::move(owned), bytes}, bytes, EntryScanner::entriesOf(bytes));
}

FileLines FileLines::fromScannedText(KeptBytes block, std::string_view text,
                                     std::optional<std::vector<EntryScanner::Span>> entries) {
    FileLines result;
    if (text.empty())
        return result;
    result.m_pieces.push_back(text);
    result.m_kept.push_back(std::move(block));
    result.m_textSize = text.size();
    result.m_entries = std::move(entries);
    return result;
}

FileLines FileLines::fromPieces(std::vector<std::string_view> pieces, std::vector<KeptBytes> kept) {
    FileLines result;
    // Dropping empty pieces keeps pieces() free of them; the entries stay unknown, so a parse
    // scans the text again.
    std::erase_if(pieces, [](std::string_view piece) { return piece.empty(); });
    for (const std::string_view piece : pieces)
        result.m_textSize += piece.size();
    result.m_pieces = std::move(pieces);
    result.m_kept = std::move(kept);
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

FileLines FileLines::fromWrittenText(std::string text) {
    return fromText(std::move(text));
}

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
    // Split by the reading rules, so that a line holding a CR reads as the lines it
    // would be in a file, and size() always agrees with forEach().
    return fromText(std::move(text));
}

std::size_t FileLines::size() const {
    // Each line ends at exactly one CR, so counting CRs gives the lines: "a\r\nb\r" holds 2.
    if (!m_count) {
        std::size_t count = 0;
        for (const std::string_view piece : m_pieces)
            count += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\r'));
        m_count = count;
    }
    return *m_count;
}

std::string FileLines::text() const {
    std::string result;
    result.reserve(m_textSize);
    for (const std::string_view piece : m_pieces)
        result.append(piece);
    return result;
}

std::vector<std::string> FileLines::lines() const {
    std::vector<std::string> result;
    result.reserve(size());
    forEach([&](std::string_view line) { result.emplace_back(line); });
    return result;
}

bool operator==(const FileLines& a, const FileLines& b) {
    if (a.m_textSize != b.m_textSize)
        return false;
    // One piece on each side is compared where it stands; otherwise both are joined into copies.
    if (a.m_pieces.size() == 1 && b.m_pieces.size() == 1)
        return a.m_pieces.front() == b.m_pieces.front();
    return a.text() == b.text();
}

std::size_t FileLines::findCr(std::string_view text, std::size_t from) {
    // When no CR is found, text.size() is returned, which ends the walk in forEachIn.
    const void* found = std::memchr(text.data() + from, '\r', text.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : text.size();
}
