#include "platform/IniFile.h"

#include "platform/FileIo.h"
#include "platform/IniWriteError.h"
#include "platform/IoError.h"
#include "platform/ShiftJisBytes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The read buffer of the profile functions holds 1,024 bytes with the terminator.
constexpr std::size_t maxValueBytes = IniFile::maxValueBytes;

constexpr std::string_view lineBreak = "\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

char foldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Blanks are single bytes below any trail byte, so trimming needs no character walk.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

struct Line {
    std::size_t begin;
    std::size_t end;  // end of the text, before the line break
    std::size_t next; // start of the next line
};

Line lineAt(std::string_view data, std::size_t pos) {
    std::size_t end = pos;
    while (end < data.size() && !isLineEnd(data[end]))
        ++end;
    std::size_t next = end;
    if (next < data.size())
        next += (data[next] == '\r' && next + 1 < data.size() && data[next + 1] == '\n') ? 2 : 1;
    return {pos, end, next};
}

enum class LineKind { Other, Section, Key };

struct LineInfo {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::size_t valueOffset = 0; // key lines: offset of the byte after "=" within the line
};

LineInfo classify(std::string_view text) {
    const std::string_view body = trimBlanks(text);
    if (body.empty() || body.front() == ';')
        return {};
    if (body.front() == '[') {
        // The name runs to the last "]" of the line; "]" can be a trail byte, so walk
        // whole characters.
        std::size_t close = std::string_view::npos;
        for (std::size_t i = 1; i < body.size(); i += ShiftJisBytes::charLength(body, i))
            if (body[i] == ']')
                close = i;
        if (close == std::string_view::npos)
            return {};
        return {LineKind::Section, trimBlanks(body.substr(1, close - 1)), 0};
    }
    // "=" (0x3D) is never a trail byte, so a plain search is safe.
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return {};
    return {LineKind::Key, trimBlanks(text.substr(0, eq)), eq + 1};
}

// A section header starts with "[" after any blanks; no other line needs a closer look
// while looking for one.
bool mayBeSectionHeader(std::string_view data, const Line& line) {
    std::size_t i = line.begin;
    while (i < line.end && isBlank(data[i]))
        ++i;
    return i < line.end && data[i] == '[';
}

// The lines of the first section of a name: from the line after its header up to the
// next header. Only the first section of a name counts, for reading and for writing
// alike; a later section of the same name is not merged into it.
struct SectionSpan {
    bool found = false;
    std::size_t begin = 0;
    std::size_t end = 0;
};

SectionSpan findSection(std::string_view data, std::string_view section) {
    SectionSpan span;
    for (std::size_t pos = 0; pos < data.size();) {
        const Line line = lineAt(data, pos);
        if (mayBeSectionHeader(data, line)) {
            const LineInfo info = classify(data.substr(line.begin, line.end - line.begin));
            if (info.kind == LineKind::Section) {
                if (span.found) {
                    span.end = line.begin;
                    return span;
                }
                if (ShiftJisBytes::equalsIgnoringAsciiCase(info.name, section)) {
                    span.found = true;
                    span.begin = line.next;
                }
            }
        }
        pos = line.next;
    }
    span.end = data.size();
    return span;
}

// Names that match without regard to letter case fold to the same text.
std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t n = ShiftJisBytes::charLength(folded, i);
        if (n == 1)
            folded[i] = foldAscii(folded[i]);
        i += n;
    }
    return folded;
}

struct Location {
    bool sectionFound = false;
    bool keyFound = false;
    std::size_t valueBegin = 0; // key found: the raw bytes after "=" up to the line break
    std::size_t valueEnd = 0;
    std::size_t insertAt = 0; // section found: where a new key line goes
};

