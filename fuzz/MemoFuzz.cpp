// The memo reader, parser and writer against the format's rules. The input is read as
// a file, or (first byte 0x00) split at 0x00 bytes into bodies as an editor leaves
// them. Whatever is written reads back into entries that write the same bytes again,
// and a document in the written form reads as unmodified. (The bytes after a Ctrl+Z,
// which a read keeps and every save writes back, are the reader's own; here the text
// alone goes in.)
#include "document/FileLines.h"
#include "document/MemoDocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Reads `bytes` as the file reader does, parses them and checks every entry.
std::string readAndWrite(MemoDocument& doc, const std::string& bytes) {
    doc.setFileLines(FileLines::fromFileContents(std::string(bytes)));
    check(*doc.fileLines() == FileLines::fromFileBytes(bytes));
    doc.ParseDocument();
    for (std::size_t i = 0; i < doc.entryCount(); ++i) {
        const TData& entry = doc.entry(i);
        const std::string_view title = entry.Title;
        const std::string_view body = entry.Body;
        // A title is the first line of its body, never empty, and ends where a CR does;
        // a body is its lines with their own line ends (CR LF or a lone CR), none of
        // them empty, and the last one ended too.
        check(!title.empty());
        check(body.substr(0, title.size()) == title);
        check(body.size() > title.size() && body[title.size()] == '\r');
        check(body.back() == '\r' || body.ends_with("\r\n"));
        check(body.find("\r\r") == std::string_view::npos);
        check(body.find("\r\n\r") == std::string_view::npos);
        check(body.find('\x1A') == std::string_view::npos);
        check(MemoDocument::lineEndToComplete(body).empty());
    }
    return doc.writtenText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string written;
    if (!input.empty() && input[0] == '\0') {
        // Entries whose bodies the user edited: anything, with or without line ends.
        MemoDocument edited;
        std::vector<std::string> bodies;
        for (std::size_t pos = 1; pos <= input.size();) {
            const std::size_t end = std::min(input.find('\0', pos), input.size());
            bodies.push_back(input.substr(pos, end - pos));
            pos = end + 1;
        }
        for (const std::string& body : bodies) {
            edited.appendEntries({"title"});
            edited.setBody(edited.entryCount() - 1, body);
        }
        written = edited.writtenText();
        // Each body, its last line ended if it was not, then the CR LF after the entry.
        std::string expected;
        for (const std::string& body : bodies) {
            expected += body;
            if (!body.empty() && body.back() != '\r' && !body.ends_with("\r\n"))
                expected += "\r\n";
            expected += "\r\n";
        }
        check(written == expected);
    } else {
        written = input;
    }

    MemoDocument first;
    const std::string once = readAndWrite(first, written);
    // The written form is canonical: it reads back as it stands and unmodified.
    MemoDocument second;
    const std::string twice = readAndWrite(second, once);
    check(twice == once);
    check(!second.IsModified());
    // What the writer leaves as the lines is what reading the file back gives.
    check(FileLines::fromWrittenText(once) == *second.fileLines());
    // Any file reads as modified exactly when its lines are not in the written form.
    check(first.IsModified() == (first.fileLines()->text() != once));
    return 0;
}
