#include "files/HistoryList.h"

#include "platform/ShiftJis.h"
#include "settings/SettingsKeys.h"

#include <vector>

namespace Keys = SettingsKeys::History;

static_assert(HistoryList::slotCount == Keys::slotCount);

HistoryList::HistoryList(std::filesystem::path historyFile) : m_file(std::move(historyFile)) {}

HistoryList::Slots HistoryList::read() const {
    Slots slots;
    for (std::size_t i = 0; i < slotCount; ++i)
        slots[i] = m_file.readString(Keys::section, Keys::files[i], Keys::fileDefault);
    return slots;
}

HistoryList::Slots HistoryList::update(std::string_view fileName,
                                       const Equality& equalsIgnoringCase) {
    Slots slots = read();
    // A value is one line of the file: a path holding a line break cannot be stored
    // without spilling into lines of its own, so it is not recorded.
    const bool storable = fileName.find_first_of("\r\n") == std::string_view::npos;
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

void HistoryList::clear() { write(Slots{}); }

void HistoryList::write(const Slots& slots) {
    for (std::size_t i = 0; i < slotCount; ++i)
        m_file.writeString(Keys::section, Keys::files[i], storedForm(slots[i]));
}

std::string HistoryList::storedForm(std::string_view path) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const bool blankAround = !path.empty() && (isBlank(path.front()) || isBlank(path.back()));
    const bool quoted = path.size() >= 2 && (path.front() == '"' || path.front() == '\'') &&
                        path.back() == path.front();
    if (!blankAround && !quoted)
        return std::string(path);
    std::string value;
    value.reserve(path.size() + 2);
    value.push_back('"');
    value.append(path);
    value.push_back('"');
    return value;
}

bool HistoryList::asciiEqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    auto isTrail = [](unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ShiftJis::isLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size() &&
            isTrail(static_cast<unsigned char>(a[i + 1]))) {
            // A double-byte character compares exactly, its trail byte included.
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}
