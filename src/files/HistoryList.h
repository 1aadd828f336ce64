#pragma once

#include "platform/IniFile.h"
#include "platform/ShiftJisBytes.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The ten most recently used document paths, kept in section History of the history
// file as File0 (most recent) to File9. An empty slot is free; free slots keep their
// places. A rebuild reads the file once and rewrites it at most once, changing only the
// values that change. A path longer than a settings value may be (1,023 bytes) is
// neither recorded nor offered: it would read back as another, cut path.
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
    // ten keys are written, the empty ones too, in one rewrite of the file. Returns the
    // slots as written. A refused write raises IniWriteError and writes none of them.
    Slots record(std::string_view fileName,
                 const Equality& equalsIgnoringCase = ShiftJisBytes::equalsIgnoringAsciiCase);

    // Writes the empty text to all ten keys; the keys stay in the file.
    void clearSlots();

private:
    void write(const Slots& slots);

    IniFile m_file;
};
