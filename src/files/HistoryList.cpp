#include "files/HistoryList.h"

#include "config/SettingsKeys.h"

#include <utility>
#include <vector>

namespace Keys = SettingsKeys::History;

static_assert(HistoryList::slotCount == Keys::slotCount);

HistoryList::HistoryList(std::filesystem::path historyFile) : m_file(std::move(historyFile)) {}

HistoryList::Slots HistoryList::read() const {
    Slots slots;
    for (std::size_t i = 0; i < slotCount; ++i) {
        slots[i] = m_file.readWholeString(Keys::section, Keys::files[i], Keys::fileDefault);
        // A path longer than a value may be is read cut, which names another path: it
        // counts as a free slot.
        if (slots[i].size() > IniFile::maxValueBytes)
            slots[i].clear();
    }
    return slots;
}

HistoryList::Slots HistoryList::record(std::string_view fileName,
                                       const Equality& equalsIgnoringCase) {
    Slots slots = read();
    // A value is one line of the file: a path holding a line break cannot be stored
    // without spilling into lines of its own, and one longer than a value may be would
    // read back cut, so neither is recorded.
    const bool storable = fileName.find_first_of("\r\n") == std::string_view::npos &&
                          fileName.size() <= IniFile::maxValueBytes;
    if (!fileName.empty() && storable) {
        std::vector<std::string> list(std::make_move_iterator(slots.begin()),
                                      std::make_move_iterator(slots.end()));
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (equalsIgnoringCase(*it, fileName)) {
                list.erase(it);
                break;
            }
        }
        // The new spelling wins over the stored one.
        list.insert(list.begin(), std::string(fileName));
        for (std::size_t i = 0; i < slotCount; ++i)
            slots[i] = std::move(list[i]);
    }
    write(slots);
    return slots;
}

void HistoryList::clearSlots() {
    write(Slots{});
}

void HistoryList::write(const Slots& slots) {
    // One rewrite of the file for all ten keys.
    std::array<std::pair<std::string_view, std::string_view>, slotCount> values;
    for (std::size_t i = 0; i < slotCount; ++i)
        values[i] = {Keys::files[i], slots[i]};
    m_file.writeStrings(Keys::section, values);
}
