// The memo reader, parser and writer against the format's rules. The input is read as
// a file, or (first byte 0x00) split at 0x00 bytes into bodies as an editor leaves
// them. Whatever is written reads back into entries that write the same bytes again,
// and a document in the written form reads as unmodified.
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
        // A title is the first line of its body, never empty; a body is its lines,
        // none of them empty, each followed by CR LF.
        check(!entry.Title.empty());
        check(entry.Body.compare(0, entry.Title.size(), entry.Title) == 0);
        check(entry.Body.size() >= entry.Title.size() + 2);
        check(entry.Body.compare(entry.Body.size() - 2, 2, "\r\n") == 0);
        check(entry.Body.find("\r\n\r\n") == std::string::npos);
        check(entry.Body.find('\x1A') == std::string::npos);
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
        std::string expected;
        for (const std::string& body : bodies)
            expected += body + "\r\n";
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
