#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The document's lines, held as one buffer: the text as it was read or written, in
// which every line is followed by its own line end. A line ends at a CR; an LF right
// after that CR belongs to the line end, and an LF anywhere else is an ordinary byte.
// So a CR never stands inside a line, the CRs name the lines exactly, and the buffer
// keeps the file's own line ends (CR LF, or a lone CR), byte for byte. It is at the same
// time the document text the change check compares the written entries against.
class FileLines {
public:
    FileLines() = default;

    // From the memo file's bytes by the reading rules: the text ends at the first 0x1A,
    // and a line end just before the end starts no further line. A last line without a
    // line end gets CR LF, as the writer ends it.
    static FileLines fromFileBytes(std::string_view bytes);
    // The same for a file's whole contents, which usually become the buffer as they are.
    static FileLines fromFileContents(std::string&& contents);
    // From text the writer wrote (it holds no 0x1A): split by the same rules.
    static FileLines fromWrittenText(std::string text);
    // Each line followed by CR LF.
    static FileLines fromLines(const std::vector<std::string>& lines);

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Every line followed by its line end, concatenated.
    const std::string& text() const { return m_text; }
    std::vector<std::string> lines() const;

    void clear() {
        m_text.clear();
        m_count = 0;
    }

    // Calls f(std::string_view line) for every line in order, without its line end.
    template <typename F> void forEach(F&& f) const {
        std::size_t pos = 0;
        const std::size_t n = m_text.size();
        while (pos < n) {
            const std::size_t end = findCr(pos);
            f(std::string_view(m_text).substr(pos, end - pos));
            pos = end + 1;
            if (pos < n && m_text[pos] == '\n')
                ++pos;
        }
    }

    friend bool operator==(const FileLines&, const FileLines&) = default;

private:
    static FileLines fromText(std::string&& text);
    // Position of the first CR at or after `from` (the buffer always ends in a line end).
    std::size_t findCr(std::size_t from) const;

    std::string m_text;
    std::size_t m_count = 0;
};
