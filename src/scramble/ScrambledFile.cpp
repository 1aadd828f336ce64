#include "scramble/ScrambledFile.h"

#include "document/FileLines.h"
#include "document/MemoDocument.h"
#include "scramble/ScrambleKey.h"

#include <cstring>

namespace {

constexpr char kCrLf[] = "\r\n";

// Whether any byte would end a line or the text when the file is read back. A plain
// loop without early exit, so that it vectorises.
bool holdsLineBreakBytes(const char* bytes, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    unsigned char found = 0;
    for (std::size_t i = 0; i < size; ++i)
        found |= static_cast<unsigned char>((p[i] == '\r') | (p[i] == '\n') | (p[i] == 0x1A));
    return found != 0;
}

} // namespace

ScrambledFile::Encoded
ScrambledFile::encode(std::size_t count, const std::function<std::string_view(std::size_t)>& bodyAt,
                      std::string_view fileKey, std::string_view trailer) {
    const ScrambleKey key(fileKey);
    std::size_t total = trailer.size();
    for (std::size_t i = 0; i < count; ++i)
        total += bodyAt(i).size() + 4;

    Encoded encoded;
    std::string& out = encoded.bytes;
    out.reserve(total);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view body = bodyAt(i);
        const std::size_t at = out.size();
        out.append(body);
        out.append(MemoDocument::lineEndToComplete(body));
        const std::size_t size = out.size() - at;
        key.apply(out.data() + at, size, out.data() + at);
        if (holdsLineBreakBytes(out.data() + at, size)) {
            out = std::string();
            encoded.unreadableEntry = i;
            return encoded;
        }
        out.append(kCrLf, 2);
    }
    out.append(trailer);
    return encoded;
}

ScrambledFile::Decoded ScrambledFile::decode(std::string fileBytes, std::string_view fileKey) {
    const ScrambleKey key(fileKey);
    Decoded decoded;
    if (const void* eof = std::memchr(fileBytes.data(), 0x1A, fileBytes.size())) {
        const auto end = static_cast<std::size_t>(static_cast<const char*>(eof) - fileBytes.data());
        decoded.trailer = fileBytes.substr(end);
        fileBytes.resize(end);
    }
    // The memo reader's line rules; each line is then unscrambled while it is still
    // in the cache from being copied.
    const FileLines lines = FileLines::fromFileContents(std::move(fileBytes));
    std::string& text = decoded.text;
    text.reserve(lines.text().size());
    lines.forEach([&](std::string_view line) {
        const std::size_t at = text.size();
        text.append(line);
        key.apply(text.data() + at, line.size(), text.data() + at);
        text.append(kCrLf, 2);
    });
    return decoded;
}
