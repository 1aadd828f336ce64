#pragma once

#include "platform/IniFile.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The ten most recently used document paths, kept in section History of the history
// file as File0 (most recent) to File9. An empty slot is free; free slots keep their
// places. Nothing is cached: every call reads or writes the file.
class HistoryList {
public:
    static constexpr std::size_t slotCount = 10;
    using Slots = std::array<std::string, slotCount>;
    // Whether two paths name the same file when letter case is ignored.
    using Equality = std::function<bool(std::string_view, std::string_view)>;

    explicit HistoryList(std::filesystem::path historyFile);

    // The stored slots in order; a missing file, section or key is an empty slot.
    Slots read() const;

    // Records `fileName` (when it is not empty) at the front: the first stored path equal
    // to it is removed and the oldest path drops when all ten slots are taken. Then all
    // ten keys are written, the empty ones too. Returns the slots as written.
    // A refused write raises IniWriteError; the keys after it are not written.
    Slots update(std::string_view fileName,
                 const Equality& equalsIgnoringCase = asciiEqualsIgnoringCase);

    // Writes the empty text to all ten keys; the keys stay in the file.
    void clear();

    // ASCII letters compared without regard to case, the trail bytes of double-byte
    // characters exactly.
    static bool asciiEqualsIgnoringCase(std::string_view a, std::string_view b);

    // The value that reads back as `path`: the settings reader drops blanks around a
    // value and one pair of quotes around it, so such a path goes inside double quotes.
    static std::string storedForm(std::string_view path);

private:
    void write(const Slots& slots);

    IniFile m_file;
};