Location locateKey(std::string_view data, const SectionSpan& span, std::string_view key) {
    Location found;
    if (!span.found)
        return found;
    found.sectionFound = true;
    found.insertAt = span.begin;
    for (std::size_t pos = span.begin; pos < span.end;) {
        const Line line = lineAt(data, pos);
        const LineInfo info = classify(data.substr(line.begin, line.end - line.begin));
        if (info.kind == LineKind::Key) {
            found.insertAt = line.next;
            if (ShiftJisBytes::equalsIgnoringAsciiCase(info.name, key)) {
                found.keyFound = true;
                found.valueBegin = line.begin + info.valueOffset;
                found.valueEnd = line.end;
                break;
            }
        }
        pos = line.next;
    }
    return found;
}

std::string_view unquote(std::string_view value) {
    // Quotes are single bytes below any trail byte, so the last byte is a whole character.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Cuts at the cap without leaving half a double-byte character behind.
std::string_view capValue(std::string_view value) {
    return ShiftJisBytes::prefix(value, maxValueBytes);
}

std::string keyLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + value.size() + 3);
    line.append(key);
    line.push_back('=');
    line.append(value);
    line.append(lineBreak);
    return line;
}

// Where an existing value's bytes start: the blanks after "=" stay, unless nothing is
// written (then nothing at all stands after the "=").
std::size_t replacedFrom(std::string_view data, const Location& found, std::string_view stored) {
    std::size_t begin = found.valueBegin;
    if (!stored.empty())
        while (begin < found.valueEnd && isBlank(data[begin]))
            ++begin;
    return begin;
}

// One key to set and the bytes that are to stand after its "=".
struct Setting {
    std::string_view key;
    std::string stored;
};

// The file's bytes with the keys of one section set, in one pass over the section:
// each key found keeps its spelling and the blanks around "=", and only its value
// changes; the keys not found follow the section's last key, in the order given (a
// section not found is added at the end of the file). Every other byte stays. nullopt
// when every value is already there.
std::optional<std::string> withValues(std::string_view data, const SectionSpan& span,
                                      std::string_view section,
                                      const std::vector<Setting>& settings) {
    struct Found {
        std::size_t begin = 0; // the bytes of the value to replace
        std::size_t end = 0;
        bool found = false;
    };
    std::vector<Found> found(settings.size());
    std::size_t insertAt = span.found ? span.begin : data.size();
    if (span.found) {
        for (std::size_t pos = span.begin; pos < span.end;) {
            const Line line = lineAt(data, pos);
            const LineInfo info = classify(data.substr(line.begin, line.end - line.begin));
            if (info.kind == LineKind::Key) {
                insertAt = line.next;
                // The first line of a name counts, as for reading.
                for (std::size_t i = 0; i < settings.size(); ++i) {
                    if (!found[i].found &&
                        ShiftJisBytes::equalsIgnoringAsciiCase(info.name, settings[i].key)) {
                        Location at;
                        at.valueBegin = line.begin + info.valueOffset;
                        at.valueEnd = line.end;
                        found[i] = {replacedFrom(data, at, settings[i].stored), line.end, true};
                        break;
                    }
                }
            }
            pos = line.next;
        }
    }

    // The replacements in file order, each a value in place; the new lines after them.
    std::vector<std::size_t> order;
    std::string added;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (!found[i].found) {
            added.append(keyLine(settings[i].key, settings[i].stored));
        } else if (data.substr(found[i].begin, found[i].end - found[i].begin) !=
                   settings[i].stored) {
            order.push_back(i);
        }
    }
    if (order.empty() && added.empty())
        return std::nullopt;
    if (!added.empty()) {
        std::string header;
        // Only the last line of a file can lack its line break.
        if (insertAt > 0 && !isLineEnd(data[insertAt - 1]))
            header.append(lineBreak);
        if (!span.found) {
            header.push_back('[');
            header.append(section);
            header.push_back(']');
            header.append(lineBreak);
        }
        added.insert(0, header);
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return found[a].begin < found[b].begin; });

    std::string result;
    result.reserve(data.size() + added.size() + 64 * order.size());
    std::size_t copied = 0;
    for (const std::size_t i : order) {
        result.append(data.substr(copied, found[i].begin - copied));
        result.append(settings[i].stored);
        copied = found[i].end;
    }
    // Every key line stands before insertAt, so the new lines come after every value.
    result.append(data.substr(copied, insertAt - copied));
    result.append(added);
    result.append(data.substr(insertAt));
    return result;
}

} // namespace

