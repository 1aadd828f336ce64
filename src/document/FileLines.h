#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The document's lines, held as one buffer in which every line is followed by CR LF.
// No line holds a CR LF pair itself (lines read from a file hold no CR at all; lines
// from a write are split at every CR LF pair), so the buffer names the lines exactly,
// and it is at the same time the document text the change check compares against.
class FileLines {
public:
    FileLines() = default;

    // From the memo file's bytes by the reading rules: a line ends at CR (an LF right
    // after it belongs to the line end), a lone LF is an ordinary byte, the text ends
    // at the first 0x1A, and a line end just before the end starts no further line.
    static FileLines fromFileBytes(std::string_view bytes);
    // The same for a file's whole contents, which usually become the buffer as they are.
    static FileLines fromFileContents(std::string&& contents);
    // From written text that ends in CR LF (or is empty): split at every CR LF pair.
    static FileLines fromWrittenText(std::string text);
    static FileLines fromLines(const std::vector<std::string>& lines);

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Every line followed by CR LF, concatenated.
    const std::string& text() const { return m_text; }
    std::vector<std::string> lines() const;

    void clear() {
        m_text.clear();
        m_count = 0;
    }

    // Calls f(std::string_view line) for every line in order.
    template <typename F> void forEach(F&& f) const {
        std::size_t pos = 0;
        const std::size_t n = m_text.size();
        while (pos < n) {
            std::size_t end = findLineEnd(pos);
            f(std::string_view(m_text).substr(pos, end - pos));
            pos = end + 2;
        }
    }

    friend bool operator==(const FileLines&, const FileLines&) = default;

private:
    // Position of the CR of the first CR LF pair at or after `from`.
    std::size_t findLineEnd(std::size_t from) const;

    std::string m_text;
    std::size_t m_count = 0;
};