struct IniFile::Contents {
    std::string data;
    std::optional<FileStamp> stamp; // as read or written; nullopt: no file (or unreadable)
    bool unreadable = false;        // there is a file, but it could not be read
    // The first section of each folded name, found once.
    std::unordered_map<std::string, SectionSpan> sections;

    static std::unique_ptr<Contents> read(const std::filesystem::path& path) {
        auto contents = std::make_unique<Contents>();
        try {
            FileStamp stamp;
            contents->data = FileIo::readAll(path, stamp);
            contents->stamp = stamp;
        } catch (const IoError& e) {
            // A missing file reads as empty; any other failure makes it unreadable.
            contents->unreadable = e.code() != IoError::fileNotFound;
        }
        return contents;
    }

    const SectionSpan& section(std::string_view name) {
        auto [it, added] = sections.try_emplace(foldedName(name));
        if (added)
            it->second = findSection(data, name);
        return it->second;
    }

    Location locate(std::string_view sectionName, std::string_view key) {
        return locateKey(data, section(sectionName), key);
    }
};

IniFile::IniFile(std::filesystem::path path) : m_path(std::move(path)) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

IniFile::Contents& IniFile::contents() const {
    // A stat per call is cheap; reading the file again is not, so that happens only when
    // the file changed on disk (or could not be read).
    if (!m_contents || m_contents->unreadable || FileIo::stampOf(m_path) != m_contents->stamp)
        m_contents = Contents::read(m_path);
    return *m_contents;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    return std::string(capValue(readWholeString(section, key, fallback)));
}

std::string IniFile::readWholeString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
    Contents& file = contents();
    const Location found = file.locate(section, key);
    if (!found.keyFound)
        return std::string(fallback);
    const std::string_view raw =
        std::string_view(file.data).substr(found.valueBegin, found.valueEnd - found.valueBegin);
    return std::string(unquote(trimBlanks(raw)));
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    return parseInteger(readString(section, key, {})).value_or(fallback);
}

std::string IniFile::storedForm(std::string_view value) {
    const bool blankAtEnd = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    if (!blankAtEnd && unquote(value).size() == value.size())
        return std::string(value);
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted.push_back('"');
    quoted.append(value);
    quoted.push_back('"');
    return quoted;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::pair<std::string_view, std::string_view> one(key, value);
    writeStrings(section, std::span(&one, 1));
}

void IniFile::writeStrings(std::string_view section,
                           std::span<const std::pair<std::string_view, std::string_view>> values) {
    Contents& file = contents();
    // Replacing it would lose whatever it holds. How often the user hears of it is the
    // caller's rule (UnaskedWrite).
    if (file.unreadable)
        throw IniWriteError(m_path);
    std::vector<Setting> settings;
    settings.reserve(values.size());
    for (const auto& [key, value] : values)
        settings.push_back({key, storedForm(value)});
    // The values are already there: nothing to write, as with the system's own writer.
    std::optional<std::string> updated =
        withValues(file.data, file.section(section), section, settings);
    if (!updated)
        return;
    FileStamp stamp;
    try {
        stamp = FileIo::replaceAtomically(m_path, *updated);
    } catch (const IoError&) {
        throw IniWriteError(m_path);
    } catch (const std::filesystem::filesystem_error&) {
        throw IniWriteError(m_path);
    }
    file.data = std::move(*updated);
    file.stamp = stamp;
    file.sections.clear();
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

std::optional<int> IniFile::parseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    unsigned base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;

    std::uint64_t magnitude = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFu)
            return std::nullopt;
    }

    if (base == 16) {
        // Hexadecimal is a 32-bit pattern: "$FFFFFFFF" is -1, as the number form of the
        // class library reads it.
        std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    if (negative) {
        if (magnitude > 2147483648u)
            return std::nullopt;
        return static_cast<int>(-static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > 2147483647u)
        return std::nullopt;
    return static_cast<int>(magnitude);
}
